/*
 * Checks that per-cell colours are written as text lines and applied back to a grid, and how a
 * grid file's default path comes from a text file's path. A colour line holds a row number, then
 * one tab-separated column:text:back entry per painted cell in lowercase hex; black-on-white cells
 * and rows are left out.
 */
#include "grid/grid_colors.h"
#include "grid/grid_file.h"

#include <gtest/gtest.h>

namespace dz {
namespace {

TEST(GridColors, RoundTripKeepsEveryPaintedCell) {
  Grid grid;
  grid.SetRowCount(3);
  grid.SetBackColor(1, 1, colors::kYellow);
  grid.SetTextColor(3, Grid::kColumns, colors::kRed);
  grid.SetTextColor(3, 2, colors::kBlue);
  grid.SetBackColor(3, 2, MakeRgb(0x12, 0x34, 0x56));
  const std::string data = FormatGridColors(grid);
  EXPECT_EQ(data.find("2\t"), std::string::npos);  // a row in default colours writes nothing
  // Row 3 lists its cells in column order: column 2 with both colours it was given, column 32 with
  // red text on the default white back.
  EXPECT_EQ(data, "1\t1:000000:ffff00\n3\t2:0000ff:123456\t32:ff0000:ffffff\n");

  Grid copy;
  copy.SetRowCount(3);
  ApplyGridColors(data, copy);
  for (int r = 1; r <= 3; ++r) {
    for (int c = 1; c <= Grid::kColumns; ++c) {
      EXPECT_EQ(copy.GetTextColor(r, c), grid.GetTextColor(r, c)) << r << "," << c;
      EXPECT_EQ(copy.GetBackColor(r, c), grid.GetBackColor(r, c)) << r << "," << c;
    }
  }
}

TEST(GridColors, DamagedLinesAndCellsAreSkipped) {
  Grid grid;
  grid.SetRowCount(2);
  // Only the CR LF line yields a cell; the others lack a row number, fall outside the grid, are
  // cut off, or hold cells out of range or with malformed parts, so row 1 stays black.
  ApplyGridColors(
      "x\t1:ff0000:ffffff\n"         // no row number
      "9\t1:ff0000:ffffff\n"         // row outside the grid
      "1\t0:ff0000:ffffff\t33:ff0000:ffffff\t2:zz:ffffff\t3:ff0000\t4:1:2:3\n"
      "2\t5:0000ff:ffff00\r\n"       // a good cell, line ended by CR LF
      "1",                           // cut off
      grid);
  for (int c = 1; c <= Grid::kColumns; ++c) EXPECT_EQ(grid.GetTextColor(1, c), colors::kBlack) << c;
  EXPECT_EQ(grid.GetTextColor(2, 5), colors::kBlue);
  EXPECT_EQ(grid.GetBackColor(2, 5), colors::kYellow);
}

TEST(GridFile, DefaultPathReplacesTheTextFilesExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/w/doc.txt", "/w/doc.dzgrid"},
      {"/w/v1.2/doc", "/w/v1.2/doc.dzgrid"},  // a dot of a folder is no extension
      {"c:\\a.b\\doc.TXT", "c:\\a.b\\doc.dzgrid"},
      {"/w/.hidden", "/w/.hidden.dzgrid"},
      {"doc.txt", "doc.dzgrid"},
  };
  // The extension after the last dot of the file name, in any case, gives way to ".dzgrid"; a
  // leading dot of the name counts as no extension.
  for (const auto& [text, grid] : cases) EXPECT_EQ(DefaultGridPath(text), grid) << text;
}

}  // namespace
}  // namespace dz
