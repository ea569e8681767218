#include "text/cp932.h"

namespace dz {

size_t Cp932Length(TextView text) {
  // Characters below U+0080 and half-width katakana take one byte; the rest
  // that cp932 holds take two, and "?" stands in for the others.
  size_t ascii_only = 0;
  for (char16_t c : text) {
    if (IsCp932SingleByte(c)) ++ascii_only;
    else return Cp932().Encode(text).size();
  }
  return ascii_only;
}

// The encoding holds no state from one character to the next, so a text's
// bytes are those of its characters one after another: a text that fits is
// converted once, not a character at a time.
Text CutToBytes(TextView text, size_t max_bytes) {
  if (Cp932Length(text) <= max_bytes) return Text(text);
  size_t used = 0;
  size_t i = 0;
  while (i < text.size()) {
    size_t len = 1;
    if (text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size()) len = 2;
    const size_t bytes = len == 1 && IsCp932SingleByte(text[i]) ? 1 : Cp932().Encode(text.substr(i, len)).size();
    if (used + bytes > max_bytes) break;
    used += bytes;
    i += len;
  }
  return Text(text.substr(0, i));
}

std::string Cp932Field(TextView text, size_t width) {
  std::string bytes = Cp932().Encode(text);
  if (bytes.size() > width) bytes = Cp932().Encode(CutToBytes(text, width));
  bytes.resize(width, ' ');
  return bytes;
}

}  // namespace dz
