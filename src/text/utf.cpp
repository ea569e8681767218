/*
 * Converts between UTF-16 text and UTF-8 bytes, and decodes UTF-16 byte streams in either byte
 * order. Encoding to UTF-8 takes two passes: Utf8Size counts the bytes, AppendUtf8 grows the
 * string once by that count, and WriteUtf8 fills it in. The two passes must therefore agree case
 * by case, including a lone surrogate, which both treat as the three-byte U+FFFD. Decoding UTF-8
 * reads one lead byte at a time and checks its continuation bytes. It refuses overlong forms,
 * surrogates and values past U+10FFFF, and AppendUtf16 turns each accepted code point into one or
 * two UTF-16 units.
 */
#include "text/utf.h"

namespace dz {

namespace {
// Written in place of every invalid UTF-8 sequence and every lone surrogate, in both directions;
// in UTF-8 it takes three bytes, which Utf8Size counts for.
constexpr char16_t kReplacement = u'\uFFFD';

bool IsHighSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Code points from U+10000 on become a surrogate pair: after subtracting 0x10000, the top ten of
// the remaining 20 bits go into 0xD800 and the bottom ten into 0xDC00. Example: U+1F600 leaves
// 0xF600, giving 0xD83D and 0xDE00.
void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}
}  // namespace

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  AppendUtf8(out, text);
  return out;
}

// The count must match what WriteUtf8 writes for every unit. Below 0x80 is one byte and below
// 0x800 two. A high surrogate followed by a low one is four bytes for both units. Anything else is
// three, covering the rest of the BMP and lone surrogates.
size_t Utf8Size(std::u16string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c < 0x80) {
      ++n;
    } else if (c < 0x800) {
      n += 2;
    } else if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      n += 4;
      ++i;
    } else {
      n += 3;  // a lone surrogate is written as U+FFFD
    }
  }
  return n;
}

// Writes without bounds checks, so the caller must provide room for Utf8Size(text) bytes, as
// AppendUtf8 does. Example: U+00E9 gives 0xC3 0xA9.
char* WriteUtf8(std::u16string_view text, char* out) {
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c < 0x80) {
      *out++ = static_cast<char>(c);
      continue;
    }
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      // For 0xD83D 0xDE00 this gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the low unit is
      // consumed with the high one.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
      c = kReplacement;
    }
    // The lead byte carries the top bits, followed by one continuation byte per remaining six
    // bits, highest first. The last continuation byte is written after the branches for every
    // non-ASCII case.
    if (c < 0x800) {
      *out++ = static_cast<char>(0xC0 | (c >> 6));
    } else {
      if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
      } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      }
      *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    }
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

void AppendUtf8(std::string& out, std::u16string_view text) {
  const size_t old = out.size();
  // Resized once to the exact final size, so WriteUtf8 writes into room that already exists just
  // after the old content.
  out.resize(old + Utf8Size(text));
  WriteUtf8(text, out.data() + old);
}

std::u16string FromUtf8(std::string_view bytes) {
  std::u16string out;
  // One unit per byte is always enough: every sequence gives at most as many units as it has
  // bytes.
  out.reserve(bytes.size());
  AppendFromUtf8(out, bytes);
  return out;
}

void AppendFromUtf8(std::u16string& out, std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    unsigned char b = static_cast<unsigned char>(bytes[i]);
    char32_t cp;
    size_t len;
    // The lead byte fixes the sequence length and keeps its payload bits. A byte from 0x80 to 0xBF
    // or from 0xF8 up, met in lead position, becomes one U+FFFD and is skipped alone.
    if (b < 0x80) {
      cp = b;
      len = 1;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F;
      len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F;
      len = 3;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07;
      len = 4;
    } else {
      out += kReplacement;
      ++i;
      continue;
    }
    // A sequence cut short by the end of the input, or broken by a byte that is not of the form
    // 10xxxxxx, is invalid.
    bool ok = i + len <= bytes.size();
    for (size_t k = 1; ok && k < len; ++k) {
      unsigned char cb = static_cast<unsigned char>(bytes[i + k]);
      if ((cb & 0xC0) != 0x80) ok = false;
      else cp = (cp << 6) | (cb & 0x3F);
    }
    // Overlong forms, values past U+10FFFF and encoded surrogates are refused too. Example: C0 80
    // decodes to 0 with length 2, which is below 0x80.
    if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
               (cp >= 0xD800 && cp <= 0xDFFF))) {
      ok = false;
    }
    // Only the lead byte is consumed on failure, so the following bytes are read again as lead
    // bytes; C0 80 therefore gives two U+FFFD.
    if (!ok) {
      out += kReplacement;
      ++i;
      continue;
    }
    AppendUtf16(out, cp);
    i += len;
  }
}

namespace {

// Each pair of bytes is one unit, and the byte order only chooses which byte of the pair is the
// low one.
std::u16string DecodeUtf16(std::string_view bytes, bool big_endian) {
  const size_t count = bytes.size() / 2;  // an odd final byte is dropped
  // Offsets of the less and the more significant byte in each pair: 0 and 1 for little-endian, 1
  // and 0 for big-endian.
  const size_t low = big_endian ? 1 : 0, high = 1 - low;
  auto unit = [&](size_t i) {
    return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i + low]) |
                                 (static_cast<unsigned char>(bytes[2 * i + high]) << 8));
  };
  // A mark is only recognised in the chosen order. Bytes FF FE read little-endian give U+FEFF and
  // are dropped; read big-endian they give U+FFFE, which stays.
  const size_t start = (count > 0 && unit(0) == u'\uFEFF') ? 1 : 0;
  // Every unit gives one unit: a valid surrogate pair stays, a lone
  // surrogate becomes the replacement character.
  std::u16string out(count - start, u'\0');
  // Each input unit maps to exactly one output unit, so the output index is always the input index
  // minus start.
  for (size_t i = start; i < count; ++i) {
    const char16_t c = unit(i);
    char16_t& to = out[i - start];
    // A valid pair is copied unchanged and both of its units are consumed.
    if (IsHighSurrogate(c) && i + 1 < count && IsLowSurrogate(unit(i + 1))) {
      to = c;
      out[i + 1 - start] = unit(i + 1);
      ++i;
    } else {
      to = IsHighSurrogate(c) || IsLowSurrogate(c) ? kReplacement : c;
    }
  }
  return out;
}

}  // namespace

std::u16string DecodeUtf16Le(std::string_view bytes) { return DecodeUtf16(bytes, false); }
std::u16string DecodeUtf16Be(std::string_view bytes) { return DecodeUtf16(bytes, true); }

}  // namespace dz
