#include "recognition/recognizer.h"

namespace dz {

Recognizer::Recognizer(RecognitionState& state, const RecognitionContext& context)
    : s_(state), ctx_(context), grid_(*context.grid) {}

}  // namespace dz
