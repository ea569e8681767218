#include "loading/file_kind.h"

#include <string>

#include "platform/cp932.h"
#include "text/utf.h"

namespace dz {

namespace {

constexpr char16_t kReplacement = u'\uFFFD';

// Without a byte-order mark a file is taken as UTF-16 when at least this share
// of its 16-bit units have a zero byte on the side an ASCII character (tab,
// line end, digit) leaves it, and nearly all its units are characters a
// design document holds.
constexpr double kMinAsciiShare = 0.05;
constexpr double kMinPlausibleShare = 0.9;
// A text whose share of control characters (other than tab, line ends and
// form feed) is above this is binary.
constexpr double kMaxControlShare = 0.01;

// Characters of a design document: ASCII, Latin, Greek and Cyrillic letters,
// general punctuation and symbols, CJK symbols, kana and ideographs, and the
// full-width and half-width forms.
bool IsDocumentCharacter(char16_t c) {
  return c == u'\t' || c == u'\n' || c == u'\r' || (c >= 0x20 && c <= 0x7E) || (c >= 0xA0 && c <= 0x24F) ||
         (c >= 0x370 && c <= 0x52F) || (c >= 0x2000 && c <= 0x2BFF) || (c >= 0x2E80 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Read in one byte order, enough units are ASCII characters (their high byte
// is 0) and nearly all are characters of a design document (a surrogate pair
// counts as such).
bool LooksLikeUtf16(std::string_view bytes, bool big_endian) {
  const size_t units = bytes.size() / 2;
  if (units == 0) return false;
  size_t ascii = 0;
  for (size_t i = 0; i < units; ++i) ascii += bytes[2 * i + (big_endian ? 0 : 1)] == '\0';
  if (ascii < kMinAsciiShare * static_cast<double>(units)) return false;
  const std::u16string text = big_endian ? DecodeUtf16Be(bytes) : DecodeUtf16Le(bytes);
  size_t plausible = 0;
  for (char16_t c : text) plausible += IsDocumentCharacter(c) || (c >= 0xD800 && c <= 0xDFFF);
  return plausible >= kMinPlausibleShare * static_cast<double>(text.size());
}

// A decoded text that holds no undecodable bytes and few control characters.
bool IsCleanText(std::u16string_view text) {
  size_t controls = 0;
  for (char16_t c : text) {
    if (c == kReplacement) return false;
    if ((c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f') || c == 0x7F) ++controls;
  }
  return controls <= kMaxControlShare * static_cast<double>(text.size());
}

}  // namespace

FileKind JudgeFileKind(std::string_view bytes) {
  if (bytes.empty()) return FileKind::kEmpty;
  if (bytes.starts_with("%PDF-")) return FileKind::kPdf;
  if (bytes.starts_with("\xFF\xFE")) return FileKind::kUtf16Le;
  if (bytes.starts_with("\xFE\xFF")) return FileKind::kUtf16Be;
  if (bytes.starts_with("\xEF\xBB\xBF")) return FileKind::kUtf8;
  if (LooksLikeUtf16(bytes, false)) return FileKind::kUtf16Le;
  if (LooksLikeUtf16(bytes, true)) return FileKind::kUtf16Be;
  // Texts in single-byte based encodings hold no zero byte.
  if (bytes.find('\0') != std::string_view::npos) return FileKind::kBinary;
  if (IsCleanText(FromUtf8(bytes))) return FileKind::kUtf8;
  if (IsCleanText(Cp932().Decode(bytes))) return FileKind::kCp932;
  return FileKind::kBinary;
}

}  // namespace dz
