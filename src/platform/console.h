// The console the command-line program writes to. Texts are UTF-8; the
// console shows them in its own way (a Japanese console included).
#pragma once

#include <string_view>

namespace dz {

// True when the error stream is a terminal (a person watches it), so that
// progress lines and beeps make sense there.
bool ErrorIsTerminal();

// Writes to the output and the error stream, flushed at once.
void WriteOutput(std::string_view utf8);
void WriteError(std::string_view utf8);

// A progress line on the error stream's terminal, overwritten by the next one;
// ClearProgressLine empties that line again. Both do nothing when the error
// stream is not a terminal.
void WriteProgressLine(std::string_view utf8);
void ClearProgressLine();

// Sounds the terminal's bell (when the error stream is a terminal).
void Beep();

}  // namespace dz
