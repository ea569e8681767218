#include "editing/find_text.h"

#include "editing/grid_editing.h"
#include "platform/letter_case.h"
#include "text/numbers.h"

namespace dz {

namespace {

// The text of a cell as the find sees it; column 0 holds the row number.
Text CellText(const Grid& grid, int row, int col) {
  if (col == 0) return (row >= 1 && row <= grid.RowCount()) ? IntText(row) : Text();
  return grid.GetText(row, col);
}

}  // namespace

Text FindKey(TextView text) {
  return LowerCase(ToNarrow(Trim(text)));
}

void TextFinder::SetSearchText(Text text) {
  search_text_ = std::move(text);
  ClearMarks();
  position_ = {1, 1};
}

bool TextFinder::IsMarked(int row, int col) const { return marked_.count(Key(row, col)) != 0; }

void TextFinder::ClearMarks() {
  marks_.clear();
  marked_.clear();
}

FindResult TextFinder::FindNext(const Grid& grid) {
  FindResult result;
  if (search_text_.empty()) return result;
  const Text key = FindKey(search_text_);
  const int rows = grid.RowCount();
  const int cols = Grid::kColumns;

  // A search text of blanks only has nothing to look for. A search position
  // left behind by a longer document starts again at the top, otherwise the
  // round would never come back to it.
  int i = position_.row;
  int c = position_.col;
  if (i < 1 || i > rows || c < 0 || c > cols) {
    i = 1;
    c = 1;
  }
  const int start_row = i;
  const int start_col = c;
  bool found = false;
  if (!key.empty() && rows > 0) {
    for (;;) {
      const Text cell = CellText(grid, i, c);
      if (!cell.empty() && FindKey(cell).find(key) != Text::npos) {
        found = true;
        break;
      }
      if (++c > cols) {
        c = 0;
        if (++i > rows) i = 1;
      }
      if (i == start_row && c == start_col) break;
    }
  }

  if (!found) {
    if (key.empty()) return result;
    result.outcome = FindResult::Outcome::kNotFound;
    result.message = kNotFoundMessage;
    result.title = key;
    return result;
  }

  result.outcome = FindResult::Outcome::kFound;
  result.row = i;
  result.col = c;
  result.row_label = IntText(i) + u" 行";
  result.column_label = IntText(c) + u" (" + ColumnHeader(c) + u") 列";
  if (marked_.insert(Key(i, c)).second) marks_.push_back({i, c});

  int next_row = i;
  int next_col = c + 1;
  if (next_col > cols) {
    next_col = 0;
    if (++next_row > rows) next_row = 1;
  }
  position_ = {next_row, next_col};
  return result;
}

Text ActiveCellText(const Grid& grid) {
  CellPos active = grid.ActiveCell();
  return CellText(grid, active.row, active.col);
}

}  // namespace dz
