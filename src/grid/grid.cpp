/*
 * Implements the grid's row store and the grid operations built on it. Each Row keeps its column
 * texts in one block: the end offsets come first, then the UTF-16 characters. It also keeps the
 * colours of its non-default cells in an array sorted by column. Grid methods check ranges, call
 * into Row and then report the touched rectangle or row count to the observer, if one is set. Text
 * writes go through SetText, which skips cells that already hold the text and copies a text that
 * points into the same row before the block is rewritten.
 */
#include "text/numbers.h"
#include "grid/grid.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace dz {

// The members start out empty from their initializers, so the assignment below only has to fill
// them.
Grid::Row::Row(const Row& other) { *this = other; }

Grid::Row& Grid::Row::operator=(const Row& other) {
  if (this == &other) return *this;
  block.reset();
  capacity = 0;
  cols = 0;
  if (other.cols > 0) {
    // The copy holds only what is in use, unless that would change the width
    // of the offsets.
    const uint32_t other_size = other.Size();
    // The offset width follows the capacity. A wide source whose used size fits in 16-bit offsets
    // therefore keeps its capacity, so the offsets copied byte for byte stay valid. For example,
    // capacity 70000 with 60000 characters in use is copied with capacity 70000.
    const bool exact = (other_size > kMostNarrowOffset) == other.WideOffsets();
    const uint32_t copy_capacity = exact ? other_size : other.capacity;
    block = std::make_unique<std::byte[]>(other.OffsetBytes() + copy_capacity * sizeof(char16_t));
    std::memcpy(block.get(), other.block.get(), other.OffsetBytes() + other_size * sizeof(char16_t));
    capacity = copy_capacity;
    cols = other.cols;
  }
  colored.reset();
  colored_count = colored_capacity = 0;
  if (other.colored_count > 0) {
    colored = std::make_unique<ColoredCell[]>(other.colored_count);
    std::copy(other.colored.get(), other.colored.get() + other.colored_count, colored.get());
    colored_count = colored_capacity = other.colored_count;
  }
  return *this;
}

namespace {
// Column col's end offset goes into slot col - 1; memcpy avoids depending on the alignment of the
// byte block.
void StoreOffset(std::byte* offsets, bool wide, int col, uint32_t end) {
  if (wide) {
    std::memcpy(offsets + static_cast<size_t>(col - 1) * 4, &end, 4);
  } else {
    const uint16_t narrow = static_cast<uint16_t>(end);
    std::memcpy(offsets + static_cast<size_t>(col - 1) * 2, &narrow, 2);
  }
}
}  // namespace

