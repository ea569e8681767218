/*
 * Gives the subcommands their shared steps: a validator for decimal number options, printing of
 * program text as UTF-8, English wording for failures, and the opening of a session and loading of
 * a text file. OpenSession points the session at its settings folder, reads the settings and sets
 * the document mode, after which LoadDocument chooses the file and runs load and recognition.
 */
#include "cli/cli_common.h"

#include "app/messages.h"

#include "platform/console.h"
#include "platform/program.h"
#include "text/utf.h"

namespace dz::cli {

CLI::Validator WholeNumberFrom(int64_t min, int64_t max) {
  const std::string range = "from " + std::to_string(min) + " to " + std::to_string(max);
  return CLI::Validator(
      [min, max, range](std::string& text) -> std::string {
        // Digits as typed; a minus puts any number below the range.
        std::string_view digits = text;
        const bool negative = digits.starts_with('-');
        if (negative) digits.remove_prefix(1);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
          return "\"" + text + "\" is not a whole number";
        // Leading zeros are dropped but one digit is always kept: "0007" becomes "7" and "000"
        // becomes "0".
        digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size() - 1));
        // More digits than any limit has are out of range however they go on.
        int64_t value = 0;
        // Eighteen digits always fit in int64_t, so only the first 18 are summed and a longer
        // number is refused without overflow.
        bool too_long = digits.size() > 18;
        for (char c : digits.substr(0, 18)) value = value * 10 + (c - '0');
        if (negative || too_long || value < min || value > max) return "\"" + text + "\" is not " + range;
        // The option then receives the canonical text, so CLI11 parses "0000010" as 10.
        text = std::to_string(value);
        return std::string();
      },
      "INT " + range);
}

std::string SettingsFolder(const std::string& option) {
  if (!option.empty()) return option;
  return ProgramFolder();
}

void PrintOut(const Text& text) { WriteOutput(ToUtf8(text)); }
void PrintErr(const Text& text) { WriteError(ToUtf8(text)); }
void PrintErr(const std::string& utf8) { WriteError(utf8); }

std::string FailureText(const Failure& failure) {
  switch (failure.code) {
    case FailureCode::kCannotReadGridFile:
      return "cannot read " + failure.file + ": " + failure.reason;
    case FailureCode::kCannotWriteGridFile:
    case FailureCode::kCannotWriteSettings:
      return "cannot write " + failure.file + ": " + failure.reason;
    case FailureCode::kGridFileMalformed:
      return failure.file + ": grid file line " + std::to_string(failure.line) + ": " + failure.reason;
    case FailureCode::kCannotRead:
      return "Could not read " + failure.file + ": " + failure.reason;
    case FailureCode::kCannotList:
      return "Could not list the data area " + failure.file + ": " + failure.reason;
    case FailureCode::kProjectNumberOutOfRange:
      return "A project number runs from 1 to " + std::to_string(kMaxProjectNumber) + ".";
    default:
      return ToUtf8(FailureMessage(failure));
  }
}

void OpenSession(DocumentSession& session, const std::string& config_dir, int mode) {
  session.SetSettingsFolder(SettingsFolder(config_dir));
  // Refused settings are reported but do not stop the command.
  for (const Failure& refused : session.ReadSettings()) PrintErr(FailureText(refused) + "\n");
  // A mode outside 0 to 2 falls back to the normal mode.
  session.SetDocumentMode(DocumentModeOf(mode).value_or(DocumentMode::kNormal));
}

bool LoadDocument(DocumentSession& session, const std::string& input) {
  session.ChooseTextFile(FromUtf8(input), /*remember_folder=*/false);
  // Only the load part of the result is checked here.
  const LoadResult result = session.LoadAndRecognize(nullptr).load;
  if (!result.ok()) {
    // Carriage returns in the failure text become newlines so that it breaks into lines on the
    // console.
    PrintErr(Text(kLoadFailureTitle) + u": " + ReplaceAll(LoadFailureText(result), u"\r", u"\n") + u"\n");
    return false;
  }
  return true;
}

}  // namespace dz::cli
