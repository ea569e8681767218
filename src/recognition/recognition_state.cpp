#include "recognition/recognition_state.h"
