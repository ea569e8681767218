/*
 * Starts a program with CreateProcessW and waits for it with no time limit. Each UTF-8 argument is
 * widened and quoted so that the child's command-line parser reads it back unchanged. The two
 * files are opened as inheritable handles so the child writes its streams into them. The parent
 * closes its own copies whether or not the start succeeded.
 */
#include "platform/process.h"

#include <windows.h>

#include <utility>

#include "platform/windows_text.h"

namespace dz {

namespace {

// One argument as the started program's command-line parser reads it back.
std::wstring Quoted(const std::wstring& arg) {
  // An argument with no blanks or quotes passes as it is; an empty one still needs quotes, or it
  // would vanish.
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote are escaped, the quote too; elsewhere they
    // stand for themselves.
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

HANDLE OpenInheritable(const std::string& path) {
  // With bInheritHandle TRUE, and inheritance switched on in CreateProcessW, the child receives
  // these handles.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return CreateFileW(windows::Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

Failure CannotRun(const std::vector<std::string>& args, std::string reason) {
  return Failure{FailureCode::kCannotRunProgram, args.empty() ? std::string() : args[0], std::move(reason)};
}

}  // namespace

Result<int> RunProgram(const std::vector<std::string>& args, const std::string& output_file,
                       const std::string& error_file) {
  if (args.empty()) return CannotRun(args, "no program named");
  std::wstring command_line;
  for (const std::string& arg : args) {
    if (!command_line.empty()) command_line += L' ';
    command_line += Quoted(windows::Widen(arg));
  }
  HANDLE out = OpenInheritable(output_file);
  HANDLE err = OpenInheritable(error_file);
  std::string error;
  int status = -1;
  if (out == INVALID_HANDLE_VALUE || err == INVALID_HANDLE_VALUE) {
    error = windows::LastErrorText();
  } else {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    // STARTF_USESTDHANDLES uses all three handles, so input is passed on from this process.
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const std::wstring program = windows::Widen(args[0]);
    if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                        &process)) {
      error = windows::LastErrorText();
    } else {
      WaitForSingleObject(process.hProcess, INFINITE);
      DWORD code = 0;
      // If GetExitCodeProcess fails, status stays -1 and the error is reported instead.
      if (GetExitCodeProcess(process.hProcess, &code)) status = static_cast<int>(code);
      else error = windows::LastErrorText();
      CloseHandle(process.hThread);
      CloseHandle(process.hProcess);
    }
  }
  if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
  if (err != INVALID_HANDLE_VALUE) CloseHandle(err);
  if (!error.empty()) return CannotRun(args, error);
  return status;
}

}  // namespace dz
