#include "conversion/conversion_state.h"
