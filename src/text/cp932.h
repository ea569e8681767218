// The Windows Japanese code page, in which the settings files and the
// estimating system's files hold their text.
#pragma once

#include <string>
#include <string_view>

#include "text/strings.h"

namespace dz {

class Cp932Codec {
 public:
  virtual ~Cp932Codec() = default;
  // A character that cp932 cannot hold is written as "?".
  virtual std::string Encode(TextView text) const = 0;
  // A byte sequence that is not cp932 becomes U+FFFD.
  virtual Text Decode(std::string_view bytes) const = 0;
};

// The converter of this platform (iconv's CP932).
const Cp932Codec& Cp932();

// Length of the text in cp932 bytes.
size_t Cp932Length(TextView text);
// The longest leading part of the text whose cp932 form has at most
// `max_bytes` bytes; never ends in half a double-byte character.
Text CutToBytes(TextView text, size_t max_bytes);
// The cp932 bytes of the text cut to `width` bytes and filled with blanks.
std::string Cp932Field(TextView text, size_t width);

}  // namespace dz
