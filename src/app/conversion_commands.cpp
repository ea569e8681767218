/*
 * Reads the conversion panel's number box with NumberValue and rounds it to a whole number; a
 * value of 0 gives no project number at all.
 */
#include "app/conversion_commands.h"

#include "text/numbers.h"

namespace dz {

std::optional<int64_t> ProjectNumberInBox(const Text& box) {
  const double value = NumberValue(box);
  // A box without a number and a box holding 0 both end here, so the conversion gets no number.
  if (value == 0) return std::nullopt;
  return RoundToInt(value);
}

}  // namespace dz
