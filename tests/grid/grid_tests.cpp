/*
 * Exercises the grid model of 32 columns and the grid file written from it. Simple cases pin down
 * out-of-range writes, row counts, numbers, block colours and row insertion. Two randomized runs
 * check every cell after each step against a plain array model. The file cases cover header
 * fields, escapes, the page map, a reload that swaps rows but keeps the view, and errors that name
 * the line and leave the grid unchanged.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "common/succeeded.h"
#include "common/result_rows.h"
#include "grid/grid.h"
#include "grid/grid_file.h"

namespace dz {
namespace {

// Writes past the last row or past column 32 are dropped. Shrinking the row count discards the
// texts of the cut rows, so growing again brings back empty cells, not the old ones.
TEST(Grid, RowCountKeepsOrDropsRows) {
  Grid g;
  EXPECT_EQ(g.RowCount(), 0);
  EXPECT_EQ(g.GetText(1, 1), u"");
  g.SetRowCount(3);
  g.SetText(2, 11, u"a");
  g.SetText(3, 32, u"z");
  g.SetText(4, 1, u"ignored");  // past the last row
  g.SetText(1, 33, u"ignored");
  EXPECT_EQ(g.GetText(2, 11), u"a");
  EXPECT_EQ(g.GetText(2, 12), u"");
  g.SetRowCount(2);
  g.SetRowCount(3);
  EXPECT_EQ(g.GetText(3, 32), u"");
  EXPECT_EQ(g.GetText(2, 11), u"a");
}

TEST(Grid, NumbersColoursAndBlocks) {
  Grid g;
  g.SetRowCount(2);
  // An empty cell reads as 0 through GetInt.
  g.SetText(1, 7, u"");
  EXPECT_EQ(g.GetInt(1, 7), 0);
  g.SetInt(1, 10, 22);
  EXPECT_EQ(g.GetText(1, 10), u"22");
  g.SetText(2, 4, u"12.5");
  EXPECT_DOUBLE_EQ(g.GetNumber(2, 4), 12.5);

  EXPECT_EQ(g.GetBackColor(1, 1), colors::kWhite);
  // A block is {row1, col1, row2, col2}, both ends inclusive: rows 1 to 2 and columns 1 to 7 here,
  // so (2,7) is painted and (2,8) keeps white.
  g.SetBlockBackColor({1, 1, 2, 7}, MakeRgb(200, 200, 250));
  g.SetTextColor(2, 4, colors::kRed);
  EXPECT_EQ(g.GetBackColor(2, 7), MakeRgb(200, 200, 250));
  EXPECT_EQ(g.GetBackColor(2, 8), colors::kWhite);
  EXPECT_EQ(g.GetTextColor(2, 4), colors::kRed);
  // ClearBlock empties texts but keeps colours; only ResetBlockColors brings back black on white.
  g.ClearBlock({2, 1, 2, 32});
  EXPECT_EQ(g.GetText(2, 4), u"");
  EXPECT_EQ(g.GetTextColor(2, 4), colors::kRed);
  g.ResetBlockColors({1, 1, 2, 32});
  EXPECT_EQ(g.GetTextColor(2, 4), colors::kBlack);
  EXPECT_EQ(g.GetBackColor(1, 1), colors::kWhite);
}

// A repeatable pseudo-random draw below n.
struct Draw {
  uint32_t seed;
  // Each call advances the seed, so a fixed starting seed gives the same sequence on every run and
  // a failing step can be replayed. The upper 16 bits are used because the low bits of this
  // recurrence repeat with short periods; the modulo maps them into 0 to n-1.
  uint32_t operator()(uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  }
};

// A row keeps its cells back to back in one block: every write, in any order,
// growing, shrinking or emptying a cell, must leave the other cells as they were.
TEST(Grid, CellsKeepTheirTextsWhateverTheWriteOrder) {
  Grid g;
  g.SetRowCount(2);
  // Index 0 stays unused so that model[c] matches column c.
  Text model[Grid::kColumns + 1];
  Draw next{12345};
  for (int step = 0; step < 3000; ++step) {
    const int col = 1 + static_cast<int>(next(Grid::kColumns));
    // Mostly short texts, now and then empty or long.
    const uint32_t kind = next(10);
    // Kind 0, one draw in ten, gives an empty text; kind 1 gives 200 to 499 characters; the rest
    // give 0 to 11.
    size_t length = kind == 0 ? 0 : kind == 1 ? 200 + next(300) : next(12);
    // Steps 299, 799, 1299 and so on force a 70000-character text; later writes shrink the row
    // back below that size.
    if (step % 500 == 299) length = 70000;  // a row of more than 65535 characters, then back below
    Text text;
    // Characters come from 80 consecutive code points starting at u'ぁ', each a single UTF-16 unit.
    for (size_t i = 0; i < length; ++i) text += static_cast<char16_t>(u'ぁ' + next(80));
    if (step % 7 == 3) {
      // A cell written from a view of another cell of the same row.
      const int from = 1 + static_cast<int>(next(Grid::kColumns));
      // The view points into the very row being rewritten, and `from` may equal `col`. SetText
      // must therefore read its input before moving that row's storage.
      g.SetText(1, col, g.GetTextView(1, from));
      model[col] = model[from];
    } else {
      g.SetText(1, col, text);
      model[col] = text;
    }
    // At steps 0, 100, 200 and so on, the model is also written as a whole row into a fresh grid,
    // and copying is checked.
    if (step % 100 == 0) {
      // A row written whole holds the same texts.
      TextView views[Grid::kColumns];
      for (int c = 1; c <= Grid::kColumns; ++c) views[c - 1] = model[c];
      Grid whole;
      whole.SetRowCount(1);
      // SetRowTexts takes 32 views, with index c-1 holding column c.
      whole.SetRowTexts(1, views);
      for (int c = 1; c <= Grid::kColumns; ++c) ASSERT_EQ(whole.GetTextView(1, c), model[c]) << "step " << step;
      Grid copy = g;  // a copy owns its own texts
      // Changing the original after the copy must not reach the copy. The next line restores the
      // cell so the model stays right.
      g.SetText(1, col, u"changed");
      ASSERT_EQ(copy.GetText(1, col), model[col]);
      g.SetText(1, col, model[col]);
    }
    for (int c = 1; c <= Grid::kColumns; ++c) ASSERT_EQ(g.GetText(1, c), model[c]) << "step " << step << " col " << c;
  }
  EXPECT_EQ(g.GetText(2, 1), u"");
  // Only columns 5 to 20 of row 1 are emptied; columns 1 to 4 and 21 to 32 keep their model texts.
  g.ClearBlock({1, 5, 1, 20});
  for (int c = 1; c <= Grid::kColumns; ++c) EXPECT_EQ(g.GetText(1, c), c >= 5 && c <= 20 ? Text() : model[c]);
}

// Only the cells whose colours differ from black on white keep them: setting,
// overwriting, resetting and copying must leave every other cell as it was.
TEST(Grid, CellColoursFollowEveryWrite) {
  Grid g;
  g.SetRowCount(1);
  Rgb text[Grid::kColumns + 1], back[Grid::kColumns + 1];
  std::fill(std::begin(text), std::end(text), colors::kBlack);
  std::fill(std::begin(back), std::end(back), colors::kWhite);
  const Rgb palette[] = {colors::kBlack, colors::kWhite, colors::kRed, colors::kBlue, colors::kYellow};
  Draw next{777};
  for (int step = 0; step < 3000; ++step) {
    const int c1 = 1 + static_cast<int>(next(Grid::kColumns));
    // Three draws in four give a single column. Otherwise the block reaches up to 31 columns
    // further, capped at column 32.
    const int c2 = std::min(Grid::kColumns, c1 + static_cast<int>(next(4) == 0 ? next(32) : 0));
    const Rgb color = palette[next(5)];
    // Draws 0 and 1 set text colour, 2 and 3 set back colour, and 4 resets both.
    switch (next(5)) {
      case 0: case 1:
        g.SetBlockTextColor({1, c1, 1, c2}, color);
        for (int c = c1; c <= c2; ++c) text[c] = color;
        break;
      case 2: case 3:
        g.SetBlockBackColor({1, c1, 1, c2}, color);
        for (int c = c1; c <= c2; ++c) back[c] = color;
        break;
      default:
        g.ResetBlockColors({1, c1, 1, c2});
        for (int c = c1; c <= c2; ++c) text[c] = colors::kBlack, back[c] = colors::kWhite;
    }
    // The copy is taken after every write, so each colour state must also survive copying.
    const Grid copy = g;
    for (int c = 1; c <= Grid::kColumns; ++c) {
      ASSERT_EQ(g.GetTextColor(1, c), text[c]) << "step " << step << " col " << c;
      ASSERT_EQ(g.GetBackColor(1, c), back[c]) << "step " << step << " col " << c;
      ASSERT_EQ(copy.GetTextColor(1, c), text[c]);
      ASSERT_EQ(copy.GetBackColor(1, c), back[c]);
    }
  }
}

TEST(Grid, InsertAndRemoveRows) {
  Grid g;
  g.SetRowCount(3);
  for (int r = 1; r <= 3; ++r) g.SetInt(r, 1, r);
  // Two empty rows go in before row 2: rows 1,2,3 become 1,-,-,2,3, so the "2" moves to row 4.
  g.InsertRows(2, 2);
  EXPECT_EQ(g.RowCount(), 5);
  EXPECT_EQ(g.GetText(4, 1), u"2");
  // Rows 1 to 3 go, leaving the rows that held "2" and "3".
  g.RemoveRows(1, 3);
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.GetText(1, 1), u"2");
}

TEST(Grid, RowContentIgnoresBlanksAndDots) {
  Grid grid;
  // Each result fills one row in order. Blanks, a single ASCII dot and an ideographic space count
  // as empty, while "0" and "式" count as content.
  FillResultColumns(grid, {{.name = " . "}, {.kikaku = "　"}, {.detail = "0"}, {.kind = "."}, {.unit = "式"}, {.kind = ". ．"}, {.quantity = "．"}});
  EXPECT_FALSE(RowHasContent(grid, 1));
  EXPECT_FALSE(RowHasContent(grid, 2));
  EXPECT_TRUE(RowHasContent(grid, 3));
  EXPECT_FALSE(RowHasContent(grid, 4));
  EXPECT_TRUE(RowHasContent(grid, 5));
  EXPECT_TRUE(RowHasContent(grid, 6));   // two dots
  EXPECT_TRUE(RowHasContent(grid, 7));   // a full-width dot is no dot
  grid.SetText(1, col::kReadingStage, u"4");  // column 7 does not count
  // Text in the sheet-title column is left out of the check as well.
  grid.SetText(1, col::kSheetTitle, u"x");
  EXPECT_FALSE(RowHasContent(grid, 1));
}

TEST(GridFile, RoundTripWithEscapes) {
  Grid g;
  g.SetRowCount(3);
  g.SetText(1, 1, u"-999");
  // Tab, backslash, newline and carriage return must be escaped so the cell stays inside its own
  // field and line.
  g.SetText(1, 2, u"工事\t名\\x\n\r");
  g.SetText(2, 11, u"𠮷野家 A-1 ｱｽﾌｧﾙﾄ");  // a surrogate pair, ASCII and half-width kana in one cell
  g.SetText(3, 32, u"last");
  GridFileContent content;
  // The header writes kWaterWorks as mode=2 and booleans as 1 or 0, and it doubles each backslash
  // of the pdf path.
  content.header = {DocumentMode::kWaterWorks, 120, true, true, u"c:\\d\\a.pdf", {}};
  content.separate_flags = {0, 0, 1, 2};
  std::string text = FormatGridFile(g, content);
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "# dizidoviz grid\tmode=2\tloaded_lines=120\tseparate_works=1\tlettered=1\tpdf=c:\\\\d\\\\a.pdf");

  Grid back;
  GridFileContent back_content;
  ASSERT_TRUE(testing::Succeeded(ParseGridFile(text, back, back_content)));
  ASSERT_EQ(back.RowCount(), 3);
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 32; ++c) EXPECT_EQ(back.GetText(r, c), g.GetText(r, c));
  EXPECT_EQ(back_content.separate_flags, content.separate_flags);
  EXPECT_EQ(back_content.header.pdf, content.header.pdf);
  EXPECT_EQ(back_content.header.mode, DocumentMode::kWaterWorks);
  EXPECT_TRUE(back_content.header.lettered);
}

TEST(GridFile, PageMapInTheHeader) {
  // A row line is 32 tabs and then one more field, 33 fields in all.
  std::string row(32, '\t');
  Grid g;
  g.SetRowCount(3);
  GridFileContent content;
  // The list gives the first row of each page: page 1 starts at row 1, pages 2 and 3 both at row
  // 2, and page 4 at row 3.
  content.header.pages = PageMap({1, 2, 2, 3});  // page 3 has no row of its own
  std::string text = FormatGridFile(g, content);
  EXPECT_NE(text.substr(0, text.find('\n')).find("\tpages=1,2,2,3"), std::string::npos);

  GridFileContent back;
  ASSERT_TRUE(testing::Succeeded(ParseGridFile(text, g, back)));
  EXPECT_EQ(back.header.pages, content.header.pages);
  EXPECT_EQ(back.header.pages.PageOfRow(1), 1);
  // Row 2 belongs to the last page that starts at or before it, so page 3 wins over page 2.
  EXPECT_EQ(back.header.pages.PageOfRow(2), 3);
  EXPECT_EQ(back.header.pages.PageOfRow(9), 4);  // a row appended after the load stays on the last page
  EXPECT_EQ(back.header.pages.FirstRowOfPage(4), 3);
  // There is no page 5, so its first row reads as 0.
  EXPECT_EQ(back.header.pages.FirstRowOfPage(5), 0);

  // A grid without a map writes no value; a file written before the map was kept reads as having none.
  EXPECT_EQ(FormatGridFile(g, GridFileContent()).find("pages="), std::string::npos);
  // The header has no pages key, followed by one row line of empty cells ending in the field "0".
  std::string older = "# dizidoviz grid\tmode=0\tloaded_lines=1\tseparate_works=0\tlettered=0\tpdf=a.pdf\n" + row + "0\n";
  ASSERT_TRUE(testing::Succeeded(ParseGridFile(older, g, back)));
  EXPECT_TRUE(back.header.pages.Empty());
  // An empty map gives page 0 for any row.
  EXPECT_EQ(back.header.pages.PageOfRow(1), 0);
  EXPECT_EQ(g.RowCount(), 1);
}

// Reading a grid file replaces the rows but keeps what belongs to the view:
// the observer (told once), the read-only columns, the active cell.
TEST(GridFile, ReadingReplacesRowsAndKeepsTheView) {
  // Records each notification so the test can check how many the reload sends.
  struct Recorder : GridObserver {
    void CellsChanged(int row1, int col1, int row2, int col2) override { cells.push_back({row1, col1, row2, col2}); }
    void RowCountChanged(int old_count, int new_count) override { counts.push_back({old_count, new_count}); }
    std::vector<Block> cells;
    std::vector<std::pair<int, int>> counts;
  } recorder;
  Grid source;
  source.SetRowCount(2);
  source.SetText(2, 11, u"new");
  const std::string text = FormatGridFile(source, GridFileContent());

  Grid g;
  g.SetRowCount(5);
  g.SetText(1, 11, u"old");
  g.SetBackColor(1, 11, colors::kYellow);
  g.SetColumnReadOnly(col::kReadingStage, true);
  // The active cell lies beyond the 2 rows the file brings, yet it is kept as it was.
  g.SetActiveCell({4, 3});
  g.SetObserver(&recorder);
  GridFileContent content;
  ASSERT_TRUE(testing::Succeeded(ParseGridFile(text, g, content)));
  EXPECT_EQ(g.RowCount(), 2);
  EXPECT_EQ(g.GetText(1, 11), u"");
  EXPECT_EQ(g.GetText(2, 11), u"new");
  EXPECT_EQ(g.GetBackColor(1, 11), colors::kWhite);
  EXPECT_TRUE(g.IsColumnReadOnly(col::kReadingStage));
  EXPECT_EQ(g.ActiveCell().row, 4);
  EXPECT_EQ(g.Observer(), &recorder);
  // The reload reports the row count once (5 to 2) and the cells once as one block reaching row 2,
  // not per cell.
  ASSERT_EQ(recorder.counts.size(), 1u);
  EXPECT_EQ(recorder.counts[0], std::make_pair(5, 2));
  ASSERT_EQ(recorder.cells.size(), 1u);
  EXPECT_EQ(recorder.cells[0].row2, 2);
}

// The cases cover a missing or unknown header, a mode out of range, a row with too few fields, a
// final field of 3 or empty, an unknown escape, and page lists that are not positive, ascending
// and comma-separated.
TEST(GridFile, MalformedFilesNameTheLine) {
  std::string row(32, '\t');
  struct Case {
    std::string data;
    std::string expected;
  } cases[] = {
      {"", "line 1"},
      {"hello\n", "line 1"},
      {"# dizidoviz grid\tmode=7\n", "line 1"},
      {"# dizidoviz grid\n" + row + "0\n" + "a\tb\n", "line 3"},
      {"# dizidoviz grid\n" + row + "3\n", "line 2"},
      {"# dizidoviz grid\n" + row + "\n", "line 2"},
      {"# dizidoviz grid\n\\q" + row + "0\n", "line 2"},
      {"# dizidoviz grid\tpages=1,12,5\n", "pages"},
      {"# dizidoviz grid\tpages=0,3\n", "pages"},
      {"# dizidoviz grid\tpages=1,,3\n", "pages"},
      {"# dizidoviz grid\tpages=1,3,\n", "pages"},
      {"# dizidoviz grid\tpages=1;3\n", "pages"},
  };
  // Each case must fail with kGridFileMalformed, name the line or the pages value, and leave the
  // "kept" text in the grid.
  for (const auto& c : cases) {
    Grid g;
    g.SetRowCount(1);
    g.SetText(1, 1, u"kept");
    GridFileContent content;
    const Failure failure = ParseGridFile(c.data, g, content);
    EXPECT_EQ(failure.code, FailureCode::kGridFileMalformed);
    EXPECT_NE(("line " + std::to_string(failure.line) + ": " + failure.reason).find(c.expected), std::string::npos)
        << failure.reason;
    EXPECT_EQ(g.GetText(1, 1), u"kept");
  }
}

}  // namespace
}  // namespace dz
