/*
 * Builds project base names: number 42 becomes "0000042n".
 */
#include "conversion/conversion_state.h"

#include "text/numbers.h"

namespace dz {

Text ProjectBaseName(int32_t project_number) { return FormatZeroPadded(project_number, 7) + u"n"; }

}  // namespace dz
