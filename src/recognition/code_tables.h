// The built-in code tables of the recognition post-pass: labour, drivers and
// fuel get five-digit codes, sundry and rate items negative codes. The
// conversion tells these items apart from sheet-priced ones by the code in
// column 6.
#pragma once

#include <array>
#include <span>

#include "text/strings.h"

namespace dz {

// One row of a code table: up to three spellings of a name (unused slots are
// empty) and the code they stand for.
struct ItemCode {
  std::array<TextView, 3> names;
  TextView code;
};

// Rows in lookup order; the first row that lists a name wins.
std::span<const ItemCode> LabourCodeTable();
std::span<const ItemCode> SundryCodeTable();

// Cleans `name` in place (every U+0020 and U+3000 removed, then made narrow)
// and sets `code` to its code: the labour table first, then, only when the
// trimmed unit is "%" or "％", the sundry table. No match leaves `code` empty.
void LookUpItemCode(Text& name, Text& code, TextView unit);

}  // namespace dz
