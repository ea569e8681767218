// The repair of numbers that the text tool split over two rows or two cells,
// done once the column positions of a sheet are known.
#pragma once

#include "grid/grid.h"

namespace dz {

// Joins quantities that the text tool split over two rows or two cells, and
// rewrites unit-price references in the remarks cell. Positions are text field
// numbers of the current sheet's column header (column = position + 10).
void RepairSplitNumbers(Grid& grid, int name_pos, int quantity_pos, int remarks_pos);

}  // namespace dz