void Grid::Row::SetCell(int col, TextView text) {
  const uint32_t size = Size();
  const int new_cols = std::max<int>(cols, col);
  // A column past the stored ones is empty and lies after the last character, so its start is the
  // current size and its old length is 0.
  const uint32_t start = col > cols ? size : (col == 1 ? 0 : End(col - 1));
  const uint32_t old_length = col > cols ? 0 : End(col) - start;
  const uint32_t new_size = size - old_length + static_cast<uint32_t>(text.size());
  if (new_cols != cols || new_size > capacity) {
    // A new block: more columns, or more characters than the block holds
    // (with some room to grow, as a row is usually written cell by cell).
    const uint32_t new_capacity = new_size > capacity ? new_size + new_size / 4 + 4 : capacity;
    const bool wide = new_capacity > kMostNarrowOffset;
    const size_t offset_bytes = static_cast<size_t>(new_cols) * (wide ? 4 : 2);
    auto fresh = std::make_unique<std::byte[]>(offset_bytes + new_capacity * sizeof(char16_t));
    char16_t* chars = reinterpret_cast<char16_t*>(fresh.get() + offset_bytes);
    const char16_t* old_chars = cols > 0 ? Chars() : nullptr;
    // Characters before the cell, the cell, the characters after it.
    if (start > 0) std::memcpy(chars, old_chars, start * sizeof(char16_t));
    if (!text.empty()) std::memcpy(chars + start, text.data(), text.size() * sizeof(char16_t));
    const uint32_t tail = size - start - old_length;
    if (tail > 0) std::memcpy(chars + start + text.size(), old_chars + start + old_length, tail * sizeof(char16_t));
    // The offsets are read from the old block, which is released only by the move after the loop.
    // Columns between the old last one and col get the old size, which makes them empty. Columns
    // from col on shift by the change in length.
    for (int c = 1; c <= new_cols; ++c) {
      uint32_t end = c <= cols ? End(c) : size;
      if (c >= col) end = end - old_length + static_cast<uint32_t>(text.size());
      StoreOffset(fresh.get(), wide, c, end);
    }
    block = std::move(fresh);
    cols = static_cast<uint8_t>(new_cols);
    capacity = new_capacity;
    return;
  }
  // This path runs only when col is already stored and the text fits. The tail moves first with
  // memmove because the ranges overlap, then the text is written. For example, cells "ab","cde"
  // (ends 2, 5) with column 1 set to "x" move "cde" one place left and end at 1, 4.
  char16_t* chars = Chars();
  const uint32_t tail = size - start - old_length;
  if (text.size() != old_length && tail > 0)
    std::memmove(chars + start + text.size(), chars + start + old_length, tail * sizeof(char16_t));
  if (!text.empty()) std::memmove(chars + start, text.data(), text.size() * sizeof(char16_t));
  if (text.size() != old_length) {
    for (int c = col; c <= cols; ++c) StoreOffset(block.get(), WideOffsets(), c, End(c) - old_length + static_cast<uint32_t>(text.size()));
  }
}

void Grid::Row::SetCells(std::span<const TextView> texts) {
  // Trailing empty texts are not stored, so cols ends at the last non-empty text; if every text is
  // empty, the row drops its block.
  size_t last = texts.size();
  while (last > 0 && texts[last - 1].empty()) --last;
  if (last == 0) {
    block.reset();
    capacity = 0;
    cols = 0;
    return;
  }
  uint32_t total = 0;
  for (size_t c = 0; c < last; ++c) total += static_cast<uint32_t>(texts[c].size());
  // The block is sized exactly, with no room to grow, and the offset width follows that total.
  const bool wide = total > kMostNarrowOffset;
  const size_t offset_bytes = last * (wide ? 4 : 2);
  block = std::make_unique<std::byte[]>(offset_bytes + total * sizeof(char16_t));
  char16_t* chars = reinterpret_cast<char16_t*>(block.get() + offset_bytes);
  uint32_t end = 0;
  for (size_t c = 0; c < last; ++c) {
    if (!texts[c].empty()) std::memcpy(chars + end, texts[c].data(), texts[c].size() * sizeof(char16_t));
    end += static_cast<uint32_t>(texts[c].size());
    StoreOffset(block.get(), wide, static_cast<int>(c + 1), end);
  }
  capacity = total;
  cols = static_cast<uint8_t>(last);
}

// Compares addresses with the block up to its capacity; an empty view never counts.
bool Grid::Row::Holds(TextView text) const {
  if (!block || text.empty()) return false;
  const auto at = reinterpret_cast<std::uintptr_t>(text.data());
  const auto first = reinterpret_cast<std::uintptr_t>(block.get());
  return at >= first && at < reinterpret_cast<std::uintptr_t>(Chars() + capacity);
}

Grid::CellColors Grid::Row::ColorsOf(int col) const {
  for (uint8_t i = 0; i < colored_count; ++i)
    if (colored[i].col == col) return colored[i].colors;
  return CellColors();
}

