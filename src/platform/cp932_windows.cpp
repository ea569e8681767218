#include "platform/cp932.h"

#include <windows.h>

namespace dz {

namespace {

constexpr UINT kCodePage = 932;

// Converts whole UTF-16 text; false when a character had no cp932 form.
bool EncodeExact(std::u16string_view text, std::string& out) {
  const wchar_t* wide = reinterpret_cast<const wchar_t*>(text.data());
  const int size = static_cast<int>(text.size());
  BOOL used_default = FALSE;
  const int length = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide, size, nullptr, 0, nullptr, &used_default);
  if (length <= 0 || used_default) return false;
  out.resize(static_cast<size_t>(length));
  used_default = FALSE;
  WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, wide, size, out.data(), length, nullptr, &used_default);
  return !used_default;
}

// Decodes a whole byte sequence; false when some bytes are no cp932.
bool DecodeExact(std::string_view bytes, std::u16string& out) {
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(), size, nullptr, 0);
  if (length <= 0) return false;
  out.resize(static_cast<size_t>(length));
  return MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(), size,
                             reinterpret_cast<wchar_t*>(out.data()), length) == length;
}

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

class WindowsCp932Codec final : public Cp932Codec {
 public:
  std::string Encode(std::u16string_view text) const override {
    std::string out;
    if (EncodeSingleBytes(text, out) || EncodeExact(text, out)) return out;
    // Some character has no cp932 form: go character by character (a
    // surrogate pair is one character) and write "?" for each of those.
    out.clear();
    std::string one;
    for (size_t i = 0; i < text.size();) {
      size_t n = 1;
      if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) n = 2;
      if (n == 1 && !IsHighSurrogate(text[i]) && !IsLowSurrogate(text[i]) && EncodeExact(text.substr(i, 1), one))
        out += one;
      else
        out += '?';
      i += n;
    }
    return out;
  }

  std::u16string Decode(std::string_view bytes) const override {
    std::u16string out;
    if (DecodeSingleBytes(bytes, out) || DecodeExact(bytes, out)) return out;
    // Some bytes are no cp932: each byte that starts no character becomes
    // U+FFFD and the next byte is read afresh.
    out.clear();
    std::u16string one;
    for (size_t i = 0; i < bytes.size();) {
      const bool lead = IsDBCSLeadByteEx(kCodePage, static_cast<BYTE>(bytes[i]));
      if (lead && i + 1 < bytes.size() && DecodeExact(bytes.substr(i, 2), one)) {
        out += one;
        i += 2;
      } else if (!lead && DecodeExact(bytes.substr(i, 1), one)) {
        out += one;
        i += 1;
      } else {
        out += u'\uFFFD';
        i += 1;
      }
    }
    return out;
  }
};

}  // namespace

const Cp932Codec& Cp932() {
  static const WindowsCp932Codec codec;
  return codec;
}

}  // namespace dz
