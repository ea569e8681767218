// Grids given by their result columns (1 to 8) and separate-works flags, as
// the recognition leaves them and the conversion reads them.
#pragma once

#include <vector>

#include "grid/grid.h"
#include "text/strings.h"

namespace dz {

struct RowCells {
  const char* kind = "";
  const char* name = "";
  const char* kikaku = "";
  const char* quantity = "";
  const char* unit = "";
  const char* detail = "";
  const char* mode = "";
  const char* sheet_title = "";
  int flag = 0;  // separate-works flag
};

// Replaces the grid's rows by these; fills `separate_flags` (index = row)
// when given.
inline void FillResultColumns(Grid& grid, const std::vector<RowCells>& rows,
                              std::vector<int>* separate_flags = nullptr) {
  grid.SetRowCount(0);
  grid.SetRowCount(static_cast<int>(rows.size()));
  if (separate_flags) separate_flags->assign(rows.size() + 1, 0);
  for (size_t i = 0; i < rows.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    const RowCells& c = rows[i];
    const char* cells[] = {c.kind, c.name, c.kikaku, c.quantity, c.unit, c.detail, c.mode, c.sheet_title};
    for (int column = 1; column <= 8; ++column) grid.SetText(row, column, U(cells[column - 1]));
    if (separate_flags) (*separate_flags)[i + 1] = c.flag;
  }
}

}  // namespace dz