void Grid::Row::SetColors(int col, CellColors colors) {
  // Finds the first entry at or after col, which keeps the array sorted by column.
  uint8_t i = 0;
  while (i < colored_count && colored[i].col < col) ++i;
  const bool present = i < colored_count && colored[i].col == col;
  if (colors.IsDefault()) {
    // A cell back at the defaults keeps nothing.
    if (!present) return;
    std::copy(colored.get() + i + 1, colored.get() + colored_count, colored.get() + i);
    if (--colored_count == 0) {
      colored.reset();
      colored_capacity = 0;
    }
    return;
  }
  if (present) {
    colored[i].colors = colors;
    return;
  }
  if (colored_count == colored_capacity) {
    // The capacity doubles from 1 and is capped at the column count, which also keeps it within
    // uint8_t.
    const uint8_t grown = static_cast<uint8_t>(std::min<int>(kColumns, colored_capacity == 0 ? 1 : colored_capacity * 2));
    auto fresh = std::make_unique<ColoredCell[]>(grown);
    if (colored_count > 0) std::copy(colored.get(), colored.get() + colored_count, fresh.get());
    colored = std::move(fresh);
    colored_capacity = grown;
  }
  std::copy_backward(colored.get() + i, colored.get() + colored_count, colored.get() + colored_count + 1);
  colored[i] = ColoredCell{static_cast<uint8_t>(col), colors};
  ++colored_count;
}

void Grid::Row::ResetColors(int col1, int col2) {
  // Compacts in place, keeping the entries outside col1..col2 in their order; an emptied array is
  // freed.
  uint8_t kept = 0;
  for (uint8_t i = 0; i < colored_count; ++i)
    if (colored[i].col < col1 || colored[i].col > col2) colored[kept++] = colored[i];
  colored_count = kept;
  if (colored_count == 0) {
    colored.reset();
    colored_capacity = 0;
  }
}

void Grid::SetRowCount(int n) {
  // Negative counts become 0. New rows are empty, and the observer hears only of the count, not of
  // cell changes.
  if (n < 0) n = 0;
  int old = RowCount();
  if (n == old) return;
  rows_.resize(static_cast<size_t>(n));
  if (observer_) observer_->RowCountChanged(old, n);
}

void Grid::InsertRows(int row, int count) {
  if (count <= 0) return;
  // The position is clamped into 1..RowCount()+1. Every row from it down has moved, so the rest of
  // the grid is reported as changed.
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
  // The count is cut to the rows that exist. The rows that moved up are reported only when some
  // remain at or after row.
  count = std::min(count, RowCount() - row + 1);
  int old = RowCount();
  rows_.erase(rows_.begin() + (row - 1), rows_.begin() + (row - 1 + count));
  if (observer_) {
    observer_->RowCountChanged(old, RowCount());
    if (row <= RowCount()) Notify(row, 1, RowCount(), kColumns);
  }
}

void Grid::SetRowTexts(int row, std::span<const TextView> texts) {
  if (row < 1 || row > RowCount()) return;
  // Texts past the last column are ignored, and the whole row is reported even when no text
  // changed.
  rows_[static_cast<size_t>(row - 1)].SetCells(texts.first(std::min<size_t>(texts.size(), kColumns)));
  Notify(row, 1, row, kColumns);
}

void Grid::SetText(int row, int col, TextView text) {
  if (!InRange(row, col)) return;
  Row& r = rows_[static_cast<size_t>(row - 1)];
  // A stored column count below col means the cell is empty already.
  if (col > r.cols && text.empty()) return;
  // A cell that holds the text already is left alone: every write moves the
  // row's later texts, and the recognition writes many cells it finds as it
  // leaves them.
  if (GetTextView(row, col) == text) return;
  if (r.Holds(text)) {
    const Text copy(text);  // the row's block moves under the view
    r.SetCell(col, copy);
  } else {
    r.SetCell(col, text);
  }
  Notify(row, col, row, col);
}

double Grid::GetNumber(int row, int col) const { return NumberValue(GetTextView(row, col)); }

int64_t Grid::GetInt(int row, int col) const { return RoundToInt(GetNumber(row, col)); }

void Grid::SetInt(int row, int col, int64_t value) { SetText(row, col, IntText(value)); }

Rgb Grid::GetTextColor(int row, int col) const {
  if (!InRange(row, col)) return colors::kBlack;
  return rows_[static_cast<size_t>(row - 1)].ColorsOf(col).text;
}

