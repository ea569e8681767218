// The pass driver on small grids: when it runs at all, the user's codes of
// column 9, the work-type class row, the reread after a second contract cost
// with its separate-works flags, the step back from state 2, the end of the
// pass and the sheet title numbers.
#include <gtest/gtest.h>

#include <random>

#include "test_grid.h"

namespace dz::test {
namespace {

class RecognizeRowsTest : public RecognizerTest {};

TEST_F(RecognizeRowsTest, DoesNothingWithoutLoadedLinesRowsOrView) {
  struct Case {
    const char* what;
    int loaded_lines;
    bool visible;
  };
  for (const Case& c : {Case{"no loaded line", 0, true}, Case{"grid not shown", 1, false}}) {
    SCOPED_TRACE(c.what);
    Grid g;
    g.SetRowCount(1);
    g.SetText(1, col::kKind, u"x");
    g.SetText(1, col::Field(1), u"道路工事設計書");
    g.SetInt(1, col::kFieldCount, 1);
    RecognitionContext context;
    context.grid = &g;
    context.settings = &settings;
    context.loaded_lines = c.loaded_lines;
    context.grid_visible = c.visible;
    Recognizer(state, context).RecognizeRows();
    EXPECT_EQ(g.GetText(1, col::kKind), u"x");
    EXPECT_EQ(g.GetText(1, col::kReadingStage), u"");
  }
  Recognize();  // an empty grid
  EXPECT_EQ(grid.RowCount(), 0);
}

TEST_F(RecognizeRowsTest, CodeZeroPassesTheRowOverAndStampsItsState) {
  Load({{{"道路改良工事設計書"}, "0"}, {{"道路改良工事設計書"}}});
  grid.SetText(1, col::kQuantity, u"stale");
  Recognize();
  for (int c = col::kKind; c <= col::kDetailNo; ++c) EXPECT_EQ(Cell(1, c), "") << "column " << c;
  EXPECT_EQ(Cell(1, col::kReadingStage), "-3");
  EXPECT_EQ(Cell(2, col::kKind), "-999");
  EXPECT_EQ(Cell(2, col::kName), "道路改良工事");
}

TEST_F(RecognizeRowsTest, CodesForceTheState) {
  struct Case {
    const char* code;
    const char* mode;  // column 7 of the coded row and of the empty row after it
  };
  for (const Case& c : {Case{"1", "0"}, Case{"2", "1"}, Case{"3", "3"}, Case{"5", "5"}, Case{"-995", "3"},
                        Case{"-997", "2"}, Case{"9", "-3"}, Case{"-2", "-3"}}) {
    SCOPED_TRACE(c.code);
    Load({{{}, c.code}, {{}}});
    Recognize();
    EXPECT_EQ(Cell(1, col::kReadingStage), c.mode);
    EXPECT_EQ(Cell(2, col::kReadingStage), c.mode);
  }
}

TEST_F(RecognizeRowsTest, ProjectNameCodePrefixesTheLabel) {
  Load({{{"舗装補修"}, "-999"}, {{"北区"}, "-998"}});
  Recognize();
  EXPECT_EQ(Cell(1, col::kKind), "-999");
  EXPECT_EQ(Cell(1, col::kName), "舗装補修");
  // "工事場所" is not a label of the location, so the second row stays unrecognised.
  EXPECT_EQ(Cell(2, col::kKind), "");
  EXPECT_EQ(Cell(2, col::kReadingStage), "-2");
}

TEST_F(RecognizeRowsTest, OnlyTheFirstWorkTypeClassRowIsTaken) {
  Load({{{"工種区分", "道路改良"}}, {{"工種区分 舗装"}}, {{"工種区分", "橋梁"}}});
  Recognize();
  EXPECT_EQ(Cell(1, col::kKind), "-996");
  EXPECT_EQ(Cell(1, col::kName), "道路改良");
  EXPECT_EQ(Cell(2, col::kKind), "");
  EXPECT_EQ(Cell(3, col::kKind), "");
  EXPECT_EQ(state.work_type_row, 1);

  Load({{{"工種区分 舗装"}}});
  Recognize();
  EXPECT_EQ(Cell(1, col::kName), "舗装");
}

TEST_F(RecognizeRowsTest, SecondContractCostRereadsThePartAfterTheFirstAsSeparateWorks) {
  Load({
      {{}, "-997"},            // 1 state 2
      {{"請負工事費"}},        // 2 -995, restart row 3
      {{"本工事費内訳書"}},    // 3 restart row: not read again
      {{"市単独工事"}},        // 4 opens the separate works on the second reading
      {{"請負工事費"}},        // 5 back to row 3, reading goes on at row 4
      {{"舗装工"}},            // 6
  });
  Recognize();
  EXPECT_EQ(Cell(2, col::kKind), "-995");
  EXPECT_EQ(Cell(2, col::kName), "請負工事費");
  EXPECT_EQ(Cell(3, col::kName), "");
  EXPECT_EQ(Cell(4, col::kName), "市単独工事");
  EXPECT_EQ(Cell(4, col::kReadingStage), "0");
  EXPECT_EQ(grid.GetTextColor(4, col::Field(1)), colors::kRed);
  EXPECT_EQ(state.reread_count, 2);
  EXPECT_EQ(state.restart_row, 0);
  EXPECT_TRUE(state.separate_works_seen);
  const std::vector<int> expected_flags = {0, 0, 0, 0, 1, 1, 1};
  EXPECT_EQ(state.separate_flags, expected_flags);
}

TEST_F(RecognizeRowsTest, StepBackFromStateTwoIsTakenOncePerRow) {
  // Row 1 puts the pass into state 2 every time it is read; row 2 sends it back
  // to row 1. Without a bound the two rows would alternate for ever.
  Load({{{"共通仮設費計"}}, {{"a", "", "", "", "", "第1号"}}, {{}}});
  Recognize();
  EXPECT_EQ(Cell(1, col::kReadingStage), "2");
  EXPECT_EQ(grid.GetTextColor(1, col::Field(1)), colors::kRed);
  EXPECT_EQ(Cell(2, col::kReadingStage), "1");  // stamped when the pass stepped back
  EXPECT_EQ(Cell(3, col::kReadingStage), "2");  // the second reading of row 2 kept state 2
}

TEST_F(RecognizeRowsTest, StepBackReadsTheRowAboveInTheSummaryState) {
  Load({{{}, "-997"}, {{"諸経費"}}, {{"", "", "", "", "", "第3号"}}, {{}}});
  Recognize();
  EXPECT_EQ(Cell(2, col::kReadingStage), "2");
  EXPECT_EQ(Cell(3, col::kReadingStage), "1");
  EXPECT_EQ(Cell(4, col::kReadingStage), "1");
}

TEST_F(RecognizeRowsTest, NewDetailSheetNumberRestartsTheSheetAndTheSameOneGoesOn) {
  Load({
      {{}, "3"},
      {{"明細表 第1号"}},
      {{"費目", "名称", "数量", "単位", "摘要"}},
      {{"", "型枠", "10", "m2"}},
      {{"明細表 第1号"}},  // the same sheet on a new page
      {{"明細表 第2号"}},
  });
  Recognize();
  EXPECT_EQ(Cell(2, col::kKind), "1");
  EXPECT_EQ(Cell(3, col::kReadingStage), "4");
  EXPECT_EQ(Cell(4, col::kName), "型枠");
  EXPECT_EQ(Cell(5, col::kReadingStage), "4");
  EXPECT_EQ(Cell(6, col::kReadingStage), "3");
  EXPECT_TRUE(state.header_line_text.empty());
}

TEST_F(RecognizeRowsTest, PassEndsAfterThePackageTable) {
  Load({{{"道路改良工事設計書"}}, {{"施工ﾊﾟｯｹｰｼﾞ区分一覧表"}}, {{"工事名 橋梁補修"}}, {{}}});
  Recognize();
  EXPECT_EQ(Cell(1, col::kKind), "-999");
  EXPECT_EQ(Cell(2, col::kReadingStage), "-2");
  for (int r = 3; r <= 4; ++r) {
    EXPECT_EQ(Cell(r, col::kKind), "") << r;
    EXPECT_EQ(Cell(r, col::kReadingStage), "") << r;
  }
}

TEST_F(RecognizeRowsTest, RerunGivesTheSameResultAndKeepsTheTextColumns) {
  Load({{{"道路改良工事設計書"}}, {{"工事箇所 北区"}}, {{"本工事費内訳書"}}, {{"舗装工", "", "", "", "x"}, "9"}});
  grid.SetText(4, col::kSheetTitle, u"SP1号表");
  Recognize();
  std::vector<std::string> first;
  for (int r = 1; r <= grid.RowCount(); ++r) {
    for (int c = 1; c <= col::kCount; ++c) first.push_back(Cell(r, c));
  }
  state.columns.name = 5;  // leftovers of an earlier pass do not count
  state.state = ReadingStage::kSheetLines;
  Recognize();
  std::vector<std::string> second;
  for (int r = 1; r <= grid.RowCount(); ++r) {
    for (int c = 1; c <= col::kCount; ++c) second.push_back(Cell(r, c));
  }
  EXPECT_EQ(first, second);
  EXPECT_EQ(Cell(3, col::kName), "本工事費内訳書");
  EXPECT_EQ(Cell(4, col::kName), "舗装工");
  EXPECT_EQ(Cell(4, col::kSheetTitle), "SP1号表");
}

TEST_F(RecognizeRowsTest, SheetTitleNumbersGoToLaterRowsOfTheSameTitle) {
  struct Row {
    const char* title;
    const char* number;
    const char* expected;
  };
  const Row rows[] = {
      {"SP1号表", "", ""},     // before the numbered row: unchanged
      {" SP1号表 ", "7", "7"},  // gives 7
      {"SP1号表", "", "7"},
      {"SP1号表", "9", "7"},   // a later number is overwritten
      {"SP2号表", "0", "0"},   // 0 gives nothing
      {"SP2号表", "", ""},
      {"SP3", "5", "5"},       // not an "SP…号表" title
      {"SP3", "", ""},
  };
  grid.SetRowCount(static_cast<int>(std::size(rows)));
  for (int r = 1; r <= grid.RowCount(); ++r) {
    grid.SetText(r, col::kSheetTitle, U(rows[r - 1].title));
    grid.SetText(r, col::kDetailNo, U(rows[r - 1].number));
  }
  Recognizer(state, Context()).CopySheetTitleNumbers();
  for (int r = 1; r <= grid.RowCount(); ++r) EXPECT_EQ(Cell(r, col::kDetailNo), rows[r - 1].expected) << r;
}

TEST_F(RecognizeRowsTest, AnyMixOfDocumentLinesEndsAndKeepsCodesAndFieldCounts) {
  // Lines and codes that steer the pass, shuffled into documents the pass was
  // not written for: it must end, and never touch the codes or field counts.
  const std::vector<std::vector<std::string>> lines = {
      {"道路改良工事設計書"}, {"工事名"}, {"工事箇所"}, {"本工事費内訳書"}, {"補助工事"},
      {"‐舗装工", "式", "1"}, {"  表層工", "1", "式"}, {"合計"}, {"直接工事費計"}, {"共通仮設費計"},
      {"請負工事費"}, {"工事価格"}, {"工種区分", "x"}, {"単価番号", "名称", "規格", "数量", "単位", "摘要"},
      {"費目", "名称", "数量", "", "単位", "摘要"}, {"明細表 第1号"}, {"明細表 第2号"}, {"1m3当り"},
      {"計"}, {"小計"}, {"市単独工事"}, {"諸雑費"}, {"5%"}, {"A(1)"}, {"金"}, {"円"},
      {"", "****B単1号****"}, {"", "****S単2号****"}, {"工事明(1)"}, {"共通仕様書"}, {"", "", "", "", "", "第3号"},
      {"普通作業員", "2", "人"}, {"工事費内訳表"}, {"3"}, {}, {"", "", "x"},
  };
  const std::vector<std::string> codes = {"", "", "", "", "0", "1", "2", "3", "5", "9", "-995", "-997", "-999", "-4"};
  std::mt19937 random(12345);
  for (int document = 0; document < 300; ++document) {
    grid.SetRowCount(0);
    std::vector<LoadedLine> rows;
    const int count = 1 + static_cast<int>(random() % 60);
    for (int r = 0; r < count; ++r) rows.push_back({lines[random() % lines.size()], codes[random() % codes.size()]});
    Load(rows);
    Recognize();
    ASSERT_GE(grid.RowCount(), count);
    for (int r = 1; r <= count; ++r) {
      ASSERT_EQ(Cell(r, col::kCode), rows[static_cast<size_t>(r) - 1].code);
      ASSERT_EQ(grid.GetInt(r, col::kFieldCount), static_cast<int64_t>(rows[static_cast<size_t>(r) - 1].fields.size()));
    }
  }
}

}  // namespace
}  // namespace dz::test
