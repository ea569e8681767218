#include "editing/grid_editing.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "text/utf.h"

namespace dz {
namespace {

Grid MakeGrid(int rows) {
  Grid grid;
  grid.SetRowCount(rows);
  return grid;
}

// Column 1 of every row, for comparing whole columns at once.
std::vector<Text> Kinds(const Grid& grid) {
  std::vector<Text> kinds;
  for (int r = 1; r <= grid.RowCount(); ++r) kinds.push_back(grid.GetText(r, col::kKind));
  return kinds;
}

TEST(RaiseLevels, RaisesHeadingsUpToTheFirstTotalAndUndoesInOneStep) {
  for (const Text stop : {u"-997", u"-995"}) {
    Grid grid = MakeGrid(8);
    const std::vector<Text> before = {u"-1", u"-2", u"-3", u"", u"12", stop, u"-2", u"-3"};
    for (int r = 1; r <= 8; ++r) grid.SetText(r, col::kKind, before[static_cast<size_t>(r - 1)]);

    EditHistory history;
    history.Record(RaiseLevels(grid));
    EXPECT_EQ(Kinds(grid), (std::vector<Text>{u"-1", u"-1", u"-2", u"", u"12", stop, u"-2", u"-3"}));

    history.Undo(grid);
    EXPECT_EQ(Kinds(grid), before);
  }
}

TEST(RaiseLevels, EmptyGridIsNoEdit) {
  Grid grid;
  EXPECT_TRUE(RaiseLevels(grid).Empty());
}

// One row of the Enter rule: the active row's code and text fields 1 to 3, the
// next row's text fields 1 to 3, and what both rows hold afterwards.
struct EnterCase {
  const char16_t* code;
  std::array<const char16_t*, 3> row;
  std::array<const char16_t*, 3> next;
  std::array<const char16_t*, 3> row_after;
  std::array<const char16_t*, 3> next_after;
};

TEST(ApplyEnterKey, CodeColumnCompletesOrCleansTheRow) {
  const EnterCase cases[] = {
      // A heading mark fills the lump sum and takes it from a following row that holds only that.
      {u"-2", {u"仮設工", u"", u""}, {u"", u"式", u"1"}, {u"仮設工", u"式", u"1"}, {u"", u"", u""}},
      {u"-1", {u"仮設工", u"式", u""}, {u"", u"式", u"2"}, {u"仮設工", u"式", u"1"}, {u"", u"式", u"2"}},
      {u"-3", {u"仮設工", u"", u""}, {u"X", u"式", u"1"}, {u"仮設工", u"式", u"1"}, {u"X", u"式", u"1"}},
      {u" -3 ", {u"仮設工", u"", u""}, {u"", u"", u""}, {u"仮設工", u"式", u"1"}, {u"", u"", u""}},
      // Without a name the mark does nothing.
      {u"-2", {u"", u"", u""}, {u"", u"式", u"1"}, {u"", u"", u""}, {u"", u"式", u"1"}},
      // An empty code takes back the lump sum and the total names.
      {u"", {u"直接工事費計", u"式", u"1"}, {u"", u"", u""}, {u"", u"", u""}, {u"", u"", u""}},
      {u"", {u"請負工事費", u"m", u"2"}, {u"", u"", u""}, {u"", u"m", u"2"}, {u"", u"", u""}},
      {u"", {u"計", u"", u""}, {u"", u"", u""}, {u"", u"", u""}, {u"", u"", u""}},
      {u"", {u"仮設工", u"式", u"1"}, {u"", u"", u""}, {u"仮設工", u"", u""}, {u"", u"", u""}},
      // Total codes name an empty first field and leave a written one alone.
      {u"-997", {u"", u"", u""}, {u"", u"", u""}, {u"直接工事費計", u"", u""}, {u"", u"", u""}},
      {u"-997", {u"共通仮設費", u"", u""}, {u"", u"", u""}, {u"共通仮設費", u"", u""}, {u"", u"", u""}},
      {u"-995", {u"", u"", u""}, {u"", u"", u""}, {u"請負工事費", u"", u""}, {u"", u"", u""}},
      {u"-994", {u"", u"", u""}, {u"", u"", u""}, {u"計", u"", u""}, {u"", u"", u""}},
      // Other codes change nothing.
      {u"5", {u"仮設工", u"", u""}, {u"", u"式", u"1"}, {u"仮設工", u"", u""}, {u"", u"式", u"1"}},
  };
  for (const EnterCase& c : cases) {
    SCOPED_TRACE(std::string(ToUtf8(c.code)));
    Grid grid = MakeGrid(2);
    grid.SetText(1, col::kCode, c.code);
    for (int k = 0; k < 3; ++k) {
      grid.SetText(1, col::Field(k + 1), c.row[static_cast<size_t>(k)]);
      grid.SetText(2, col::Field(k + 1), c.next[static_cast<size_t>(k)]);
    }
    GridEdit edit = ApplyEnterKey(grid, {1, col::kCode});
    EXPECT_EQ(grid.GetText(1, col::kCode), Trim(c.code));
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(grid.GetText(1, col::Field(k + 1)), Text(c.row_after[static_cast<size_t>(k)])) << "field " << k + 1;
      EXPECT_EQ(grid.GetText(2, col::Field(k + 1)), Text(c.next_after[static_cast<size_t>(k)])) << "next " << k + 1;
    }
    // The edit holds exactly what is needed to go back.
    EditHistory history;
    history.Record(std::move(edit));
    history.Undo(grid);
    EXPECT_EQ(grid.GetText(1, col::kCode), Text(c.code));
    EXPECT_EQ(grid.GetText(1, col::Field(1)), Text(c.row[0]));
    EXPECT_EQ(grid.GetText(2, col::Field(2)), Text(c.next[1]));
  }
}

TEST(ApplyEnterKey, OtherColumnsOnlyTrim) {
  Grid grid = MakeGrid(1);
  grid.SetText(1, col::kCode, u"-2");
  grid.SetText(1, col::kName, u"  仮設工　 ");
  grid.SetText(1, col::Field(1), u"仮設工");
  ApplyEnterKey(grid, {1, col::kName});
  EXPECT_EQ(grid.GetText(1, col::kName), u"仮設工　");  // only U+0020 is trimmed
  EXPECT_EQ(grid.GetText(1, col::Field(2)), u"");
  EXPECT_TRUE(ApplyEnterKey(grid, {5, col::kCode}).Empty());
  EXPECT_TRUE(ApplyEnterKey(grid, {1, 0}).Empty());
}

TEST(CutAndPaste, RoundTripKeepsEveryCellText) {
  Grid grid = MakeGrid(4);
  const std::vector<std::vector<Text>> texts = {
      {u"-1", u"仮設工", u""},
      {u"", u"a\tb", u"\"quoted\" and more"},
      {u"", u"line\r\nbreak", u"12.5"},
  };
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) grid.SetText(r + 2, c + 1, texts[static_cast<size_t>(r)][static_cast<size_t>(c)]);
  grid.SetText(1, 1, u"-999");
  const Block block{2, 1, 4, 3};

