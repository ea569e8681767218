// The state that the recognition pass carries from row to row and shares
// with its classifiers.
#pragma once

#include <vector>

#include "grid/grid.h"

namespace dz {

struct RecognitionState {
  // Separate-works flag of every grid row (index = row; index 0 unused).
  std::vector<int> separate_flags;
  // 1 when the document holds separately accounted works.
  int separate_works_mode = 0;
  // The lettered layout was detected.
  bool lettered = false;
};

}  // namespace dz
