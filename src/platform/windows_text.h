// Text at the boundary to the Windows API: the program keeps UTF-8, the API
// takes UTF-16 (wide) strings. Used by the Windows implementations only.
#pragma once

#include <string>
#include <string_view>

namespace dz::windows {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// The system's own description of an error code (GetLastError), in UTF-8.
std::string ErrorText(unsigned long code);
// The description of the last error of this thread.
std::string LastErrorText();

}  // namespace dz::windows
