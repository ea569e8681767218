/*
 * Uses "/" as the separator and names no default data area folder.
 */
#include "platform/path_style.h"

namespace dz {

char16_t NativeSeparator() { return u'/'; }
std::u16string_view DefaultDataAreaFolder() { return {}; }

}  // namespace dz
