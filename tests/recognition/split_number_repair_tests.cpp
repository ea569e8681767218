/*
 * Calls RepairSplitNumbers on grids built from rows of field texts and checks the field cells
 * afterwards. A quantity split over two rows or two cells is joined into the quantity column, and
 * a remark "単14号" is rewritten while "単x号" is not.
 */
#include <gtest/gtest.h>

#include <vector>

#include "recognition/split_number_repair.h"

namespace dz {
namespace {

// rows[r][k] goes to row r+1, field k+1, since grid rows and fields count from 1.
Grid SheetRows(std::vector<std::vector<Text>> rows) {
  Grid grid;
  grid.SetRowCount(static_cast<int>(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t k = 0; k < rows[r].size(); ++k) grid.SetText(static_cast<int>(r + 1), col::Field(static_cast<int>(k + 1)), rows[r][k]);
  return grid;
}

TEST(RepairSplitNumbers, JoinsQuantitiesSplitOverRowsAndCells) {
  // Name position 1, quantity 3, remarks 7.
  Grid grid = SheetRows({
      {u"ｾﾒﾝﾄ", u"", u"", u"t"},
      {u"", u"", u"12.5"},
      {u"塗装工", u"", u"2.", u"8", u"人"},
      {u"運転", u"", u"1", u"5", u"日", u"", u"単14号"},
      {u"溶接", u"", u"3", u"", u"人", u"", u"単x号"},
  });
  // Row 2's "12.5" moves up into row 1's empty quantity. "2." and "8" join as "2.8", and "1" and
  // "5" as "1.5".
  RepairSplitNumbers(grid, 1, 3, 7);
  EXPECT_EQ(grid.GetText(1, col::Field(3)), u"12.5");
  EXPECT_EQ(grid.GetText(2, col::Field(3)), u"");
  EXPECT_EQ(grid.GetText(3, col::Field(3)), u"2.8");
  EXPECT_EQ(grid.GetText(3, col::Field(4)), u"");
  EXPECT_EQ(grid.GetText(4, col::Field(3)), u"1.5");
  EXPECT_EQ(grid.GetText(4, col::Field(7)), u"明第14号");
  EXPECT_EQ(grid.GetText(5, col::Field(7)), u"単x号");
  // No quantity column: nothing is taken for a quantity.
  Grid other = SheetRows({{u"a", u"1"}, {u"", u"2"}});
  // With quantity position 0, row 2's "2" is not moved.
  RepairSplitNumbers(other, 1, 0, 0);
  EXPECT_EQ(other.GetText(2, col::Field(2)), u"2");
}

}  // namespace
}  // namespace dz
