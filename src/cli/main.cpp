// dizidoviz-cli: loads, recognises and converts design-document texts
// without a window.
#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "cli/cli_common.h"
#include "app/version.h"
#include "cli/commands.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  CLI::App app{"DIZidoviz: turns design-document texts into the estimating system's data files"};
  app.require_subcommand(1);
  // Options are "--name" on every system: a Windows path may begin with "/".
  // (Set before the subcommands, which take it over.)
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", std::string("dizidoviz-cli ") + dz::ProgramVersion());
  int status = 0;
  dz::cli::AddLoadCommands(app, status);
  dz::cli::AddCheckCommand(app, status);
  dz::cli::AddConvertCommands(app, status);
  // The arguments as UTF-8, whatever the system hands main.
  const std::vector<std::string> args = dz::ProgramArguments(argc, argv);
  std::vector<const char*> arg_pointers;
  for (const std::string& arg : args) arg_pointers.push_back(arg.c_str());
  try {
    app.parse(static_cast<int>(arg_pointers.size()), arg_pointers.data());
  } catch (const CLI::ParseError& e) {
    // Help and version end well; any other parse error is a wrong command line.
    return app.exit(e) == 0 ? dz::cli::kOk : dz::cli::kUsage;
  }
  return status;
}
