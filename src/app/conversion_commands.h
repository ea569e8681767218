// The conversion panel of the desktop program: what its number box
// ("工事番号") holds, as the project number the conversion runs with.
#pragma once

#include <cstdint>
#include <optional>

#include "text/strings.h"

namespace dz {

// The leading number of the box, rounded to a whole number: "12" is 12,
// "0000010" is 10, "1.6" is 2, and "0.4" is 0, which the conversion refuses as
// outside the project numbers. Nothing when the box holds no number, or 0:
// the conversion then does not run.
std::optional<int64_t> ProjectNumberInBox(const Text& box);

}  // namespace dz
