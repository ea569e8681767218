/*
 * Lowers UTF-16 text one code unit at a time: ASCII by arithmetic, every other unit through the C
 * library's C.UTF-8 case tables, which are loaded once into a static locale that all calls share.
 */
#include "platform/letter_case.h"

#include <locale.h>
#include <wctype.h>

namespace dz {

namespace {

// The C library's UTF-8 character tables; plain ASCII when they are not
// available.
class Utf8Locale {
 public:
  Utf8Locale() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0))) {}
  ~Utf8Locale() {
    if (locale_ != static_cast<locale_t>(0)) freelocale(locale_);
  }
  Utf8Locale(const Utf8Locale&) = delete;
  Utf8Locale& operator=(const Utf8Locale&) = delete;

  char16_t Lower(char16_t ch) const {
    if (ch < 0x80) return (ch >= u'A' && ch <= u'Z') ? static_cast<char16_t>(ch + 32) : ch;
    // Each half of a surrogate pair is not a character by itself, so it is left as it is.
    if (locale_ == static_cast<locale_t>(0) || (ch >= 0xD800 && ch <= 0xDFFF)) return ch;
    wint_t lower = towlower_l(static_cast<wint_t>(ch), locale_);
    // A lower form above 0xFFFF would not fit in one unit, so the original unit stays.
    return lower <= 0xFFFF ? static_cast<char16_t>(lower) : ch;
  }

 private:
  locale_t locale_;
};

}  // namespace

std::u16string LowerCase(std::u16string_view text) {
  static const Utf8Locale tables;
  std::u16string lower(text);
  for (char16_t& ch : lower) ch = tables.Lower(ch);
  return lower;
}

}  // namespace dz
