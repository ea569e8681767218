// Finding a text in the import grid (the find window "文字列検索").
//
// The search walks the cells row by row from the search position, through
// columns 1 to 32 and then the row-header column 0 of the next row (which holds
// the row number as text), wrapping from the last row to row 1. A cell is a hit
// when its text, trimmed, made narrow and lower-cased, contains the search text
// treated the same way. Every hit is marked (the view draws a red border round
// it) until the search text changes.
#pragma once

#include <unordered_set>
#include <vector>

#include "grid/grid.h"
#include "text/strings.h"

namespace dz {

// The colour of the border round found cells.
constexpr Rgb kFoundMarkColor = colors::kRed;

// The message shown when the text does not occur; its title is the converted
// search text.
inline const Text kNotFoundMessage = u"検索文字列が見つかりません";

// A text as the find compares it: trimmed, narrow, lower case.
Text FindKey(TextView text);

struct FindResult {
  enum class Outcome {
    kNothing,   // empty search text: nothing happens
    kFound,     // row/col hold the hit, which is marked
    kNotFound,  // one full round without a hit; show message/title
  };
  Outcome outcome = Outcome::kNothing;
  int row = 0;
  int col = 0;
  Text row_label;     // "12 行"
  Text column_label;  // "2 (種別1) 列"
  Text message;       // kNotFoundMessage when not found
  Text title;         // the converted search text when not found
};

class TextFinder {
 public:
  // A new search text: every mark is removed and the search starts again at
  // row 1, column 1.
  void SetSearchText(Text text);
  const Text& SearchText() const { return search_text_; }

  // Where the next search starts.
  CellPos Position() const { return position_; }
  void SetPosition(CellPos position) { position_ = position; }

  // Finds the next hit from the search position and moves the position to the
  // cell after it. Visits each cell at most once.
  FindResult FindNext(const Grid& grid);

  // The cells marked so far, in the order they were found.
  const std::vector<CellPos>& Marks() const { return marks_; }
  bool IsMarked(int row, int col) const;
  // Forgets the marks (also done by SetSearchText).
  void ClearMarks();

 private:
  static long long Key(int row, int col) { return static_cast<long long>(row) * 64 + col; }

  Text search_text_;
  CellPos position_{1, 1};
  std::vector<CellPos> marks_;
  std::unordered_set<long long> marked_;
};

// "文字列検索(&M)": the search text taken from the grid's active cell (column 0 gives
// the row number).
Text ActiveCellText(const Grid& grid);

}  // namespace dz