  CutResult cut = CutBlock(grid, block);
  for (int r = 2; r <= 4; ++r)
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(grid.GetText(r, c), u"") << r << "," << c;
  EXPECT_EQ(grid.GetText(1, 1), u"-999");
  EXPECT_EQ(grid.RowCount(), 4);
  EXPECT_TRUE(StartsWith(cut.clipboard, u"-1\t仮設工\t\r\n"));

  PasteText(grid, block, cut.clipboard);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(grid.GetText(r + 2, c + 1), texts[static_cast<size_t>(r)][static_cast<size_t>(c)]) << r << "," << c;
}

TEST(CutAndPaste, PasteStartsAtTheBlockAndDropsWhatFallsOutside) {
  Grid grid = MakeGrid(3);
  grid.SetColumnReadOnly(col::kReadingStage, true);
  grid.SetText(3, col::kReadingStage, u"4");
  // The clipboard block is larger than the selection: it is written whole from
  // the top-left cell, as far as the grid reaches.
  GridEdit edit = PasteText(grid, {2, 31, 2, 31}, u"a\tb\tc\r\nd\te\tf\r\ng\th\ti\r\n");
  EXPECT_EQ(grid.GetText(2, 31), u"a");
  EXPECT_EQ(grid.GetText(2, 32), u"b");
  EXPECT_EQ(grid.GetText(3, 31), u"d");
  EXPECT_EQ(grid.GetText(3, 32), u"e");
  EXPECT_EQ(grid.RowCount(), 3);
  EXPECT_EQ(edit.changes.size(), 4u);

  // The read-only mode column keeps its text through cut and paste.
  CutResult cut = CutBlock(grid, {3, 6, 3, 8});
  EXPECT_EQ(cut.clipboard, u"\t4\t\r\n");
  EXPECT_EQ(grid.GetText(3, col::kReadingStage), u"4");
  PasteText(grid, {3, 6, 3, 6}, u"x\ty\tz");
  EXPECT_EQ(grid.GetText(3, 6), u"x");
  EXPECT_EQ(grid.GetText(3, col::kReadingStage), u"4");
  EXPECT_EQ(grid.GetText(3, 8), u"z");

  // Before any block was selected nothing happens.
  EXPECT_TRUE(PasteText(grid, grid.Selection(), u"q").Empty());
  EXPECT_TRUE(CutBlock(grid, grid.Selection()).edit.Empty());
  EXPECT_EQ(grid.GetText(1, 1), u"");
}

