// Helpers of the recognition post-pass (Recognizer::FinishRecognition).
#pragma once

#include "grid/grid.h"

namespace dz {

// True when any of columns 1 to 6 of the row, with its blanks removed, is
// neither empty nor ".".
bool RowHasContent(const Grid& grid, int row);

}  // namespace dz
