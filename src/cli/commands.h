// The subcommands, grouped by the work they do. Each callback stores its exit
// status in `status`.
#pragma once

#include <CLI/CLI.hpp>

namespace dz::cli {

// load, recognize
void AddLoadCommands(CLI::App& app, int& status);
// check: the review list of a document
void AddCheckCommand(CLI::App& app, int& status);
// convert, propose, inspect
void AddConvertCommands(CLI::App& app, int& status);
// inspect (registered by AddConvertCommands)
void AddInspectCommand(CLI::App& app, int& status);

}  // namespace dz::cli
