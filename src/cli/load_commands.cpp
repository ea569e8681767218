#include <unistd.h>

#include <iostream>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "text/numbers.h"
#include "text/utf.h"

namespace dz::cli {

namespace {

struct LoadArgs {
  std::string input;
  int mode = 0;
  std::string config_dir;
  bool no_recognize = false;
  std::string grid_out;
};

int RunLoad(const LoadArgs& args) {
  DocumentSession session;
  OpenSession(session, args.config_dir, args.mode);
  session.ChooseTextFile(FromUtf8(args.input), /*remember_folder=*/false);
  const bool show_progress = isatty(STDERR_FILENO);
  LoadResult result = session.LoadTextFile([show_progress](const Text& caption) {
    if (show_progress) std::cerr << "\r" << ToUtf8(caption) << "\033[K" << std::flush;
  });
  if (show_progress) std::cerr << "\r\033[K";
  if (!result.ok) {
    PrintErr(result.error_title + u": " + ReplaceAll(result.error_message, u"\r", u"\n") + u"\n");
    return kFailed;
  }
  if (!result.ignored_strings.empty()) {
    PrintErr(u"無視した文字列:\n");
    // The list separates entries with LF CR; print one per line.
    Text list = ReplaceAll(result.ignored_strings, u"\n\r", u"\n");
    PrintErr(list);
  }
  std::string out = args.grid_out.empty() ? args.input + ".grid" : args.grid_out;
  std::string error;
  if (!session.SaveGrid(out, error)) {
    PrintErr(error + "\n");
    return kFailed;
  }
  PrintErr(u"rows: " + IntText(result.rows) + u", discarded texts: " + IntText(result.ignored_count) +
           u", grid file: " + FromUtf8(out) + u"\n");
  return kOk;
}

}  // namespace

void AddLoadCommands(CLI::App& app, int& status) {
  auto args = std::make_shared<LoadArgs>();
  CLI::App* load = app.add_subcommand("load", "Load a design-document text (UTF-16) and write its grid file");
  load->add_option("input", args->input, "the text file (*.txt)")->required();
  load->add_option("--mode", args->mode, "document mode: 0 normal, 1 double detail numbers, 2 water works")
      ->check(CLI::Range(0, 2));
  load->add_option("--config-dir", args->config_dir, "folder of the settings files (default: the program's folder)");
  load->add_flag("--no-recognize", args->no_recognize, "stop after loading and cleaning; do not recognise rows");
  load->add_option("--grid-out", args->grid_out, "where to write the grid file (default: INPUT.grid)");
  load->callback([args, &status] { status = RunLoad(*args); });
}

}  // namespace dz::cli