Rgb Grid::GetBackColor(int row, int col) const {
  if (!InRange(row, col)) return colors::kWhite;
  return rows_[static_cast<size_t>(row - 1)].ColorsOf(col).back;
}

void Grid::SetTextColor(int row, int col, Rgb color) { SetBlockTextColor({row, col, row, col}, color); }

void Grid::SetBackColor(int row, int col, Rgb color) { SetBlockBackColor({row, col, row, col}, color); }

Block Grid::Clip(const Block& b) const {
  // The result is invalid when the block lies wholly outside the grid; for example, rows 5..8 on a
  // 3-row grid give row1 5 and row2 3.
  Block c{std::max(b.row1, 1), std::max(b.col1, 1), std::min(b.row2, RowCount()), std::min(b.col2, kColumns)};
  return c;
}

void Grid::SetBlockColor(const Block& block, Rgb color, Rgb CellColors::*which) {
  Block b = Clip(block);
  if (!b.IsValid()) return;
  // which picks the text or back member, so one loop serves both colours; its default comes from a
  // default CellColors.
  const Rgb default_color = CellColors().*which;
  bool changed = false;
  for (int r = b.row1; r <= b.row2; ++r) {
    Row& row = rows_[static_cast<size_t>(r - 1)];
    // A row without colours has the default everywhere already.
    if (color == default_color && row.colored_count == 0) continue;
    // This only marks that a row was visited, so the notice may cover cells whose colours stayed
    // the same.
    changed = true;
    for (int c = b.col1; c <= b.col2; ++c) {
      CellColors colors = row.ColorsOf(c);
      colors.*which = color;
      row.SetColors(c, colors);
    }
  }
  if (changed) Notify(b.row1, b.col1, b.row2, b.col2);
}

void Grid::SetBlockTextColor(const Block& block, Rgb color) { SetBlockColor(block, color, &CellColors::text); }

void Grid::SetBlockBackColor(const Block& block, Rgb color) { SetBlockColor(block, color, &CellColors::back); }

void Grid::ClearBlock(const Block& block) {
  Block b = Clip(block);
  if (!b.IsValid()) return;
  for (int r = b.row1; r <= b.row2; ++r) {
    Row& row = rows_[static_cast<size_t>(r - 1)];
    // Cells past row.cols are empty already, and emptying a stored column leaves cols unchanged.
    for (int c = b.col1; c <= b.col2 && c <= row.cols; ++c) row.SetCell(c, TextView());
  }
  Notify(b.row1, b.col1, b.row2, b.col2);
}

void Grid::ResetBlockColors(const Block& block) {
  Block b = Clip(block);
  if (!b.IsValid()) return;
  for (int r = b.row1; r <= b.row2; ++r) rows_[static_cast<size_t>(r - 1)].ResetColors(b.col1, b.col2);
  Notify(b.row1, b.col1, b.row2, b.col2);
}

// read_only_ is indexed by column, with slot 0 unused; columns outside 1..kColumns read as not
// read-only.
bool Grid::IsColumnReadOnly(int col) const { return col >= 1 && col <= kColumns && read_only_[col]; }

void Grid::SetColumnReadOnly(int col, bool read_only) {
  if (col >= 1 && col <= kColumns) read_only_[col] = read_only;
}

bool RowHasContent(const Grid& grid, int row) {
  // Checks columns 1 to 6, skipping half-width and ideographic spaces. Any other character, or a
  // second dot, counts as content: " . " is empty, but ".." or "a" is not.
  for (int c = col::kKind; c <= col::kDetailNo; ++c) {
    // Without its blanks the cell is neither empty nor ".".
    int characters = 0;
    for (char16_t ch : grid.GetTextView(row, c)) {
      if (ch == u' ' || ch == u'\u3000') continue;
      if (ch != u'.' || ++characters > 1) return true;
    }
  }
  return false;
}

}  // namespace dz
