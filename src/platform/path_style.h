// How this system writes paths. Both "\" and "/" separate folders in every
// path the program reads; these say which one it adds itself, and what an
// empty data area setting stands for.
#pragma once

#include <string_view>

namespace dz {

// The separator the program puts between a folder and a name: "\" on
// Windows, "/" elsewhere.
char16_t NativeSeparator();

// The data area folder when the settings name none: "\", the root of the
// current drive, on Windows; nothing elsewhere (a conversion then needs one).
std::u16string_view DefaultDataAreaFolder();

}  // namespace dz
