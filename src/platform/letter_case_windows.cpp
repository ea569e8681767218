#include "platform/letter_case.h"

#include <windows.h>

namespace dz {

std::u16string LowerCase(std::u16string_view text) {
  std::u16string lower(text);
  if (lower.empty()) return lower;
  // The invariant locale's linguistic-free mapping, one character for one.
  LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, reinterpret_cast<const wchar_t*>(text.data()),
                static_cast<int>(text.size()), reinterpret_cast<wchar_t*>(lower.data()), static_cast<int>(lower.size()),
                nullptr, nullptr, 0);
  return lower;
}

}  // namespace dz
