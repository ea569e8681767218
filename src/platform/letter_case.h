// Unicode letter case from the system's character tables.
#pragma once

#include <string>
#include <string_view>

namespace dz {

// The text in lower case, character by character (full-width and accented
// letters included); characters without a lower case form stay.
std::u16string LowerCase(std::u16string_view text);

}  // namespace dz
