// Editing commands on the import grid.
#pragma once

#include "grid/grid.h"

namespace dz {}
