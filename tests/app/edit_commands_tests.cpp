/*
 * Tests the cut, paste and find commands on a three-row grid. A scripted user interface records
 * the questions, messages, clipboard and busy state. The changes the commands return are recorded
 * into an edit history so that undo can be checked. Cut and paste without a selection only report,
 * and a refused question changes nothing. Find starts at the active cell and reports a miss.
 */
#include "app/edit_commands.h"

#include <gtest/gtest.h>

namespace dz {
namespace {

// Row 1 holds a name, row 2 a name and a col::kKikaku text, and row 3 starts empty to receive the
// paste.
class EditCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    grid_.SetRowCount(3);
    grid_.SetText(1, col::kName, u"仮設工");
    grid_.SetText(2, col::kName, u"土工");
    grid_.SetText(2, col::kKikaku, u"掘削");
  }
  Grid grid_;
  EditHistory history_;
  ScriptedUserInterface ui_;
};

TEST_F(EditCommandsTest, CutAsksFirstAndPasteBringsTheBlockBack) {
  // Nothing selected yet: nothing is asked, nothing changes, and the reason is said.
  EXPECT_TRUE(CutSelection(grid_, ui_).Empty());
  // Paste without a selection also adds a message, which is why two messages are expected.
  EXPECT_TRUE(PasteClipboard(grid_, ui_).Empty());
  EXPECT_TRUE(ui_.questions.empty());
  ASSERT_EQ(ui_.messages.size(), 2u);
  EXPECT_EQ(ui_.messages[0].text, kNothingSelected);
  ui_.messages.clear();

  grid_.SetSelection({2, 2, 2, 3});
  // Scripted answers are taken in order; false refuses the confirmation, so the cut returns an
  // empty change and the history stays empty.
  ui_.answers = {false};
  EXPECT_TRUE(CutSelection(grid_, ui_).Empty());
  ASSERT_EQ(ui_.questions.size(), 1u);
  EXPECT_EQ(ui_.questions[0].text, u"消去していいですか？");
  EXPECT_EQ(ui_.questions[0].title, u"選択範囲削除");
  EXPECT_EQ(grid_.GetText(2, col::kName), u"土工");
  EXPECT_FALSE(history_.CanUndo());

  // Only a change passed to Record can be undone; the clipboard receives the block as
  // tab-separated cells with CRLF after each row.
  history_.Record(CutSelection(grid_, ui_));  // OK, the default
  EXPECT_EQ(ui_.clipboard, u"土工\t掘削\r\n");
  EXPECT_EQ(grid_.GetText(2, col::kKikaku), u"");

  grid_.SetSelection({3, 2, 3, 2});
  history_.Record(PasteClipboard(grid_, ui_));
  EXPECT_EQ(grid_.GetText(3, col::kKikaku), u"掘削");

  // Undo runs newest first: first the paste leaves row 3, then the cut texts return to row 2.
  history_.Undo(grid_);
  history_.Undo(grid_);
  EXPECT_EQ(grid_.GetText(2, col::kKikaku), u"掘削");
  EXPECT_EQ(grid_.GetText(3, col::kName), u"");
}

TEST_F(EditCommandsTest, FindStartsFromTheActiveCellAndReportsNoHit) {
  grid_.SetActiveCell({1, col::kName});
  TextFinder finder;
  // StartFind takes the active cell's text as the search text and puts it on the clipboard as
  // well.
  EXPECT_EQ(StartFind(grid_, finder, ui_), u"仮設工");
  EXPECT_EQ(ui_.clipboard, u"仮設工");

  FindResult hit = FindNextCommand(grid_, finder, ui_);
  EXPECT_EQ(hit.outcome, FindResult::Outcome::kFound);
  EXPECT_EQ(grid_.ActiveCell().row, 1);
  EXPECT_EQ(grid_.ActiveCell().col, col::kName);
  EXPECT_TRUE(ui_.messages.empty());

  finder.SetSearchText(u"Ｚ");
  // A text found nowhere leaves the active cell where it was, and the busy state opened for the
  // search is closed again.
  grid_.SetActiveCell({2, 3});
  EXPECT_EQ(FindNextCommand(grid_, finder, ui_).outcome, FindResult::Outcome::kNotFound);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, u"検索文字列が見つかりません");
  EXPECT_EQ(ui_.messages[0].title, u"z");
  EXPECT_EQ(ui_.messages[0].icon, MessageIcon::kExclamation);
  EXPECT_EQ(ui_.busy_depth, 0);
  EXPECT_EQ(grid_.ActiveCell().row, 2);
}

}  // namespace
}  // namespace dz
