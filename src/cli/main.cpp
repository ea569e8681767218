// dizidoviz-cli: loads, recognises and converts design-document texts
// without a window.
#include <CLI/CLI.hpp>

#include "cli/commands.h"

int main(int argc, char** argv) {
  CLI::App app{"DIZidoviz: turns design-document texts into the estimating system's data files"};
  app.require_subcommand(1);
  app.set_version_flag("--version", "dizidoviz-cli 2.14");
  int status = 0;
  dz::cli::AddLoadCommands(app, status);
  dz::cli::AddConvertCommands(app, status);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  return status;
}
