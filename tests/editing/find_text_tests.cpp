/*
 * Checks TextFinder, which walks the grid's cells row by row from its stored position, with column
 * 0 holding the row number. It wraps round at most once and marks each hit. The search text and
 * the cell texts are compared after full-width forms are narrowed and case is lowered. FindResult
 * gives the outcome, the hit's cell and its row and column labels, and ActiveCellText reads the
 * active cell in the same way.
 */
#include "editing/find_text.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace dz {
namespace {

using Outcome = FindResult::Outcome;

// Cells are given as (row, col, text); the grid has `rows` rows.
Grid MakeGrid(int rows, const std::vector<std::pair<CellPos, Text>>& cells) {
  Grid grid;
  grid.SetRowCount(rows);
  for (const auto& [pos, text] : cells) grid.SetText(pos.row, pos.col, text);
  return grid;
}

// Expects a hit and gives its row and column for comparison.
std::pair<int, int> Hit(const FindResult& r) {
  EXPECT_EQ(r.outcome, Outcome::kFound);
  return {r.row, r.col};
}

TEST(TextFinder, WalksHitsInRowOrderAndWrapsToTheFirst) {
  Grid grid = MakeGrid(4, {{{1, 2}, u"仮設工"}, {{2, 32}, u"仮設材"}, {{3, 5}, u"本仮設"}, {{4, 1}, u"土工"}});
  TextFinder finder;
  // The blanks around the search text are ignored.
  finder.SetSearchText(u" 仮設 ");

  FindResult first = finder.FindNext(grid);
  EXPECT_EQ(Hit(first), std::make_pair(1, 2));
  // The column label is the column number with its header in brackets.
  EXPECT_EQ(first.row_label, u"1 行");
  EXPECT_EQ(first.column_label, u"2 (種別1) 列");

  FindResult last_column = finder.FindNext(grid);
  EXPECT_EQ(Hit(last_column), std::make_pair(2, 32));
  EXPECT_EQ(last_column.column_label, u"32 (22) 列");
  // After the last column the search goes on at the row header of the next row.
  EXPECT_EQ(finder.Position().row, 3);
  EXPECT_EQ(finder.Position().col, 0);

  EXPECT_EQ(Hit(finder.FindNext(grid)), std::make_pair(3, 5));
  // The fourth call wraps to the first hit; 土工 in row 4 is never a hit.
  EXPECT_EQ(Hit(finder.FindNext(grid)), std::make_pair(1, 2));
  EXPECT_EQ(finder.Marks().size(), 3u);
  EXPECT_TRUE(finder.IsMarked(2, 32));
  EXPECT_FALSE(finder.IsMarked(4, 1));

  // A new search text removes the marks and starts again at row 1, column 1.
  finder.SetSearchText(u"土工");
  EXPECT_TRUE(finder.Marks().empty());
  EXPECT_FALSE(finder.IsMarked(1, 2));
  EXPECT_EQ(Hit(finder.FindNext(grid)), std::make_pair(4, 1));
}

TEST(TextFinder, ComparesNarrowAndLowerCase) {
  const std::pair<Text, Text> cases[] = {
      {u"ｺﾝｸﾘｰﾄ", u"生コンクリート"},
      {u"コンクリート", u"ｺﾝｸﾘｰﾄ"},
      {u"ABC", u"xabcx"},
      {u"abc", u"ＡＢＣ"},
      {u"φ300", u"Φ300"},
      {u"ｶﾞｽ", u"ガス管"},
  };
  for (const auto& [search, cell] : cases) {
    Grid grid = MakeGrid(2, {{{2, 12}, cell}});
    TextFinder finder;
    finder.SetSearchText(search);
    // The stored search text's length is shown when a case fails.
    EXPECT_EQ(Hit(finder.FindNext(grid)), std::make_pair(2, 12)) << finder.SearchText().size();
  }
}

TEST(TextFinder, RowHeaderColumnHoldsTheRowNumber) {
  Grid grid = MakeGrid(3, {{{1, 4}, u"12.5"}});
  TextFinder finder;
  finder.SetSearchText(u"3");
  FindResult hit = finder.FindNext(grid);
  // Searching 3 hits the row header of row 3, whose text is its row number, since no cell holds a
  // 3.
  EXPECT_EQ(Hit(hit), std::make_pair(3, 0));
  EXPECT_EQ(hit.column_label, u"0 () 列");
}

TEST(TextFinder, NoHitEndsAfterOneRoundWithTheMessage) {
  Grid grid = MakeGrid(3, {{{1, 2}, u"仮設工"}});
  TextFinder finder;
  finder.SetSearchText(u"ＸＹ");
  finder.SetPosition({2, 7});
  FindResult none = finder.FindNext(grid);
  EXPECT_EQ(none.outcome, Outcome::kNotFound);
  EXPECT_EQ(none.message, u"検索文字列が見つかりません");
  // The title shows the search text narrowed and lowered, so ＸＹ becomes xy.
  EXPECT_EQ(none.title, u"xy");
  // After a full round with no hit, the position is back where it started.
  EXPECT_EQ(finder.Position().row, 2);
  EXPECT_EQ(finder.Position().col, 7);
  EXPECT_TRUE(finder.Marks().empty());

  Grid empty;
  EXPECT_EQ(finder.FindNext(empty).outcome, Outcome::kNotFound);
}

TEST(TextFinder, EmptyOrBlankSearchDoesNothing) {
  Grid grid = MakeGrid(2, {{{1, 2}, u"a"}});
  TextFinder finder;
  for (const Text search : {u"", u"   "}) {
    finder.SetSearchText(search);
    // An empty or all-blank search returns kNothing without searching or marking.
    EXPECT_EQ(finder.FindNext(grid).outcome, Outcome::kNothing);
    EXPECT_TRUE(finder.Marks().empty());
  }
}

TEST(TextFinder, PositionLeftBehindByALongerDocumentStillEnds) {
  Grid grid = MakeGrid(2, {{{2, 3}, u"a"}});
  TextFinder finder;
  finder.SetSearchText(u"a");
  finder.SetPosition({500, 9});
  // A position past the last row still wraps and finds the hit, and the miss below still ends
  // instead of looping.
  EXPECT_EQ(Hit(finder.FindNext(grid)), std::make_pair(2, 3));
  finder.SetSearchText(u"b");
  finder.SetPosition({500, 9});
  EXPECT_EQ(finder.FindNext(grid).outcome, Outcome::kNotFound);
}

TEST(ActiveCellText, GivesTheCellOrTheRowNumber) {
  Grid grid = MakeGrid(3, {{{2, 5}, u"m3"}});
  grid.SetActiveCell({2, 5});
  // Column 0 yields the row number as text.
  EXPECT_EQ(ActiveCellText(grid), u"m3");
  grid.SetActiveCell({3, 0});
  EXPECT_EQ(ActiveCellText(grid), u"3");
}

}  // namespace
}  // namespace dz
