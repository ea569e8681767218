/*
 * Changes grid cells through Write, which records each real change as old and new text in a
 * GridEdit. GridDifference instead builds an edit by comparing two grid snapshots, including
 * colours and row counts. Blocks are copied and pasted as tab-separated lines whose cells are
 * quoted when needed. EditHistory keeps undo and redo stacks of these edits and numbers every
 * recorded state, so CurrentState can tell whether the grid has moved away from an earlier state.
 */
#include "editing/grid_editing.h"

#include <algorithm>
#include <array>
#include <utility>

#include "grid/row_kinds.h"
#include "text/numbers.h"

namespace dz {

namespace {

const std::array<const char16_t*, 10> kLeadingHeaders = {u"No",   u"種別1", u"種別2", u"数量", u"単位",
                                                          u"Ｎｏ", u"mode",  u"SP",    u"ｺｰﾄﾞ", u"項数"};

const Text kLumpSumUnit = u"式";
const Text kOne = u"1";
const Text kDirectCostTotal = u"直接工事費計";
const Text kContractCost = u"請負工事費";
const Text kTotal = u"計";

// Column 0 lies outside this range, so the row-number column is never written.
bool InGrid(const Grid& grid, int row, int col) {
  return row >= 1 && row <= grid.RowCount() && col >= 1 && col <= Grid::kColumns;
}

// Writes a cell and notes the change in `edit` when the text differs.
void Write(Grid& grid, GridEdit& edit, int row, int col, Text text) {
  if (!InGrid(grid, row, col)) return;
  // The old text is copied into the change before SetText, because the reference points at the
  // grid's own storage.
  const Text& old = grid.GetText(row, col);
  if (old == text) return;
  edit.changes.push_back({row, col, old, text});
  grid.SetText(row, col, std::move(text));
}

bool NeedsQuotes(const Text& cell) {
  // A quote elsewhere in a cell is written bare, since the parser treats a quote as opening a
  // quoted cell only at a cell's start. For example, a"b stays a"b, while "x becomes """x".
  if (!cell.empty() && cell.front() == u'"') return true;
  for (char16_t ch : cell)
    if (ch == u'\t' || ch == u'\r' || ch == u'\n') return true;
  return false;
}

void AppendCell(Text& out, const Text& cell) {
  if (!NeedsQuotes(cell)) {
    out += cell;
    return;
  }
  out += u'"';
  for (char16_t ch : cell) {
    if (ch == u'"') out += u'"';
    out += ch;
  }
  out += u'"';
}

void ApplyCodeRule(Grid& grid, GridEdit& edit, int row) {
  const Text code = Trim(grid.GetText(row, col::kCode));
  const int f1 = col::Field(1), f2 = col::Field(2), f3 = col::Field(3);
  // A heading row gets its lump-sum unit and quantity only when its first field holds text.
  if (IsHeadingKind(TextView(code))) {
    // The row is marked as a breakdown heading: it needs a lump-sum unit and
    // quantity, which a following row that holds nothing else gives up.
    if (grid.GetText(row, f1).empty()) return;
    if (grid.GetText(row, f2).empty()) Write(grid, edit, row, f2, kLumpSumUnit);
    if (grid.GetText(row, f3).empty()) Write(grid, edit, row, f3, kOne);
    int next = row + 1;
    // A following row that shows only the same lump-sum pair, with an empty first field, is
    // cleared.
    if (grid.GetText(next, f1).empty() && grid.GetText(next, f2) == kLumpSumUnit && grid.GetText(next, f3) == kOne) {
      Write(grid, edit, next, f3, Text());
      Write(grid, edit, next, f2, Text());
    }
  } else if (code.empty()) {
    // The mark was removed: take away what the marks filled in.
    if (grid.GetText(row, f2) == kLumpSumUnit) Write(grid, edit, row, f2, Text());
    if (grid.GetText(row, f3) == kOne) Write(grid, edit, row, f3, Text());
    // Leaves alone any label the user typed, and clears only the exact texts that the row kinds
    // fill in.
    const Text& first = grid.GetText(row, f1);
    if (first == kDirectCostTotal || first == kContractCost || first == kTotal) Write(grid, edit, row, f1, Text());
  } else if (IsRowKind(code, RowKind::kDirectCostTotal)) {
    if (grid.GetText(row, f1).empty()) Write(grid, edit, row, f1, kDirectCostTotal);
  } else if (IsRowKind(code, RowKind::kContractCost)) {
    if (grid.GetText(row, f1).empty()) Write(grid, edit, row, f1, kContractCost);
  } else if (IsRowKind(code, RowKind::kSheetTotal)) {
    if (grid.GetText(row, f1).empty()) Write(grid, edit, row, f1, kTotal);
  }
}

// Sets the row count to `rows` (when it is one) around writing the cells:
// raised before them, lowered after them.
template <typename WriteCells>
void WithRowCount(Grid& grid, int rows, WriteCells write_cells) {
  // Rows are added before the cells are written and removed after, so every cell being written
  // still exists at that moment. A negative count leaves the row count alone.
  if (rows >= 0 && rows > grid.RowCount()) grid.SetRowCount(rows);
  write_cells();
  if (rows >= 0 && rows < grid.RowCount()) grid.SetRowCount(rows);
}

void SetColors(Grid& grid, int row, int col, Rgb text, Rgb back) {
  grid.SetTextColor(row, col, text);
  grid.SetBackColor(row, col, back);
}

}  // namespace

Text ColumnHeader(int col) {
  if (col >= 1 && col <= 10) return kLeadingHeaders[static_cast<size_t>(col - 1)];
  // Field columns are numbered from 1 after the ten leading headers. For example, column 15 gives
  // "5".
  if (col >= col::kFirstField && col <= col::kLastField) return IntText(col - 10);
  return Text();
}

void GridEdit::Append(GridEdit later) {
  // An empty list takes the later changes by moving them instead of copying.
  if (changes.empty()) {
    changes = std::move(later.changes);
    return;
  }
  changes.insert(changes.end(), std::make_move_iterator(later.changes.begin()),
                 std::make_move_iterator(later.changes.end()));
}

GridEdit GridDifference(const Grid& before, const Grid& after) {
  GridEdit edit;
  // Compares up to the longer grid, so rows that exist in only one of the two grids still yield
  // changes.
  const int rows = std::max(before.RowCount(), after.RowCount());
  for (int r = 1; r <= rows; ++r) {
    for (int c = 1; c <= Grid::kColumns; ++c) {
      const TextView old_text = before.GetTextView(r, c);
      const TextView new_text = after.GetTextView(r, c);
      if (old_text != new_text) edit.changes.push_back({r, c, Text(old_text), Text(new_text)});
    }
    // Colours are compared only for rows where either grid holds colours.
    if (!before.HasColors(r) && !after.HasColors(r)) continue;
    for (int c = 1; c <= Grid::kColumns; ++c) {
      const ColorChange change{r, c, before.GetTextColor(r, c), before.GetBackColor(r, c),
                               after.GetTextColor(r, c),  after.GetBackColor(r, c)};
      if (change.old_text != change.new_text || change.old_back != change.new_back) {
        edit.color_changes.push_back(change);
      }
    }
  }
  // The row counts stay at their defaults unless they differ, so Undo and Redo then leave the row
  // count alone.
  if (before.RowCount() != after.RowCount()) {
    edit.rows_before = before.RowCount();
    edit.rows_after = after.RowCount();
  }
  return edit;
}

GridEdit SetCellText(Grid& grid, int row, int col, Text text) {
  GridEdit edit;
  Write(grid, edit, row, col, std::move(text));
  return edit;
}

GridEdit ApplyEnterKey(Grid& grid, CellPos active) {
  GridEdit edit;
  if (!InGrid(grid, active.row, active.col)) return edit;
  Write(grid, edit, active.row, active.col, Trim(grid.GetText(active.row, active.col)));
  // The code rule runs only after the code cell has been trimmed.
  if (active.col == col::kCode) ApplyCodeRule(grid, edit, active.row);
  return edit;
}

GridEdit RaiseLevels(Grid& grid) {
  GridEdit edit;
  for (int r = 1; r <= grid.RowCount(); ++r) {
    const Text& kind = grid.GetText(r, col::kKind);
    // Levels are raised only above the first direct-cost total or contract-cost row. Each row
    // moves up one level per call.
    if (IsRowKind(kind, RowKind::kDirectCostTotal) || IsRowKind(kind, RowKind::kContractCost)) break;
    if (IsRowKind(kind, RowKind::kHeading2)) {
      Write(grid, edit, r, col::kKind, RowKindCell(RowKind::kHeading1));
    } else if (IsRowKind(kind, RowKind::kHeading3)) {
      Write(grid, edit, r, col::kKind, RowKindCell(RowKind::kHeading2));
    }
  }
  return edit;
}

Text BlockText(const Grid& grid, const Block& block) {
  Text out;
  if (!block.IsValid()) return out;
  for (int r = block.row1; r <= block.row2; ++r) {
    for (int c = block.col1; c <= block.col2; ++c) {
      if (c > block.col1) out += u'\t';
      AppendCell(out, grid.GetText(r, c));
    }
    // Every row ends with CRLF, including the last one.
    out += u"\r\n";
  }
  return out;
}

CutResult CutBlock(Grid& grid, const Block& block) {
  CutResult result;
  if (!block.IsValid()) return result;
  // The copied text includes read-only columns, but only writable cells inside the grid are
  // cleared.
  result.clipboard = BlockText(grid, block);
  for (int r = block.row1; r <= block.row2 && r <= grid.RowCount(); ++r) {
    for (int c = block.col1; c <= block.col2 && c <= Grid::kColumns; ++c) {
      if (grid.IsColumnReadOnly(c)) continue;
      Write(grid, result.edit, r, c, Text());
    }
  }
  return result;
}

std::vector<std::vector<Text>> ParseClipboardText(TextView text) {
  std::vector<std::vector<Text>> rows;
  std::vector<Text> row;
  Text cell;
  size_t i = 0;
  const size_t n = text.size();
  bool row_open = false;  // something of the current row was read
  while (i < n) {
    char16_t ch = text[i];
    // A quote starts a quoted cell only at the cell's start. For example, "a""b"c gives the cell
    // a"bc.
    if (ch == u'"' && cell.empty()) {
      // A quoted cell: up to the quote that is not doubled; anything after it
      // up to the next tab or line end still belongs to the cell.
      ++i;
      while (i < n) {
        if (text[i] == u'"') {
          if (i + 1 < n && text[i + 1] == u'"') {
            cell += u'"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        cell += text[i++];
      }
      row_open = true;
      continue;
    }
    if (ch == u'\t') {
      row.push_back(std::move(cell));
      cell.clear();
      row_open = true;
      ++i;
    } else if (ch == u'\r' || ch == u'\n') {
      row.push_back(std::move(cell));
      cell.clear();
      rows.push_back(std::move(row));
      row.clear();
      row_open = false;
      // CRLF counts as one line end, while a lone CR or LF each end a row.
      i += (ch == u'\r' && i + 1 < n && text[i + 1] == u'\n') ? 2 : 1;
    } else {
      cell += ch;
      row_open = true;
      ++i;
    }
  }
  // Text without a final line end still yields its last row, and trailing CRLF adds no empty row.
  // Empty text gives no rows.
  if (row_open) {
    row.push_back(std::move(cell));
    rows.push_back(std::move(row));
  }
  return rows;
}

GridEdit PasteText(Grid& grid, const Block& block, TextView clipboard) {
  GridEdit edit;
  if (!block.IsValid()) return edit;
  std::vector<std::vector<Text>> rows = ParseClipboardText(clipboard);
  for (size_t i = 0; i < rows.size(); ++i) {
    int r = block.row1 + static_cast<int>(i);
    // Paste writes from the block's top-left corner for the full clipboard size, and rows beyond
    // the grid are dropped rather than added.
    if (r > grid.RowCount()) break;
    for (size_t j = 0; j < rows[i].size(); ++j) {
      int c = block.col1 + static_cast<int>(j);
      if (c > Grid::kColumns) break;
      // A read-only column keeps its place, so the cells after it still land in their own columns.
      if (grid.IsColumnReadOnly(c)) continue;
      Write(grid, edit, r, c, std::move(rows[i][j]));
    }
  }
  return edit;
}

void EditHistory::Record(GridEdit edit) {
  // An empty edit leaves the redo stack intact.
  if (edit.Empty()) return;
  redo_.clear();
  undo_.push_back({std::move(edit), next_state_++});
  while (limit_ > 0 && undo_.size() > limit_) {
    // Undoing every edit that is left now ends at the state after this one.
    base_state_ = undo_.front().state;
    undo_.pop_front();
  }
}

const GridEdit* EditHistory::Undo(Grid& grid) {
  if (undo_.empty()) return nullptr;
  redo_.push_back(std::move(undo_.back()));
  undo_.pop_back();
  const GridEdit& edit = redo_.back().edit;
  WithRowCount(grid, edit.rows_before, [&] {
    // Changes are undone newest first, so a cell changed twice within one edit ends at its first
    // old text.
    for (auto it = edit.changes.rbegin(); it != edit.changes.rend(); ++it) grid.SetText(it->row, it->col, it->old_text);
    for (auto it = edit.color_changes.rbegin(); it != edit.color_changes.rend(); ++it) {
      SetColors(grid, it->row, it->col, it->old_text, it->old_back);
    }
  });
  return &edit;
}

const GridEdit* EditHistory::Redo(Grid& grid) {
  if (redo_.empty()) return nullptr;
  undo_.push_back(std::move(redo_.back()));
  redo_.pop_back();
  const GridEdit& edit = undo_.back().edit;
  WithRowCount(grid, edit.rows_after, [&] {
    // Redo applies the changes in recorded order, so a cell changed twice ends at its last new
    // text.
    for (const CellChange& change : edit.changes) grid.SetText(change.row, change.col, change.new_text);
    for (const ColorChange& change : edit.color_changes) {
      SetColors(grid, change.row, change.col, change.new_text, change.new_back);
    }
  });
  return &edit;
}

void EditHistory::Clear() {
  undo_.clear();
  redo_.clear();
  // Uses a fresh number, so the cleared history matches no state recorded earlier.
  base_state_ = next_state_++;
}

uint64_t EditHistory::CurrentState() const { return undo_.empty() ? base_state_ : undo_.back().state; }

}  // namespace dz
