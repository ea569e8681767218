// How a long pass over the grid (loading, recognition) tells how far it got:
// `done` of `total` steps. The programs show it as they like (a progress bar,
// the terminal's line); nothing is parsed back from a text.
#pragma once

#include <functional>

namespace dz {

using ProgressFn = std::function<void(int done, int total)>;

}  // namespace dz
