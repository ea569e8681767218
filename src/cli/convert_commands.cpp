/*
 * Runs the convert and propose subcommands and registers them, with inspect, on the command-line
 * app. Both open a session, take the data area from --data-area or from the settings, and talk
 * through CliPrompter, which answers every overwrite question from the --overwrite flag and prints
 * messages. convert loads a text file or reads a grid file, reviews it, may refuse under --strict,
 * then converts into a given project number or the next free one, and each ConversionOutcome is
 * turned into an exit status.
 */
#include <chrono>
#include <memory>
#include <string>

#include "app/messages.h"
#include "cli/cli_common.h"
#include "cli/commands.h"
#include "conversion/conversion_driver.h"
#include "platform/console.h"
#include "text/numbers.h"
#include "text/paths.h"
#include "text/utf.h"

namespace dz::cli {

namespace {

// Questions are answered by the --overwrite option; messages are printed.
class CliPrompter : public Prompter {
 public:
  explicit CliPrompter(bool yes) : yes_(yes) {}

  // Answered without asking anyone: yes when constructed with true, otherwise no with declined
  // set; the question and its answer go to stderr.
  bool AskYesNo(const Text& title, const Text& prompt) override {
    if (yes_) {
      PrintErr(title + u" " + prompt + u" yes (--overwrite)\n");
      return true;
    }
    PrintErr(title + u" " + prompt + u" no (give --overwrite to overwrite)\n");
    declined = true;
    return false;
  }
  // Messages go to stdout while questions and failures go to stderr.
  void Message(const Text& title, const Text& text) override { PrintOut(title + u"\n" + text + u"\n"); }
  void Failed(const Failure& failure) override { PrintErr(u"ｴﾗｰ: " + FailureMessage(failure) + u"\n"); }
  void Beep() override { dz::Beep(); }

  bool declined = false;

