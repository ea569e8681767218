#include "text/numbers.h"
#include "grid/grid.h"

#include <algorithm>

namespace dz {

namespace {
const Text kEmpty;
}

void Grid::SetRowCount(int n) {
  if (n < 0) n = 0;
  int old = RowCount();
  if (n == old) return;
  rows_.resize(static_cast<size_t>(n));
  if (observer_) observer_->RowCountChanged(old, n);
}

void Grid::InsertRows(int row, int count) {
  if (count <= 0) return;
  row = std::clamp(row, 1, RowCount() + 1);
  int old = RowCount();
  rows_.insert(rows_.begin() + (row - 1), static_cast<size_t>(count), Row());
  if (observer_) {
    observer_->RowCountChanged(old, RowCount());
    Notify(row, 1, RowCount(), kColumns);
  }
}

void Grid::RemoveRows(int row, int count) {
  if (row < 1 || row > RowCount() || count <= 0) return;
  count = std::min(count, RowCount() - row + 1);
  int old = RowCount();
  rows_.erase(rows_.begin() + (row - 1), rows_.begin() + (row - 1 + count));
  if (observer_) {
    observer_->RowCountChanged(old, RowCount());
    if (row <= RowCount()) Notify(row, 1, RowCount(), kColumns);
  }
}

const Text& Grid::GetText(int row, int col) const {
  if (!InRange(row, col)) return kEmpty;
  const Row& r = rows_[static_cast<size_t>(row - 1)];
  if (static_cast<size_t>(col) > r.cells.size()) return kEmpty;
  return r.cells[static_cast<size_t>(col - 1)];
}

void Grid::SetText(int row, int col, Text text) {
  if (!InRange(row, col)) return;
  Row& r = rows_[static_cast<size_t>(row - 1)];
  if (static_cast<size_t>(col) > r.cells.size()) {
    if (text.empty()) return;
    r.cells.resize(static_cast<size_t>(col));
  }
  r.cells[static_cast<size_t>(col - 1)] = std::move(text);
  Notify(row, col, row, col);
}

double Grid::GetNumber(int row, int col) const { return NumberValue(GetText(row, col)); }

int64_t Grid::GetInt(int row, int col) const { return RoundToInt(GetNumber(row, col)); }

void Grid::SetInt(int row, int col, int64_t value) { SetText(row, col, IntText(value)); }

Grid::CellColors& Grid::ColorsAt(int row, int col) {
  Row& r = rows_[static_cast<size_t>(row - 1)];
  if (r.colors.empty()) r.colors.resize(kColumns);
  return r.colors[static_cast<size_t>(col - 1)];
}

Rgb Grid::GetTextColor(int row, int col) const {
  if (!InRange(row, col)) return colors::kBlack;
  const Row& r = rows_[static_cast<size_t>(row - 1)];
  return r.colors.empty() ? colors::kBlack : r.colors[static_cast<size_t>(col - 1)].text;
}

Rgb Grid::GetBackColor(int row, int col) const {
  if (!InRange(row, col)) return colors::kWhite;
  const Row& r = rows_[static_cast<size_t>(row - 1)];
  return r.colors.empty() ? colors::kWhite : r.colors[static_cast<size_t>(col - 1)].back;
}

void Grid::SetTextColor(int row, int col, Rgb color) { SetBlockTextColor({row, col, row, col}, color); }

void Grid::SetBackColor(int row, int col, Rgb color) { SetBlockBackColor({row, col, row, col}, color); }

Block Grid::Clip(const Block& b) const {
  Block c{std::max(b.row1, 1), std::max(b.col1, 1), std::min(b.row2, RowCount()), std::min(b.col2, kColumns)};
  return c;
}

void Grid::SetBlockTextColor(const Block& block, Rgb color) {
  Block b = Clip(block);
  if (!b.IsValid()) return;
  for (int r = b.row1; r <= b.row2; ++r) {
    if (color == colors::kBlack && rows_[static_cast<size_t>(r - 1)].colors.empty()) continue;
    for (int c = b.col1; c <= b.col2; ++c) ColorsAt(r, c).text = color;
  }
  Notify(b.row1, b.col1, b.row2, b.col2);
}

void Grid::SetBlockBackColor(const Block& block, Rgb color) {
  Block b = Clip(block);
  if (!b.IsValid()) return;
  for (int r = b.row1; r <= b.row2; ++r) {
    if (color == colors::kWhite && rows_[static_cast<size_t>(r - 1)].colors.empty()) continue;
    for (int c = b.col1; c <= b.col2; ++c) ColorsAt(r, c).back = color;
  }
  Notify(b.row1, b.col1, b.row2, b.col2);
}

void Grid::ClearBlock(const Block& block) {
  Block b = Clip(block);
  if (!b.IsValid()) return;
  for (int r = b.row1; r <= b.row2; ++r) {
    auto& cells = rows_[static_cast<size_t>(r - 1)].cells;
    for (int c = b.col1; c <= b.col2 && static_cast<size_t>(c) <= cells.size(); ++c)
      cells[static_cast<size_t>(c - 1)].clear();
  }
  Notify(b.row1, b.col1, b.row2, b.col2);
}

void Grid::ResetBlockColors(const Block& block) {
  Block b = Clip(block);
  if (!b.IsValid()) return;
  for (int r = b.row1; r <= b.row2; ++r) {
    Row& row = rows_[static_cast<size_t>(r - 1)];
    if (row.colors.empty()) continue;
    for (int c = b.col1; c <= b.col2; ++c) row.colors[static_cast<size_t>(c - 1)] = CellColors();
  }
  Notify(b.row1, b.col1, b.row2, b.col2);
}

bool Grid::IsColumnReadOnly(int col) const { return col >= 1 && col <= kColumns && read_only_[col]; }

void Grid::SetColumnReadOnly(int col, bool read_only) {
  if (col >= 1 && col <= kColumns) read_only_[col] = read_only;
}

bool RowHasContent(const Grid& grid, int row) {
  for (int c = col::kKind; c <= col::kDetailNo; ++c) {
    const Text cell = Compact(grid.GetText(row, c));
    if (!cell.empty() && cell != u".") return true;
  }
  return false;
}

}  // namespace dz
