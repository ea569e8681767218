// The state handlers on small grids: the line that opens the breakdown, the
// item rules of the breakdown sheet, the look-ahead of the cost summary, the
// contract cost, the general conditions (共通仕様書) and the sheet total.
#include <gtest/gtest.h>

#include "test_grid.h"

namespace dz::test {
namespace {

class StateHandlersTest : public RecognizerTest {
 protected:
  // The column header of a breakdown sheet: name, quantity, unit, remarks.
  void BreakdownColumns() {
    state.columns.name = 1;
    state.columns.quantity = 2;
    state.columns.unit = 3;
    state.columns.remarks = 4;
    state.header_line_text = u"費目";
  }
};

// In state -1 a heading opens the breakdown only when it stands alone: its name is written, the
// state becomes 0 and field 1 turns red. A full-width space in a later field still counts as
// alone, but a second word does not. With reread_count 1, "市単独工事" also sets the row flag and
// separate_works_mode to 1.
TEST_F(StateHandlersTest, HeadRowOpensTheBreakdownOnALoneHeading) {
  struct Case {
    std::vector<std::string> fields;
    int reread_count;
    bool opens;
    int flag;
  };
  const Case cases[] = {
      {{"本工事費内訳書"}, 0, true, 0},
      {{"本工事費内訳書", "", "　"}, 0, true, 0},
      {{"本工事費内訳書", "道路"}, 0, false, 0},
      {{"直接工事費(舗装)"}, 0, true, 0},
      {{"新営直接工事費(共通費対象)"}, 0, false, 0},  // only under a column header
      {{"市単独工事"}, 1, true, 1},                    // after the first contract cost: separate works
      {{"工事概要"}, 0, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields[0]);
    Load({{c.fields}});
    state = RecognitionState{};
    // Two slots, so index 1 for the single loaded row is in range.
    state.separate_flags.assign(2, 0);
    state.reread_count = c.reread_count;
    Recognizer recognizer(state, Context());
    Handle(recognizer, 1, -1, &Recognizer::HandleHeadRow);
    EXPECT_EQ(Cell(1, col::kName), c.opens ? c.fields[0] : "");
    EXPECT_EQ(StageValue(state.state), c.opens ? 0 : -1);
    EXPECT_EQ(grid.GetTextColor(1, col::Field(1)), c.opens ? colors::kRed : colors::kBlack);
    EXPECT_EQ(state.separate_flags[1], c.flag);
    EXPECT_EQ(state.separate_works_mode, c.flag);
  }
}

// The total row's own name stays empty: the pending item is written to the row above it.
TEST_F(StateHandlersTest, BreakdownTotalClosesTheOpenItemAtTheRowAbove) {
  Load({{{"  舗装工", "10", "m2"}}, {{"合計"}}, {{"事業名"}}});
  BreakdownColumns();
  Recognizer recognizer(state, Context());
  state.pending.name = u"舗装工";
  state.pending.quantity = u"10";
  state.pending.indent = 2;
  Handle(recognizer, 2, 0, &Recognizer::HandleBreakdownRow);
  EXPECT_EQ(Cell(1, col::kName), "舗装工");
  EXPECT_EQ(Cell(1, col::kQuantity), "10");
  EXPECT_EQ(Cell(2, col::kName), "");

  // A non-item line that is not less indented than the item leaves it open.
  state.pending.name = u"区画線";
  state.pending.quantity = u"5";
  state.pending.indent = 2;
  Handle(recognizer, 3, 0, &Recognizer::HandleBreakdownRow);
  EXPECT_EQ(ToUtf8(state.pending.name), "区画線");
  EXPECT_EQ(Cell(2, col::kName), "");
}

// Row 1 is preset as a level -1 heading. The "1 式" line at indent 2 becomes kind -1 with quantity
// and unit cleared, and records 2 as the first level's indent. The one at indent 4 becomes -2.
TEST_F(StateHandlersTest, LumpSumLinesBecomeHeadingsByIndentation) {
  Load({
      {{"道路改良"}},
      {{"  舗装工", "1", "式"}},
      {{"    表層工", "1", "式"}},
      {{"      区画線工", "100", "m"}},
  });
  grid.SetText(1, col::kKind, u"-1");
  grid.SetText(1, col::kName, u"道路改良");
  BreakdownColumns();
  Recognizer recognizer(state, Context());
  Handle(recognizer, 2, 0, &Recognizer::HandleBreakdownRow);
  Handle(recognizer, 3, 0, &Recognizer::HandleBreakdownRow);
  EXPECT_EQ(Cell(2, col::kKind), "-1");
  EXPECT_EQ(Cell(2, col::kName), "舗装工");
  EXPECT_EQ(Cell(2, col::kQuantity), "");
  EXPECT_EQ(Cell(2, col::kUnit), "");
  EXPECT_EQ(state.level_indents[0], 2);
  EXPECT_EQ(Cell(3, col::kKind), "-2");
  EXPECT_EQ(Cell(3, col::kName), "表層工");
}

TEST_F(StateHandlersTest, CodeNineCommitsTheBreakdownLineAtOnce) {
  for (const char* code : {"9", ""}) {
    SCOPED_TRACE(code);
    Load({{{"区画線", "50", "m"}, code}});
    state = RecognitionState{};
    state.separate_flags.assign(2, 0);
    BreakdownColumns();
    Recognizer recognizer(state, Context());
    Handle(recognizer, 1, 0, &Recognizer::HandleBreakdownRow);
    // Only the "9" case is non-empty, which tells the case where the line is written at once.
    const bool committed = *code != '\0';
    EXPECT_EQ(Cell(1, col::kName), committed ? "区画線" : "");
    EXPECT_EQ(Cell(1, col::kQuantity), committed ? "50" : "");
    EXPECT_EQ(state.pending.name.empty(), committed);
  }
}

// Handling the title row moves state.row to 2, the page number, so the pass goes on after it
// without reading it.
TEST_F(StateHandlersTest, PageNumberBelowTheBreakdownTitleIsConsumed) {
  Load({{{"工事費内訳表"}}, {{"3"}}, {{"舗装工"}}});
  Recognizer recognizer(state, Context());
  Handle(recognizer, 1, 0, &Recognizer::HandleBreakdownRow);
  EXPECT_EQ(state.row, 2);
  EXPECT_EQ(state.skip, 0);

  // Through the pass: the page number row is never read, so it gets no state.
  Load({{{"工事費内訳表"}, "1"}, {{"3"}}, {{}}});
  Recognize();
  EXPECT_EQ(Cell(1, col::kReadingStage), "0");
  EXPECT_EQ(Cell(2, col::kReadingStage), "");
  EXPECT_EQ(Cell(3, col::kReadingStage), "0");
}

// The name with "第2号" in field 4 is held on row 1. The next line's quantity and unit complete it,
// and it is written at row 2 with detail number 2 and stage 1, while row 1 stays empty.
TEST_F(StateHandlersTest, SummaryItemIsCompletedByTheNextLine) {
  Load({{{"現場管理費", "", "", "第2号"}}, {{"", "1", "式"}}});
  BreakdownColumns();
  Recognizer recognizer(state, Context());
  Handle(recognizer, 1, 1, &Recognizer::HandleSummaryRow);
  EXPECT_EQ(state.row, 2);
  EXPECT_EQ(Cell(1, col::kName), "");
  EXPECT_EQ(Cell(2, col::kName), "現場管理費");
  EXPECT_EQ(Cell(2, col::kQuantity), "1");
  EXPECT_EQ(Cell(2, col::kUnit), "式");
  EXPECT_EQ(Cell(2, col::kDetailNo), "2");
  EXPECT_EQ(Cell(2, col::kReadingStage), "1");
}

// "請負 工事費" with a space still counts. The leftover unit is cleared, the state moves to 3 and the
// restart row is set to the row after it. Separate-works mode and row 1's flag go back to 0.
TEST_F(StateHandlersTest, ContractCostStartsTheSheetsAndRemembersTheRestartRow) {
  Load({{{"請負 工事費"}}, {{"工事価格"}}});
  state.separate_works_mode = 1;
  state.separate_flags = {0, 1, 1};
  Recognizer recognizer(state, Context());
  state.pending.unit = U("消費税相当額");  // left over from the lines before
  Handle(recognizer, 1, 2, &Recognizer::HandleDirectCostRow);
  EXPECT_EQ(Cell(1, col::kKind), "-995");
  EXPECT_EQ(Cell(1, col::kName), "請負工事費");
  EXPECT_EQ(Cell(1, col::kUnit), "");
  EXPECT_EQ(StageValue(state.state), 3);
  EXPECT_EQ(state.restart_row, 2);
  EXPECT_EQ(state.reread_count, 1);
  EXPECT_EQ(state.separate_works_mode, 0);
  EXPECT_EQ(state.separate_flags[1], 0);

  Handle(recognizer, 2, 2, &Recognizer::HandleDirectCostRow);
  EXPECT_EQ(Cell(2, col::kKind), "-995");
  EXPECT_EQ(state.restart_row, 2);  // only the first one is remembered
}

// Code 3 puts the pass in state 3. From the red "共通仕様書" row on, every row gets stage 5 and no
// kind, even lines that are recognised elsewhere.
TEST_F(StateHandlersTest, CommonSpecificationStopsTheRecognition) {
  Load({{{}, "3"}, {{"共通仕様書"}}, {{"工事名 x"}}, {{"直接工事費計"}}});
  Recognize();
  EXPECT_EQ(grid.GetTextColor(2, col::Field(1)), colors::kRed);
  for (int r = 2; r <= 4; ++r) {
    EXPECT_EQ(Cell(r, col::kReadingStage), "5") << r;
    EXPECT_EQ(Cell(r, col::kKind), "") << r;
  }
}

// With skip 0, "計" becomes a red -994 total row. With skip 1 it is not marked, yet the pending
// item is still written to row 1. Both cases end in state 3 with skip 0 and no header text.
TEST_F(StateHandlersTest, SheetTotalClosesTheSheet) {
  struct Case {
    int skip;
    bool total_row;
  };
  for (const Case& c : {Case{0, true}, Case{1, false}}) {
    SCOPED_TRACE(c.skip);
    Load({{{"型枠工", "10", "m2"}}, {{"計"}}});
    state = RecognitionState{};
    state.separate_flags.assign(3, 0);
    BreakdownColumns();
    state.skip = c.skip;
    state.pending.name = u"型枠工";
    state.pending.quantity = u"10";
    Recognizer recognizer(state, Context());
    Handle(recognizer, 2, 4, &Recognizer::HandleSheetLineRow);
    EXPECT_EQ(Cell(1, col::kName), "型枠工");
    EXPECT_EQ(Cell(2, col::kKind), c.total_row ? "-994" : "");
    EXPECT_EQ(Cell(2, col::kName), c.total_row ? "計" : "");
    EXPECT_EQ(grid.GetTextColor(2, col::Field(1)), c.total_row ? colors::kRed : colors::kBlack);
    EXPECT_EQ(StageValue(state.state), 3);
    EXPECT_EQ(state.skip, 0);
    EXPECT_TRUE(state.header_line_text.empty());
  }
}

// The line with its own quantity and unit first writes the pending "型枠工" to row 1, then itself to
// row 2.
TEST_F(StateHandlersTest, LabourLineClosesThePendingItem) {
  Load({{{"型枠工", "", ""}}, {{"普通作業員", "2", "人"}}});
  BreakdownColumns();
  state.pending.name = u"型枠工";
  Recognizer recognizer(state, Context());
  Handle(recognizer, 2, 4, &Recognizer::HandleSheetLineRow);
  EXPECT_EQ(Cell(1, col::kName), "型枠工");
  EXPECT_EQ(Cell(2, col::kName), "普通作業員");
  EXPECT_EQ(Cell(2, col::kUnit), "人");
}

}  // namespace
}  // namespace dz::test
