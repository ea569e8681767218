#include "platform/program.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/windows_text.h"

namespace dz {

std::string ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return ".";
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) return ".";
  return windows::Narrow(std::wstring_view(path).substr(0, separator));
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // main's arguments are in the ANSI code page, which loses characters; the
  // wide command line has them all.
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return std::vector<std::string>(argv, argv + argc);
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(windows::Narrow(wide[i]));
  LocalFree(wide);
  return args;
}

}  // namespace dz
