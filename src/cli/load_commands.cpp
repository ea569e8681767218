/*
 * Defines the load and recognize subcommands. load reads a text file into a DocumentSession,
 * recognises its rows unless told not to, and reports warnings, ignored strings and a summary on
 * stderr before saving a grid file. recognize opens a saved grid, may change its document mode,
 * recognises again and saves. Both show progress through a ProgressLine that lives only in a block
 * around the long call, so the terminal line is cleared before any other message is printed. Each
 * run returns kOk or kFailed into the status that the registering function captured by reference.
 */
#include "cli/cli_common.h"
#include "app/messages.h"
#include "cli/commands.h"
#include "grid/grid_file.h"
#include "platform/console.h"
#include "text/numbers.h"
#include "text/utf.h"

namespace dz::cli {

namespace {

// The progress of loading and recognition on the terminal's line when stderr
// is one; the line is cleared when this goes.
class ProgressLine {
 public:
  ProgressLine() = default;
  // Fn's lambda captures this, so a copy would leave callbacks aimed at the other object and both
  // objects would clear the line.
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine() {
    // The line is cleared only if something was written, so a redirected stderr, or a run with no
    // progress call, leaves the terminal alone.
    if (shown_) ClearProgressLine();
  }

  ProgressFn Fn() {
    // The returned function holds this pointer; it may be called only while this ProgressLine
    // lives.
    return [this](int done, int total) {
      // The check runs at every call, so a redirected stderr never receives text such as "3/10".
      if (!ErrorIsTerminal()) return;
      WriteProgressLine(std::to_string(done) + "/" + std::to_string(total));
      shown_ = true;
    };
  }

