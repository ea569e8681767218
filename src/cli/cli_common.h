// What the subcommands of dizidoviz-cli share.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>
#include <string_view>

#include "app/session.h"
#include "text/strings.h"

namespace dz::cli {

// Exit statuses.
constexpr int kOk = 0;
constexpr int kFailed = 1;     // the job failed; the reason is on stderr
constexpr int kUsage = 2;      // the command line is wrong (an unknown option, a missing argument, …)
constexpr int kRefused = 3;    // a question was answered No (e.g. overwrite refused)
constexpr int kFindings = 4;   // check: the review found rows to check; convert --strict refused

// A number option's value: a whole number typed in decimal, leading zeros
// allowed ("0000010" is 10, as in the project files' names), from `min` to
// `max` (`min` at least 0). The value reaches the option rewritten without
// leading zeros; text that is not a whole number (a "+" sign too) is refused
// as such, a negative number ("-0" too) as out of range.
CLI::Validator WholeNumberFrom(int64_t min, int64_t max);

// The folder of the settings files: --config-dir, else the program's folder.
std::string SettingsFolder(const std::string& option);
// Prints program text (UTF-16) as UTF-8.
void PrintOut(const Text& text);
void PrintErr(const Text& text);
void PrintErr(const std::string& utf8);

// A failure in the command line's words: English for the grid file, the
// settings and the reading of a data area, the desktop program's text
// (FailureMessage) for the conversion's own failures.
std::string FailureText(const Failure& failure);

// Opens a session with its settings read from the settings folder.
// `mode` is the number of the --mode option (0 to 2).
void OpenSession(DocumentSession& session, const std::string& config_dir, int mode);
// Loads and recognises a text file into the session (with its review); false
// with a message when the file cannot be loaded.
bool LoadDocument(DocumentSession& session, const std::string& input);

}  // namespace dz::cli
