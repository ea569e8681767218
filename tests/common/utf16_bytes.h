// The bytes of a text file as the text tool writes it: UTF-16 with a
// byte-order mark (little-endian unless asked otherwise).
#pragma once

#include <string>

#include "text/strings.h"

namespace dz {

inline std::string Utf16Bytes(const Text& text, bool big_endian = false, bool byte_order_mark = true) {
  std::string bytes;
  for (char16_t c : (byte_order_mark ? u"\uFEFF" + text : text)) {
    const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
    bytes += big_endian ? high : low;
    bytes += big_endian ? low : high;
  }
  return bytes;
}

}  // namespace dz
