#include "cli/cli_common.h"
#include "cli/commands.h"

namespace dz::cli {

void AddConvertCommands(CLI::App&, int&) {}

}  // namespace dz::cli
