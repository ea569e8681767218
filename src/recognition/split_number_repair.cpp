/*
 * Repairs numbers that were split over two rows or two cells, in two sweeps over the rows from 1
 * on. The first sweep lifts a number from the row below into the empty quantity cell of a named
 * row. The second joins a quantity with the number to its right and rewrites "単…号" references in
 * the remarks.
 */
#include "recognition/split_number_repair.h"

#include "text/numbers.h"

namespace dz {

namespace {

// A cell that holds a number, zero included.
bool IsNumberCell(const Text& text) {
  Text t = Trim(text);
  // Zero counts as a number only when written "0" or "0.".
  return NumberValue(text) != 0 || t == u"0." || t == u"0";
}

}  // namespace

void RepairSplitNumbers(Grid& grid, int name_pos, int quantity_pos, int remarks_pos) {
  const int rows = grid.RowCount();
  const int name_col = 10 + name_pos, qty_col = 10 + quantity_pos, remarks_col = 10 + remarks_pos;
  // A position below 1 means the sheet has no such column: nothing to repair there.
  if (name_pos >= 1 && quantity_pos >= 1) {
    for (int r = 1; r < rows; ++r) {
      if (!IsBlank(grid.GetText(r, name_col)) && IsBlank(grid.GetText(r + 1, name_col)) &&
          IsNumberCell(grid.GetText(r + 1, qty_col)) && IsBlank(grid.GetText(r, qty_col))) {
        grid.SetText(r, qty_col, grid.GetText(r + 1, qty_col));
        grid.SetText(r + 1, qty_col, Text());
        // Skips the row just emptied so it is not taken as the next candidate.
        ++r;
      }
    }
  }
  for (int r = 1; r < rows; ++r) {
    if (quantity_pos >= 1 && grid.GetNumber(r, qty_col + 1) != 0 && IsNumberCell(grid.GetText(r, qty_col))) {
      Text x = Trim(grid.GetText(r, qty_col));
      const Text& y = grid.GetText(r, qty_col + 1);
      // For example, "12" with "5", or "12." with "5", both become "12.5".
      grid.SetText(r, qty_col, EndsWith(x, u".") ? x + y : x + u"." + y);
      grid.SetText(r, qty_col + 1, Text());
    }
    if (remarks_pos >= 1) {
      Text t = Trim(grid.GetText(r, remarks_col));
      const size_t p = t.find(u'単');
      const size_t q = p != kNotFound ? t.find(u'号', p + 1) : kNotFound;
      if (q != kNotFound) {
        const TextView number = TextView(t).substr(p + 1, q - p - 1);
        // For example, "A単3号x" becomes "A明第3号". Any text after 号 is dropped.
        if (NumberValue(number) > 0) grid.SetText(r, remarks_col, t.substr(0, p) + u"明第" + Text(number) + u"号");
      }
    }
  }
}

}  // namespace dz
