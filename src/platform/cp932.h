// The Windows Japanese code page, in which the settings files and the
// estimating system's files hold their text. Text inside the program is
// UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace dz {

class Cp932Codec {
 public:
  virtual ~Cp932Codec() = default;
  // A character that cp932 cannot hold is written as "?".
  virtual std::string Encode(std::u16string_view text) const = 0;
  // A byte sequence that is not cp932 becomes U+FFFD.
  virtual std::u16string Decode(std::string_view bytes) const = 0;
};

// The converter of this platform.
const Cp932Codec& Cp932();

}  // namespace dz