 private:
  bool yes_;
};

// The data area: the option, else the first value of nowdata.ini. False with
// a message when there is none.
bool ChooseDataArea(DocumentSession& session, const std::string& option) {
  if (!option.empty()) {
    // The option replaces the data area in the session's settings, with a trailing separator
    // added.
    session.EditSettings([&](Settings& settings) { settings.data_area = WithTrailingSeparator(FromUtf8(option)); });
  }
  // Without the option the data area read by OpenSession stands; empty means none is configured.
  if (!session.settings().data_area.empty()) return true;
  PrintErr("No data area: nowdata.ini in " + session.settings_folder() +
           " names none (its first value is the data area folder); give one with --data-area.\n");
  return false;
}

// --- propose

struct ProposeArgs {
  std::string data_area;
  std::string config_dir;
};

int RunPropose(const ProposeArgs& args) {
  DocumentSession session;
  // Mode 0 (normal) is used; no document is loaded.
  OpenSession(session, args.config_dir, 0);
  if (!ChooseDataArea(session, args.data_area)) return kFailed;
  CliPrompter prompter(false);
  switch (session.ProposeProjectNumber(prompter)) {
    case ConversionOutcome::kDone:
      // On success only the proposed number goes to stdout.
      PrintOut(IntText(session.project_numbers().project_number) + u"\n");
      return kOk;
    case ConversionOutcome::kNoFreeNumber:
      PrintErr("Every project number from 1 to " + std::to_string(kMaxProjectNumber) + " is taken.\n");
      return kFailed;
    default:
      return kFailed;  // the reason is printed
  }
}

// --- convert

struct ConvertArgs {
  std::string input;
  std::string grid;
  std::string data_area;
  int64_t project = 0;
  bool overwrite = false;
  std::string config_dir;
  int mode = 0;
  std::string date;
  bool strict = false;
};

// A day of the calendar written YYYY/MM/DD, from 0001/01/01 (no 2026/02/31).
bool ValidDate(const std::string& date) {
  // Length and slash positions are checked first, then the eight digits, so the stoi calls below
  // only ever see digits.
  if (date.size() != 10 || date[4] != '/' || date[7] != '/') return false;
  for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (date[i] < '0' || date[i] > '9') return false;
  const int year = std::stoi(date.substr(0, 4));
  const unsigned month = static_cast<unsigned>(std::stoi(date.substr(5, 2)));
  const unsigned day = static_cast<unsigned>(std::stoi(date.substr(8, 2)));
  // year_month_day::ok rejects days past the month's end, including 29 February outside leap
  // years; "0000/01/01" fails the year check.
  return year >= 1 && std::chrono::year_month_day(std::chrono::year(year), std::chrono::month(month),
                                                  std::chrono::day(day)).ok();
}

int RunConvert(const ConvertArgs& args, bool mode_given, bool date_given) {
  // Both given, or neither given, is refused.
  if (args.input.empty() == args.grid.empty()) {
    PrintErr("Give either a text file (INPUT.txt) or a grid file (--grid), not both.\n");
    return kFailed;
  }
  // Without --date the date stays empty and is passed to the conversion as empty text.
  if (date_given && !ValidDate(args.date)) {
    PrintErr("--date wants a date written YYYY/MM/DD, not \"" + args.date + "\".\n");
    return kFailed;
  }
  DocumentSession session;
  OpenSession(session, args.config_dir, args.mode);
  if (!ChooseDataArea(session, args.data_area)) return kFailed;

  if (!args.grid.empty()) {
    if (const Failure failure = session.OpenGrid(args.grid); failure.failed()) {
      PrintErr(FailureText(failure) + "\n");
      return kFailed;
    }
    // For a grid file the document mode is replaced only when --mode was given; otherwise it stays
    // as OpenSession and OpenGrid left it.
    if (mode_given) session.SetDocumentMode(DocumentModeOf(args.mode).value_or(DocumentMode::kNormal));
  } else if (!LoadDocument(session, args.input)) {
    return kFailed;
  }
  // A session with no grid rows or no loaded lines stops here, before any review or conversion.
  if (session.grid().RowCount() == 0 || session.loaded_lines() == 0) {
    PrintErr("Nothing to convert: the document has no rows.\n");
    return kFailed;
  }
  // A text file was already reviewed while loading; the grid file is reviewed now, so the summary
  // and --strict see a current list.
  if (!args.grid.empty()) session.ReviewDocument();
  PrintErr(ReviewSummaryLine(session.findings()) + u"\n");
  // --strict refuses only when CountBlocking finds some; other findings still let the conversion
  // run.
  if (args.strict && CountBlocking(session.findings()) > 0) {
    PrintErr("Not converted (--strict): the review lists rows that were not taken in, per-quantities, "
             "references or headings read as items to check; see `dizidoviz-cli check`.\n");
    return kFindings;
  }

  CliPrompter prompter(args.overwrite);
  if (!session.HasSomethingToConvert()) {
    PrintErr(NothingToConvertText() + u"\n");
    return kFailed;
  }
  // Without --project the number is proposed and taken in one hold of the
  // data area: a conversion running at the same time cannot take it between.
  const Text date = FromUtf8(args.date);
  // The validator keeps --project at 1 or above, so 0 means the option was absent.
  const ConversionOutcome outcome = args.project == 0 ? session.ConvertAsNextFreeNumber(prompter, date)
                                                      : session.Convert(prompter, args.project, date);
  switch (outcome) {
    case ConversionOutcome::kDone:
      return kOk;
    case ConversionOutcome::kNoFreeNumber:
      PrintErr("Every project number from 1 to " + std::to_string(kMaxProjectNumber) +
               " is taken; give one with --project.\n");
      return kFailed;
    // The prompter said no to overwriting, giving exit status 3.
    case ConversionOutcome::kDeclined:
      PrintErr("Nothing was written.\n");
      return kRefused;
    case ConversionOutcome::kNothingToConvert:
      PrintErr(NothingToConvertText() + u"\n");
      return kFailed;
    case ConversionOutcome::kNotRun:
      PrintErr("Nothing to convert.\n");
      return kFailed;
    default:
      return kFailed;  // the reason is printed
  }
}

void AddProposeCommand(CLI::App& app, int& status) {
  auto args = std::make_shared<ProposeArgs>();
  CLI::App* propose = app.add_subcommand("propose", "Print the next free project number of a data area");
  propose->add_option("--data-area", args->data_area, "the data area folder (default: nowdata.ini)");
  propose->add_option("--config-dir", args->config_dir, "folder of the settings files (default: the program's folder)");
  propose->callback([args, &status] { status = RunPropose(*args); });
}

void AddConvertCommand(CLI::App& app, int& status) {
  auto args = std::make_shared<ConvertArgs>();
  CLI::App* convert = app.add_subcommand("convert", "Convert a document into a project of the data area");
  convert->add_option("input", args->input, "the text file (*.txt), loaded and recognised first");
  convert->add_option("--grid", args->grid, "a grid file (from load or recognize) instead of a text file");
  convert->add_option("--data-area", args->data_area, "the data area folder (default: the first value of nowdata.ini)");
  convert->add_option("--project", args->project, "the project number (default: the next free number)")
      ->transform(WholeNumberFrom(int64_t{1}, int64_t{kMaxProjectNumber}));
  convert->add_flag("--overwrite", args->overwrite, "answer Yes when the project number exists already");
  convert->add_option("--config-dir", args->config_dir, "folder of the settings files (default: the program's folder)");
  CLI::Option* mode = convert->add_option("--mode", args->mode,
                                          "document mode: 0 normal, 1 double detail numbers, 2 water works")
                          ->transform(WholeNumberFrom(0, 2));
  convert->add_flag("--strict", args->strict,
                    "refuse to convert while the review lists rows not taken in, per-quantities, references or "
                    "headings read as items");
  CLI::Option* date =
      convert->add_option("--date", args->date, "the date written into unit-price records, YYYY/MM/DD (default: today)");
  // mode and date are captured as options so that their counts tell whether they were given; the
  // values alone cannot, since 0 is also an explicit mode.
  convert->callback([args, mode, date, &status] { status = RunConvert(*args, mode->count() > 0, date->count() > 0); });
}

}  // namespace

void AddConvertCommands(CLI::App& app, int& status) {
  AddConvertCommand(app, status);
  AddProposeCommand(app, status);
  AddInspectCommand(app, status);
}

}  // namespace dz::cli
