// The recognition of a loaded design document: one pass over the import grid
// decides what every row is and writes its findings into columns 1 to 8 (the
// text columns stay), then a post-pass links the sheets to the items that refer
// to them and gives items their codes. The programs, the session and the review
// use this header only; how the pass works is internal to src/recognition.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "config/settings.h"
#include "grid/document_mode.h"
#include "grid/grid.h"
#include "grid/progress.h"

namespace dz {

// The most rows a detail item may take before it is committed, by the kind of
// sheet it is on: detail sheets, unit-price sheets of B, T and C, S sheets.
constexpr std::array<int, 3> kDetailLineLimits = {4, 2, 2};

struct RecognitionOptions {
  const Settings* settings = nullptr;  // the start codes; null: the built-in ones
  DocumentMode document_mode = DocumentMode::kNormal;
  // Rows the loader filled: nothing is recognised below 1; the progress total.
  int loaded_lines = 0;
  std::array<int, 3> detail_line_limits = kDetailLineLimits;
  ProgressFn progress;  // `done` of `total` rows of the pass and of the post-pass; may be empty
};

// A warning of the post-pass for the person to see.
struct RecognitionWarning {
  Text title;
  Text text;
};

// What a recognition found besides the grid's result columns.
struct RecognitionResult {
  // False when there was nothing to recognise (no loaded lines or no rows): the
  // grid was not touched and the other fields are empty.
  bool recognized = false;
  // Separately accounted works: the flag of every grid row (index = row, index
  // 0 unused; 1 the row belongs to the separate works, 2 a sheet of both
  // parts), and whether the document holds any.
  std::vector<int> separate_flags;
  bool separate_works = false;
  bool lettered = false;  // the detail sheets use the lettered layout
  // How often the part after the first contract cost was read again.
  int reread_count = 0;
  // Rows of the sheets that no item refers to, in row order, and the warnings
  // about them as the post-pass gave them.
  std::vector<int> unlinked_sheet_rows;
  std::vector<RecognitionWarning> warnings;
};

// Recognises the rows of the grid: `RecognizeRows` with its post-pass. Every
// run starts from the same state, so that running it again on an unchanged
// grid gives the same result.
RecognitionResult RecognizeGrid(Grid& grid, const RecognitionOptions& options);

// The start number a sheet letter adds to the sheet's number (S単12号 is sheet
// 12 + the S start number): S, T and C their own, B nothing; no value for any
// other letter.
std::optional<double> SheetLetterStart(char16_t letter, int t_start, int c_start, int s_start);

// The warning of the post-pass about a sheet that no item refers to: its title
// names the sheet's row, its text the sheet's number (column 1 as it stands).
Text UnlinkedSheetTitle(int row);
Text UnlinkedSheetText(TextView row_kind);

// A unit as the grid writes it: blanks removed, half-width, known spellings
// made one.
Text NormalizeUnit(TextView unit);

}  // namespace dz
