#include "platform/console.h"

#include <windows.h>

#include <string>

#include "platform/windows_text.h"

namespace dz {

namespace {

bool IsConsole(HANDLE stream) {
  DWORD mode = 0;
  return stream != nullptr && stream != INVALID_HANDLE_VALUE && GetFileType(stream) == FILE_TYPE_CHAR &&
         GetConsoleMode(stream, &mode);
}

HANDLE ErrorStream() { return GetStdHandle(STD_ERROR_HANDLE); }

// A console gets the text as UTF-16, which it shows in whatever code page it
// has (a Japanese console included); a file or a pipe gets the UTF-8 bytes.
void Write(HANDLE stream, std::string_view utf8) {
  if (utf8.empty() || stream == nullptr || stream == INVALID_HANDLE_VALUE) return;
  if (IsConsole(stream)) {
    const std::wstring wide = windows::Widen(utf8);
    DWORD written = 0;
    WriteConsoleW(stream, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  while (!utf8.empty()) {
    DWORD written = 0;
    if (!WriteFile(stream, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr) || written == 0) return;
    utf8.remove_prefix(written);
  }
}

// The columns a text takes in the console: wide characters take two.
size_t Columns(const std::wstring& text) {
  size_t columns = 0;
  for (wchar_t c : text) {
    if (c >= 0xDC00 && c <= 0xDFFF) continue;  // second half of a pair
    columns += c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F) ? 1 : 2;
  }
  return columns;
}

// The width of the progress line now shown, so that the next one, or the
// clearing, blanks what is left of it.
size_t progress_width = 0;

void ShowProgress(const std::wstring& line) {
  const size_t width = Columns(line);
  std::wstring text = L"\r" + line;
  if (width < progress_width) text += std::wstring(progress_width - width, L' ') + L"\r" + line;
  progress_width = width;
  DWORD written = 0;
  WriteConsoleW(ErrorStream(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace

bool ErrorIsTerminal() {
  static const bool terminal = IsConsole(ErrorStream());
  return terminal;
}

void WriteOutput(std::string_view utf8) { Write(GetStdHandle(STD_OUTPUT_HANDLE), utf8); }
void WriteError(std::string_view utf8) { Write(ErrorStream(), utf8); }

void WriteProgressLine(std::string_view utf8) {
  if (ErrorIsTerminal()) ShowProgress(windows::Widen(utf8));
}

void ClearProgressLine() {
  if (!ErrorIsTerminal()) return;
  ShowProgress(L"");
}

void Beep() {
  if (ErrorIsTerminal()) MessageBeep(MB_OK);
}

}  // namespace dz
