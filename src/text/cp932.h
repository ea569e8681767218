// Lengths and fixed-width fields in cp932, the code page of the settings
// files and of the estimating system's files (the converter itself is the
// platform's).
#pragma once

#include <string>
#include <string_view>

#include "platform/cp932.h"
#include "text/strings.h"

namespace dz {

// Length of the text in cp932 bytes.
size_t Cp932Length(TextView text);
// The longest leading part of the text whose cp932 form has at most
// `max_bytes` bytes; never ends in half a double-byte character.
Text CutToBytes(TextView text, size_t max_bytes);
// The cp932 bytes of the text cut to `width` bytes and filled with blanks.
std::string Cp932Field(TextView text, size_t width);

}  // namespace dz
