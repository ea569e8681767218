#include "editing/grid_editing.h"