 private:
  bool shown_ = false;
};

// The recognition's warnings (sheets that nothing refers to), one a line.
void PrintWarnings(const RecognitionSummary& summary) {
  for (const RecognitionWarning& warning : summary.warnings) PrintErr(warning.title + u": " + warning.text + u"\n");
}

// The one-line summary of a recognition and the review's summary line.
void PrintSummary(const DocumentSession& session, const RecognitionSummary& summary) {
  // For example, 12 sheets, 340 items, two warnings and separate works print "recognised: 12
  // sheets, 340 items, 2 sheets without a reference, separate works".
  PrintErr(u"recognised: " + IntText(summary.sheets) + u" sheets, " + IntText(summary.items) + u" items, " +
           IntText(static_cast<int64_t>(summary.warnings.size())) + u" sheets without a reference" +
           (summary.separate_works ? Text(u", separate works") : Text()) + u"\n");
  PrintErr(ReviewSummaryLine(session.findings()) + u"\n");
}

struct LoadArgs {
  std::string input;
  // Kept within 0..2 by the --mode transform.
  int mode = 0;
  std::string config_dir;
  bool no_recognize = false;
  std::string grid_out;
};

int RunLoad(const LoadArgs& args) {
  DocumentSession session;
  OpenSession(session, args.config_dir, args.mode);
  session.ChooseTextFile(FromUtf8(args.input), /*remember_folder=*/false);
  LoadOutcome outcome;
  {
    ProgressLine progress;
    outcome = session.LoadAndRecognize(progress.Fn(), !args.no_recognize);
  }
  // Warnings are printed even when the load failed.
  PrintWarnings(outcome.summary);
  const LoadResult& result = outcome.load;
  if (!result.ok()) {
    // CRs in the failure text become LFs, so each part prints on its own terminal line.
    PrintErr(Text(kLoadFailureTitle) + u": " + ReplaceAll(LoadFailureText(result), u"\r", u"\n") + u"\n");
    return kFailed;
  }
  if (!result.ignored_strings.empty()) {
    PrintErr(u"無視した文字列:\n");
    // The list separates entries with LF CR; print one per line.
    Text list = ReplaceAll(result.ignored_strings, u"\n\r", u"\n");
    PrintErr(list);
  }
  // With --no-recognize there is no recognition summary, but the grid is still saved below.
  if (outcome.recognized) PrintSummary(session, outcome.summary);
  // Without --grid-out the grid goes to DefaultGridPath of the input.
  std::string out = args.grid_out.empty() ? DefaultGridPath(args.input) : args.grid_out;
  if (const Failure failure = session.SaveGrid(out); failure.failed()) {
    PrintErr(FailureText(failure) + "\n");
    return kFailed;
  }
  // The counts are printed only after the grid file has been written.
  PrintErr(u"rows: " + IntText(result.rows) + u", discarded texts: " + IntText(result.ignored_count) +
           u", grid file: " + FromUtf8(out) + u"\n");
  return kOk;
}

struct RecognizeArgs {
  std::string grid_file;
  int mode = 0;
  std::string config_dir;
  std::string grid_out;
};

// Runs the recognition again on a saved grid, as "再認識" does: the text
// columns and the codes typed into column 9 stay, the result columns are
// recomputed. The document mode is the grid file's unless --mode is given.
int RunRecognize(const RecognizeArgs& args, bool mode_given) {
  DocumentSession session;
  OpenSession(session, args.config_dir, args.mode);
  if (const Failure failure = session.OpenGrid(args.grid_file); failure.failed()) {
    PrintErr(FailureText(failure) + "\n");
    return kFailed;
  }
  // The mode is set only when --mode appeared; otherwise the mode that OpenGrid read from the file
  // stays. A mode DocumentModeOf does not know falls back to kNormal.
  if (mode_given) session.SetDocumentMode(DocumentModeOf(args.mode).value_or(DocumentMode::kNormal));
  // A grid with rows but no loaded lines is refused too, before recognition can change anything.
  if (session.loaded_lines() <= 0 || session.grid().RowCount() == 0) {
    PrintErr(u"nothing to recognise: the grid file holds no loaded lines\n");
    return kFailed;
  }
  RecognitionSummary summary;
  {
    ProgressLine progress;
    summary = session.RecognizeDocument(progress.Fn());
  }
  PrintWarnings(summary);
  PrintSummary(session, summary);
  // Without --grid-out the grid file that was read is written over.
  const std::string out = args.grid_out.empty() ? args.grid_file : args.grid_out;
  if (const Failure failure = session.SaveGrid(out); failure.failed()) {
    PrintErr(FailureText(failure) + "\n");
    return kFailed;
  }
  PrintErr(u"grid file: " + FromUtf8(out) + u"\n");
  return kOk;
}

}  // namespace

void AddLoadCommands(CLI::App& app, int& status) {
  auto args = std::make_shared<LoadArgs>();
  CLI::App* load = app.add_subcommand("load", "Load a design-document text (UTF-16) and write its grid file");
  load->add_option("input", args->input, "the text file (*.txt)")->required();
  load->add_option("--mode", args->mode, "document mode: 0 normal, 1 double detail numbers, 2 water works")
      ->transform(WholeNumberFrom(0, 2));
  load->add_option("--config-dir", args->config_dir, "folder of the settings files (default: the program's folder)");
  load->add_flag("--no-recognize", args->no_recognize, "stop after loading and cleaning; do not recognise rows");
  load->add_option("--grid-out", args->grid_out, "where to write the grid file (default: INPUT with the extension .dzgrid)");
  load->callback([args, &status] { status = RunLoad(*args); });

  auto re_args = std::make_shared<RecognizeArgs>();
  CLI::App* recognize =
      app.add_subcommand("recognize", "Recognise a saved grid file again (the text columns and codes stay)");
  recognize->add_option("grid_file", re_args->grid_file, "the grid file")->required();
  CLI::Option* mode = recognize
                          ->add_option("--mode", re_args->mode,
                                       "document mode: 0 normal, 1 double detail numbers, 2 water works "
                                       "(default: the grid file's)")
                          ->transform(WholeNumberFrom(0, 2));
  recognize->add_option("--config-dir", re_args->config_dir,
                        "folder of the settings files (default: the program's folder)");
  recognize->add_option("--grid-out", re_args->grid_out, "where to write the grid file (default: GRID_FILE itself)");
  // The option pointer is captured so that count() can tell an explicit --mode 0 from no --mode,
  // which the default of 0 cannot.
  recognize->callback([re_args, mode, &status] { status = RunRecognize(*re_args, mode->count() > 0); });
}

}  // namespace dz::cli
