/*
 * Converts between UTF-16 and cp932 with iconv, trying the one-byte path of cp932.h first. Each
 * thread opens its own handle for each direction at first use, and a handle that cannot be opened
 * throws. Input that cannot be converted becomes "?" when encoding and U+FFFD when decoding, and
 * conversion goes on after it.
 */
#include "platform/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <string>

namespace dz {

namespace {

class IconvHandle {
 public:
  IconvHandle(const char* to, const char* from) : handle_(iconv_open(to, from)) {
    if (handle_ == reinterpret_cast<iconv_t>(-1))
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
  }
  ~IconvHandle() { iconv_close(handle_); }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;

  // Converts `in`; on an unconvertible sequence writes `replacement` and skips
  // `skip` input bytes.
  std::string Convert(std::string_view in, std::string_view replacement, size_t skip) const {
    // Resets the handle's shift state so that nothing left from an earlier call carries into this
    // one.
    iconv(handle_, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    // Twice the input fits one-byte cp932 characters, which become two UTF-16 bytes each; E2BIG
    // doubles the buffer otherwise.
    out.resize(in.size() * 2 + 16);
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    size_t used = 0;
    while (src_left > 0) {
      char* dst = out.data() + used;
      size_t dst_left = out.size() - used;
      size_t rc = iconv(handle_, &src, &src_left, &dst, &dst_left);
      used = out.size() - dst_left;
      if (rc != static_cast<size_t>(-1)) break;
      if (errno == E2BIG) {
        out.resize(out.size() * 2);
      } else {  // EILSEQ or EINVAL: replace and go on
        // `skip` is the width of one input unit: 2 for a UTF-16 code unit, 1 for a cp932 byte. For
        // example, the pair D83D DE00 gives one "?" and skips 4 bytes.
        size_t n = std::min(skip, src_left);
        // A surrogate pair is skipped whole; a lone surrogate alone, so the
        // character after it is kept.
        if (skip == 2 && src_left >= 4) {
          unsigned hi = static_cast<unsigned char>(src[0]) | (static_cast<unsigned char>(src[1]) << 8);
          unsigned lo = static_cast<unsigned char>(src[2]) | (static_cast<unsigned char>(src[3]) << 8);
          if (hi >= 0xD800 && hi <= 0xDBFF && lo >= 0xDC00 && lo <= 0xDFFF) n = 4;
        }
        src += n;
        src_left -= n;
        // Grows the buffer so that the replacement fits after `used`, since replace() then
        // overwrites bytes rather than inserting them.
        if (out.size() - used < replacement.size()) out.resize(out.size() * 2 + replacement.size());
        out.replace(used, replacement.size(), replacement);
        used += replacement.size();
      }
    }
    out.resize(used);
    return out;
  }

 private:
  iconv_t handle_;
};

class IconvCp932Codec final : public Cp932Codec {
 public:
  std::string Encode(std::u16string_view text) const override {
    if (std::string single; EncodeSingleBytes(text, single)) return single;
    thread_local IconvHandle to_cp932("CP932", "UTF-16LE");
    // Each UTF-16 unit is two little-endian bytes, so an unconvertible unit skips 2 input bytes.
    return to_cp932.Convert(std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * 2), "?", 2);
  }

  std::u16string Decode(std::string_view bytes) const override {
    if (std::u16string single; DecodeSingleBytes(bytes, single)) return single;
    thread_local IconvHandle from_cp932("UTF-16LE", "CP932");
    // U+FFFD in little-endian bytes, written once for each byte that is no cp932.
    std::string out = from_cp932.Convert(bytes, std::string("\xFD\xFF", 2), 1);
    // Rebuilds units from little-endian byte pairs: bytes 0x42 0x30 give U+3042.
    std::u16string text(out.size() / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
      text[i] = static_cast<char16_t>(static_cast<unsigned char>(out[2 * i]) |
                                      (static_cast<unsigned char>(out[2 * i + 1]) << 8));
    return text;
  }
};

}  // namespace

const Cp932Codec& Cp932() {
  // One codec is shared; its methods are const and open their iconv handles per thread.
  static const IconvCp932Codec codec;
  return codec;
}

}  // namespace dz