TEST(CutAndPaste, ClipboardTextFromOtherPrograms) {
  using Rows = std::vector<std::vector<Text>>;
  EXPECT_EQ(ParseClipboardText(u""), Rows{});
  EXPECT_EQ(ParseClipboardText(u"x"), (Rows{{u"x"}}));
  EXPECT_EQ(ParseClipboardText(u"\r\n"), (Rows{{u""}}));
  EXPECT_EQ(ParseClipboardText(u"a\tb\nc\rd\r\n\te"), (Rows{{u"a", u"b"}, {u"c"}, {u"d"}, {u"", u"e"}}));
  EXPECT_EQ(ParseClipboardText(u"\"a\"\"b\"\t\"x\ny\"\r\n"), (Rows{{u"a\"b", u"x\ny"}}));
  EXPECT_EQ(ParseClipboardText(u"5\"\t"), (Rows{{u"5\"", u""}}));
}

TEST(EditHistory, UndoRedoWalksBothWaysAndANewEditDropsRedo) {
  Grid grid = MakeGrid(2);
  EditHistory history;
  history.Record(SetCellText(grid, 1, 2, u"a"));
  history.Record(SetCellText(grid, 1, 2, u"b"));
  GridEdit both = SetCellText(grid, 2, 3, u"c");
  both.Append(SetCellText(grid, 2, 3, u"d"));  // the same cell twice in one edit
  history.Record(std::move(both));
  history.Record(SetCellText(grid, 1, 2, u"b"));  // no change, not recorded
  EXPECT_EQ(history.UndoCount(), 3u);

  ASSERT_NE(history.Undo(grid), nullptr);
  EXPECT_EQ(grid.GetText(2, 3), u"");
  history.Undo(grid);
  EXPECT_EQ(grid.GetText(1, 2), u"a");
  history.Redo(grid);
  history.Redo(grid);
  EXPECT_EQ(grid.GetText(1, 2), u"b");
  EXPECT_EQ(grid.GetText(2, 3), u"d");
  EXPECT_EQ(history.Redo(grid), nullptr);

  history.Undo(grid);
  history.Record(SetCellText(grid, 1, 1, u"z"));
  EXPECT_FALSE(history.CanRedo());
  history.Undo(grid);
  history.Undo(grid);
  history.Undo(grid);
  EXPECT_EQ(history.Undo(grid), nullptr);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(grid.GetText(1, c) + grid.GetText(2, c), u"");
}

