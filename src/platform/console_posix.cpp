/*
 * Writes UTF-8 straight to the standard streams, flushing each write; the progress line and the
 * bell are written only when standard error is a terminal.
 */
#include "platform/console.h"

#include <unistd.h>

#include <iostream>

namespace dz {

bool ErrorIsTerminal() {
  static const bool terminal = isatty(STDERR_FILENO) != 0;
  return terminal;
}

void WriteOutput(std::string_view utf8) { std::cout << utf8 << std::flush; }
void WriteError(std::string_view utf8) { std::cerr << utf8 << std::flush; }

void WriteProgressLine(std::string_view utf8) {
  // The carriage return goes back to the line's start and ESC [K erases what a longer earlier line
  // left to the right.
  if (ErrorIsTerminal()) std::cerr << '\r' << utf8 << "\033[K" << std::flush;
}

void ClearProgressLine() {
  if (ErrorIsTerminal()) std::cerr << "\r\033[K" << std::flush;
}

void Beep() {
  if (ErrorIsTerminal()) std::cerr << '\a' << std::flush;
}

}  // namespace dz
