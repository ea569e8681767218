// Writing the pending record into the grid, the column header line of a sheet,
// the splitting of long names and the unit spellings.
#include <gtest/gtest.h>

#include "test_grid.h"

namespace dz::test {
namespace {

// Fixture whose Commit fills the pending record's kind and name, sets the row to start from and
// commits it with the given row pointer; state, grid and Cell come from RecognizerTest.
class CommitRowsTest : public RecognizerTest {
 protected:
  void Commit(Recognizer& recognizer, const char* kind, const char* name, int current_row = 1, int pointer = 1) {
    state.pending.row_kind = U(kind);
    state.pending.name = U(name);
    state.current_row = current_row;
    recognizer.CommitPendingRow(pointer);
  }
};

// Row 1 holds a name and row 2 only blanks, so the first commit goes to row 2 and moves
// current_row there; the next takes row 3, and the third, finding no blank row, appends row 4.
TEST_F(CommitRowsTest, TargetIsTheFirstRowWithABlankNameAndThePastTheEndRowIsAppended) {
  grid.SetRowCount(3);
  grid.SetText(1, col::kName, u"x");
  grid.SetText(2, col::kName, u"  ");
  // One entry more than the grid has rows, as every test here sizes it.
  state.separate_flags.assign(4, 0);
  state.state = ReadingStage::kBreakdown;
  Recognizer recognizer(state, Context());

  Commit(recognizer, "", "a");
  EXPECT_EQ(Cell(2, col::kName), "a");
  EXPECT_EQ(state.current_row, 2);
  Commit(recognizer, "", "b");
  EXPECT_EQ(Cell(3, col::kName), "b");
  Commit(recognizer, "", "c");
  ASSERT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(Cell(4, col::kName), "c");
  EXPECT_EQ(Cell(4, col::kReadingStage), "0");
  EXPECT_EQ(Cell(1, col::kName), "x");
}

// A positive kind equal to last_row_kind_written leaves the cell blank, so the second 1012 writes
// nothing, while each -1 is written; 1012 after 1013 differs again and is written, leaving 1012 as
// the last written.
TEST_F(CommitRowsTest, SheetNumberIsWrittenOnceAndNegativeKindsEveryTime) {
  grid.SetRowCount(6);
  state.separate_flags.assign(7, 0);
  Recognizer recognizer(state, Context());
  const char* kinds[] = {"1012", "1012", "-1", "-1", "1013", "1012"};
  const char* written[] = {"1012", "", "-1", "-1", "1013", "1012"};
  for (const char* kind : kinds) Commit(recognizer, kind, "x");
  for (int r = 1; r <= 6; ++r) EXPECT_EQ(Cell(r, col::kKind), written[r - 1]) << r;
  EXPECT_EQ(ToUtf8(state.last_row_kind_written), "1012");
}

// In stage kCostSummary a record with a quantity but no detail number is dropped and its pending
// fields are cleared; with detail number 5 it is written, still in row 1, since the dropped one
// took no row.
TEST_F(CommitRowsTest, SummaryAmountWithoutDetailNumberIsDropped) {
  grid.SetRowCount(2);
  state.separate_flags.assign(3, 0);
  Recognizer recognizer(state, Context());
  state.state = ReadingStage::kCostSummary;
  state.pending.quantity = u"3";
  Commit(recognizer, "", "共通費");
  EXPECT_EQ(Cell(1, col::kName), "");
  EXPECT_EQ(Cell(1, col::kReadingStage), "");
  EXPECT_TRUE(state.pending.name.empty());
  EXPECT_TRUE(state.pending.quantity.empty());

  state.pending.quantity = u"3";
  state.pending.detail_number = u"5";
  Commit(recognizer, "", "共通費");
  EXPECT_EQ(Cell(1, col::kName), "共通費");
  EXPECT_EQ(Cell(1, col::kDetailNo), "5");
}

// separate_flags is indexed by the row pointer, not the grid row: pointer 2 reads flag 1 and
// paints row 1's stage cell red, pointer 1 reads flag 0 and leaves row 2 black. Stage kSheetLines
// is written as 4.
TEST_F(CommitRowsTest, ModeColumnIsRedForSeparateWorksByTheRowPointer) {
  grid.SetRowCount(2);
  state.separate_flags = {0, 0, 1};
  state.state = ReadingStage::kSheetLines;
  Recognizer recognizer(state, Context());
  Commit(recognizer, "", "a", /*current_row=*/1, /*pointer=*/2);
  EXPECT_EQ(Cell(1, col::kReadingStage), "4");
  EXPECT_EQ(grid.GetTextColor(1, col::kReadingStage), colors::kRed);
  Commit(recognizer, "", "b", /*current_row=*/2, /*pointer=*/1);
  EXPECT_EQ(grid.GetTextColor(2, col::kReadingStage), colors::kBlack);
}

TEST_F(CommitRowsTest, WritesTheColumnsAndCleansName) {
  struct Case {
    const char* kind;
    const char* name;
    const char* cell;
  };
  // Read the rows as pairs: three leading hyphens before the four-character 舗装工事 become three
  // trailing blanks under kind -1 but vanish for an item, and kind -2 only loses its outer blanks.
  const Case cases[] = {
      {"-1", "‐‐‐舗装工事", "舗装工事   "},  // hyphens become trailing blanks
      {"-1", "‐舗装工事x", "舗装工事x "},
      {"-1", "‐‐‐‐舗装工事", "舗装工事"},
      {"-1", "‐‐‐‐‐舗装工事", "‐舗装工事"},
      {"-1", "‐‐舗装", "‐‐舗装"},                // not longer than 5 characters
      {"", "‐‐‐舗装工事", "舗装工事"},           // an item's name is trimmed again
      {"", "････交通誘導警備員B", "交通誘導警備員B"},  // dots go as hyphens do
      {"", "・・・・掘削工事", "掘削工事"},
      {"-1", "･･舗装工事", "舗装工事  "},
      {"-1", "‐･･舗装工事", "･･舗装工事 "},      // the run of the first leader only
      {"-2", "  区画線工  ", "区画線工"},
  };
  grid.SetRowCount(static_cast<int>(std::size(cases)));
  state.separate_flags.assign(std::size(cases) + 1, 0);
  Recognizer recognizer(state, Context());
  // With one blank row per case, the eleven commits fill rows 1 to 11 in order.
  for (const Case& c : cases) Commit(recognizer, c.kind, c.name);
  for (int r = 1; r <= grid.RowCount(); ++r) EXPECT_EQ(Cell(r, col::kName), cases[r - 1].cell) << r;

  // Shrinking to no rows and growing back leaves two rows for the record below, which lands in row
  // 1.
  grid.SetRowCount(0);
  grid.SetRowCount(2);
  grid.SetText(1, col::kSheetTitle, u"keep");
  // Kikaku loses its outer blanks, the full-width unit is normalized, and a sheet title already in
  // the row's cell stays.
  state.pending = {u"", u"ガードレール", u" Gr-C ", u"12.5", u"ｍ", u"3", u"明細", 0};
  state.current_row = 1;
  int i = 1;
  recognizer.CommitPendingRow(i);
  EXPECT_EQ(Cell(1, col::kKikaku), "Gr-C");
  EXPECT_EQ(Cell(1, col::kQuantity), "12.5");
  EXPECT_EQ(Cell(1, col::kUnit), "m");
  EXPECT_EQ(Cell(1, col::kDetailNo), "3");
  EXPECT_EQ(Cell(1, col::kSheetTitle), "keep");
  // The second commit shows the first one's unit is not carried over, and a pending sheet title is
  // written into the new row.
  state.pending.name = u"x";
  state.pending.sheet_title = u"SP4号表";
  recognizer.CommitPendingRow(i);
  EXPECT_EQ(Cell(2, col::kSheetTitle), "SP4号表");
  EXPECT_EQ(Cell(2, col::kUnit), "");
}

TEST_F(CommitRowsTest, ColumnHeaderLinePositions) {
  struct Case {
    std::vector<std::string> fields;
    int name, kikaku, quantity, unit, remarks;
    bool unit_price_number;
    const char* header;
  };
  const Case cases[] = {
      {{"単価番号", "名称", "規格", "数量", "単位", "単価", "金額", "摘要"}, 2, 3, 4, 5, 8, true, "単価番号"},
      {{"費目", "名 称", "数　量", "単位", "備考", "摘要"}, 2, 0, 3, 4, 5, false, "費目"},
      {{"", "数量", "単位", "明細単価番号"}, 1, 0, 2, 3, 4, false, ""},
      {{"名称", "規格", "数量", "単位"}, 9, 2, 0, 0, 0, false, "old"},  // no remarks: no header line
      {{"名称", "数量", "単位", "摘要"}, 1, 0, 2, 3, 4, false, "名称"},  // text field 1 is no candidate
      {{"掘削", "土砂", "120", "m3"}, 9, 7, 0, 0, 0, false, "old"},  // any other line keeps the 規格 position
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields[0] + "/" + c.fields[1]);
    Load({{c.fields}});
    // Preset name 9, kikaku 7 and header text old show which positions each line changed;
    // resplit_done set keeps the resplit from starting here.
    state.columns = ColumnPositions{};
    state.columns.name = 9;
    state.columns.kikaku = 7;
    state.header_line_text = u"old";
    state.resplit_done = true;
    Recognizer recognizer(state, Context());
    state.row = 1;
    recognizer.ReadRowFields(state.row);
    // The decision ReadColumnHeaderLine returns takes effect through ApplyDecision, and the checks
    // below follow that.
    recognizer.ApplyDecision(recognizer.ReadColumnHeaderLine(state.row, state.state));
    EXPECT_EQ(state.columns.name, c.name);
    EXPECT_EQ(state.columns.kikaku, c.kikaku);
    EXPECT_EQ(state.columns.quantity, c.quantity);
    EXPECT_EQ(state.columns.unit, c.unit);
    EXPECT_EQ(state.columns.remarks, c.remarks);
    EXPECT_EQ(state.columns.unit_price_number_layout, c.unit_price_number);
    EXPECT_EQ(ToUtf8(state.header_line_text), c.header);
  }
}

// A header line while a sheet title item is pending commits that item to row 1 with stage 3, moves
// current_row to 2 and the stage to 4, and starts the resplit because resplit_done was false.
TEST_F(CommitRowsTest, ColumnHeaderClosesTheSheetTitleItemAndStartsTheResplitOnce) {
  Load({{{"第3号明細表"}}, {{"工種", "名称", "数量", "", "単位", "摘要"}}});
  state.state = ReadingStage::kSheetExpected;
  state.pending.row_kind = u"3";
  state.pending.name = u"舗装工";
  state.pending.quantity = u"1";
  Recognizer recognizer(state, Context());
  state.row = 2;
  recognizer.ReadRowFields(state.row);
  recognizer.ApplyDecision(recognizer.ReadColumnHeaderLine(state.row, state.state));
  EXPECT_EQ(StageValue(state.state), 4);
  EXPECT_EQ(Cell(1, col::kKind), "3");
  EXPECT_EQ(Cell(1, col::kName), "舗装工");
  EXPECT_EQ(Cell(1, col::kReadingStage), "3");
  EXPECT_EQ(state.current_row, 2);
  EXPECT_TRUE(state.resplit_done);  // quantity 3, unit 5

  // ResetColumnIndexes zeroes the quantity position and clears the header text but keeps the name
  // position.
  recognizer.ResetColumnIndexes();
  EXPECT_EQ(state.columns.quantity, 0);
  EXPECT_EQ(state.columns.name, 2);  // the name position is kept
  EXPECT_TRUE(state.header_line_text.empty());
}

// Joiners such as ・ ＊ 、 ， and blanks are dropped, full-width letters and digits become half-width,
// a lone l of either width becomes L, and 供用日 shortens to 供日 alone or to 日 after another unit; ll
// stays as it is.
TEST_F(CommitRowsTest, NormalizeUnit) {
  struct Case {
    const char* unit;
    const char* normalized;
  };
  const Case cases[] = {
      {"台・日", "台日"}, {"ｍ＊日", "m日"}, {"l", "L"},         {"ｌ", "L"},         {"Ｌ", "L"},
      {"供用日", "供日"}, {"本 供用日", "本日"}, {"t供用日", "t日"}, {"時、日", "時日"}, {"時，日", "時日"},
      {"日・本", "日本"}, {"組＊日", "組日"}, {"　ｍ３ ", "m3"},  {"人", "人"},        {"ll", "ll"},
  };
  for (const Case& c : cases) EXPECT_EQ(ToUtf8(NormalizeUnit(U(c.unit))), c.normalized) << c.unit;
}

// Lengths are cp932 bytes: a kanji and φ count two, ASCII digits and half-width katakana one, so
// the case with φ at position 8 is 14 + 2 + 3 + 12 = 31 bytes.
TEST_F(CommitRowsTest, SplitLongNameMeasuresCp932Bytes) {
  struct Case {
    const char* name;
    const char* kikaku;
    const char* new_name;
    const char* new_kikaku;
  };
  const Case cases[] = {
      {"舗装工", "", "舗装工", ""},
      {"管 φ100", "", "管", "φ100"},
      {"φ100管", "", "φ100管", ""},  // "φ" first: no split
      // 31 bytes, "φ" at position 8: split before it
      {"鋼製型枠組立工φ600長尺管据付工", "", "鋼製型枠組立工", "φ600長尺管据付工"},
      // 31 bytes, "φ" at position 6, the first where a long name is split
      {"鋼製型枠組φ600長尺管据付工事用", "", "鋼製型枠組", "φ600長尺管据付工事用"},
      // 31 bytes, "φ" at position 5: cut at 30 bytes
      {"鋼製型枠φ600長尺管据付工事用資", "", "鋼製型枠φ600長尺管据付工事用", "資"},
      // 33 bytes, "φ" at position 3: cut at 30 bytes
      {"鋼管φ600長尺管据付工事用資材運搬", "", "鋼管φ600長尺管据付工事用資材", "運搬"},
      // 20 characters, 40 bytes
      {"一二三四五六七八九十一二三四五六七八九十", "", "一二三四五六七八九十一二三四五", "六七八九十"},
      // 62 bytes: cut at 30 bytes whatever the "φ"
      {"鋼製型枠組立工φ一二三四五六七八九十一二三四五六七八九十一二三", "", "鋼製型枠組立工φ一二三四五六七",
       "八九十一二三四五六七八九十一二三"},
      // half-width katakana count one byte: 30 bytes fit
      {"ｱｲｳｴｵｶｷｸｹｺｱｲｳｴｵｶｷｸｹｺｱｲｳｴｵｶｷｸｹｺ", "", "ｱｲｳｴｵｶｷｸｹｺｱｲｳｴｵｶｷｸｹｺｱｲｳｴｵｶｷｸｹｺ", ""},
      {"一二三四五六七八九十一二三四五六七八九十", "x", "一二三四五六七八九十一二三四五六七八九十", "x"},
  };
  // Each case sets both pending fields afresh; the last shows that a kikaku already present leaves
  // a 40-byte name unsplit, and 管 φ100 that a short name still splits before φ, losing the blank.
  Recognizer recognizer(state, Context());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    state.pending.name = U(c.name);
    state.pending.kikaku = U(c.kikaku);
    recognizer.SplitLongName();
    EXPECT_EQ(ToUtf8(state.pending.name), c.new_name);
    EXPECT_EQ(ToUtf8(state.pending.kikaku), c.new_kikaku);
  }
}

}  // namespace
}  // namespace dz::test