// A whole-grid rewrite (a recognition) as one step: texts, colours and rows
// that it appended go back with undo and come again with redo.
TEST(EditHistory, GridDifferenceUndoesTextsColoursAndAppendedRows) {
  Grid grid = MakeGrid(2);
  grid.SetText(1, col::kName, u"掘削");
  grid.SetText(2, col::Field(1), u"盛土");
  const Grid before = grid;
  grid.SetText(1, col::kName, u"");
  grid.SetText(2, col::kName, u"盛土");
  grid.SetBackColor(2, col::kKind, colors::kYellow);
  grid.SetRowCount(3);
  grid.SetText(3, col::kKind, u"-997");
  grid.SetTextColor(3, col::kKind, colors::kRed);
  const Grid after = grid;

  EditHistory history;
  history.Record(GridDifference(before, grid));
  EXPECT_TRUE(GridDifference(grid, after).Empty());
  ASSERT_NE(history.Undo(grid), nullptr);
  EXPECT_TRUE(GridDifference(before, grid).Empty());
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.GetBackColor(2, col::kKind), colors::kWhite);
  ASSERT_NE(history.Redo(grid), nullptr);
  EXPECT_TRUE(GridDifference(after, grid).Empty());
  EXPECT_EQ(grid.GetText(3, col::kKind), u"-997");
  EXPECT_EQ(grid.GetTextColor(3, col::kKind), colors::kRed);
}

TEST(EditHistory, KeepsOnlyTheNewestEditsUpToItsLimit) {
  Grid grid = MakeGrid(1);
  EditHistory history(2);
  for (const Text t : {u"1", u"2", u"3"}) history.Record(SetCellText(grid, 1, 2, t));
  history.Undo(grid);
  history.Undo(grid);
  EXPECT_FALSE(history.CanUndo());
  EXPECT_EQ(grid.GetText(1, 2), u"1");
}

TEST(EditHistory, CleanMarkFollowsUndoAndRedoBackToTheSavedState) {
  Grid grid = MakeGrid(1);
  EditHistory history(3);
  history.MarkClean();
  history.Record(SetCellText(grid, 1, 2, u"a"));
  EXPECT_FALSE(history.IsClean());
  history.Undo(grid);
  EXPECT_TRUE(history.IsClean());  // back at what was saved
  history.Redo(grid);
  history.MarkClean();  // saved with "a"
  history.Record(SetCellText(grid, 1, 2, u"b"));
  history.Undo(grid);
  EXPECT_TRUE(history.IsClean());
  history.Undo(grid);  // before the save: changed again
  EXPECT_FALSE(history.IsClean());
  // A new edit after an undo drops the saved state from the redo list for good.
  history.Record(SetCellText(grid, 1, 3, u"x"));
  history.Undo(grid);
  EXPECT_FALSE(history.IsClean());

  // The oldest edits dropped at the limit: undoing all that is left does not
  // reach the saved state.
  history.Clear();
  history.MarkClean();
  for (const Text t : {u"1", u"2", u"3", u"4"}) history.Record(SetCellText(grid, 1, 2, t));
  while (history.Undo(grid)) {
  }
  EXPECT_FALSE(history.IsClean());
  // A grid rewritten as a whole (the history cleared) is not the saved one.
  history.MarkClean();
  history.Clear();
  EXPECT_FALSE(history.IsClean());
}

TEST(ColumnHeader, NamesEveryColumn) {
  EXPECT_EQ(ColumnHeader(2), u"種別1");
  EXPECT_EQ(ColumnHeader(6), u"Ｎｏ");
  EXPECT_EQ(ColumnHeader(9), u"ｺｰﾄﾞ");
  EXPECT_EQ(ColumnHeader(10), u"項数");
  EXPECT_EQ(ColumnHeader(11), u"1");
  EXPECT_EQ(ColumnHeader(32), u"22");
  EXPECT_EQ(ColumnHeader(0), u"");
}

}  // namespace
}  // namespace dz
