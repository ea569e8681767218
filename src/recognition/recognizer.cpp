/*
 * Builds a recognition context around the caller's grid from the options, runs one pass with a
 * fresh state, and copies the state's findings into the result. When the pass finds nothing to
 * recognise, the result comes back default-constructed.
 */
#include "recognition/recognizer.h"

#include <utility>

namespace dz {

Recognizer::Recognizer(RecognitionState& state, const RecognitionContext& context)
    : s_(state), ctx_(context), grid_(*context.grid) {}

RecognitionResult RecognizeGrid(Grid& grid, const RecognitionOptions& options) {
  RecognitionResult result;
  RecognitionContext context;
  context.grid = &grid;
  context.settings = options.settings;
  context.document_mode = options.document_mode;
  context.loaded_lines = options.loaded_lines;
  context.detail_line_limits = options.detail_line_limits;
  context.progress = options.progress;
  RecognitionState state;
  // The Recognizer is a temporary holding references to the local state and context, which outlive
  // it.
  if (!Recognizer(state, context).RecognizeRows()) return result;
  result.recognized = true;
  // The state is not used after this, so its containers are moved rather than copied.
  result.separate_flags = std::move(state.separate_flags);
  result.separate_works = state.separate_works_mode != 0;
  result.lettered = state.lettered;
  result.reread_count = state.reread_count;
  result.unlinked_sheet_rows = std::move(state.unlinked_sheet_rows);
  result.warnings = std::move(state.warnings);
  return result;
}

}  // namespace dz
