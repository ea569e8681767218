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

// The characters cp932 holds in one byte, the same on every platform: U+0000
// to U+007F as themselves, the half-width katakana U+FF61 to U+FF9F as 0xA1 to
// 0xDF. Texts of these only are converted without the platform's converter.
constexpr bool IsCp932SingleByte(char16_t c) { return c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F); }
constexpr char Cp932SingleByte(char16_t c) { return static_cast<char>(c < 0x80 ? c : c - 0xFF61 + 0xA1); }
constexpr bool IsCp932SingleByteCode(unsigned char b) { return b < 0x80 || (b >= 0xA1 && b <= 0xDF); }
constexpr char16_t FromCp932SingleByte(unsigned char b) { return static_cast<char16_t>(b < 0x80 ? b : b - 0xA1 + 0xFF61); }

// Converts a text of one-byte characters only; false when it holds another.
inline bool EncodeSingleBytes(std::u16string_view text, std::string& out) {
  for (char16_t c : text)
    if (!IsCp932SingleByte(c)) return false;
  out.resize(text.size());
  for (size_t i = 0; i < text.size(); ++i) out[i] = Cp932SingleByte(text[i]);
  return true;
}

inline bool DecodeSingleBytes(std::string_view bytes, std::u16string& out) {
  for (char b : bytes)
    if (!IsCp932SingleByteCode(static_cast<unsigned char>(b))) return false;
  out.resize(bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) out[i] = FromCp932SingleByte(static_cast<unsigned char>(bytes[i]));
  return true;
}

}  // namespace dz
