// Sheet lines merged into items by both accumulators, sundry rates, and the
// detection of the lettered layout.
#include <string>
#include <vector>

#include "test_grid.h"

namespace dz::test {
namespace {

// Sheet lines: name, 規格, quantity, unit, remarks.
class DetailRowsTest : public RecognizerTest {
 protected:
  // Every test starts in the sheet-lines stage with the five fields at positions 1 to 5;
  // LetteredItems and SundryRates set other positions again with Columns.
  void SetUp() override {
    state.state = ReadingStage::kSheetLines;
    Columns(1, 2, 3, 4, 5);
  }

  // Feeds rows first..last to an accumulator, as the pass does in state 4.
  void Feed(int first, int last, void (Recognizer::*accumulate)(int) = &Recognizer::AccumulateDetailRow) {
    // Rows are fed one at a time, each loaded by Read before its accumulator runs, so an item
    // spread over several lines is built up in state.pending across calls.
    for (int r = first; r <= last; ++r) {
      Read(r);
      int i = r;
      (Rec().*accumulate)(i);
      EXPECT_EQ(i, r);
    }
  }
};

TEST_F(DetailRowsTest, PlainItems) {
  const struct {
    const char* what;
    std::vector<Line> lines;
    int sheet_kind;
    std::vector<std::string> rows;  // results of every row afterwards
    std::string pending;            // what is still pending
  } cases[] = {
      {"one line with its detail number",
       {{"ｱｽﾌｧﾙﾄ舗装", "t=5cm", "120", "m2", "第3号"}},
       0,
       {"|ｱｽﾌｧﾙﾄ舗装|t=5cm|120|m2|3"},
       "|||||"},
      {"a line without a reference below is complete",
       {{"掘削", "", "50", "m3", ""}, {"埋戻し", "", "", "", ""}},
       0,
       {"|掘削||50|m3|", "|||||"},
       "|埋戻し||||"},
      {"a detail number on the next line is waited for",
       {{"側溝", "", "100", "m", ""}, {"", "", "", "", "第5号"}},
       0,
       {"|||||", "|側溝||100|m|5"},
       "|||||"},
      {"a reference that comes with the next item is not",
       {{"側溝", "", "100", "m", ""}, {"縁石", "", "", "", "第6号"}},
       0,
       {"|側溝||100|m|", "|||||"},
       "|縁石||||6"},
      {"a reference two lines down after a continuation line is waited for",
       {{"掘削", "", "50", "m3", ""}, {"", "(土砂)", "", "", ""}, {"", "", "", "", "第4号"}},
       0,
       {"|||||", "|||||", "|掘削|(土砂)|50|m3|4"},
       "|||||"},
      {"a reference two lines down after a new item is that item's",
       {{"支承部清掃", "高圧洗浄", "1", "基", ""}, {"高所作業車運転", "", "0.1", "日", ""}, {"", "", "", "", "第14号"}},
       0,
       {"|支承部清掃|高圧洗浄|1|基|", "|||||", "|高所作業車運転||0.1|日|14"},
       "|||||"},
      {"line limit 4: the item waits for its reference",
       {{"掘削"}, {"", "", "50", "m3", ""}, {"", "", "", "", "第4号"}},
       0,
       {"|||||", "|||||", "|掘削||50|m3|4"},
       "|||||"},
      {"line limit 2: committed at the second line",
       {{"掘削"}, {"", "", "50", "m3", ""}, {"", "", "", "", "第4号"}},
       1,
       {"|||||", "|掘削||50|m3|", "|||||"},
       "|||||4"},
      {"labour is complete with its unit",
       {{"普通作業員", "", "2.5", "人", ""}, {"", "", "", "", "第7号"}},
       0,
       {"|普通作業員||2.5|人|", "|||||"},
       "|||||7"},
      {"a remark-only line continues the item",
       {{"ｺﾝｸﾘｰﾄ", "", "10", "m3", ""}, {"", "", "", "", "(別途)"}},
       0,
       {"|||||", "|ｺﾝｸﾘｰﾄ||10|m3|"},
       "|||||"},
      {"the kikaku runs on under an empty name",
       {{"鉄筋", "D13", "1.2", "t", ""}, {"", "SD345", "", "", ""}},
       0,
       {"|鉄筋|D13SD345|1.2|t|", "|||||"},
       "||SD345|||"},
      {"a heading 第…号 in the name field is not merged", {{"第3号"}}, 0, {"|||||"}, "|||||"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Lines(c.lines);
    // Pending record and line count are reset for each case because all cases share one fixture;
    // anything left over would otherwise merge into the next case's first line.
    state.pending = PendingRecord();
    state.line_count = 0;
    // sheet_kind picks the line limit: with 0 an item waits up to four lines for its reference,
    // and with 1 it is committed at its second line.
    state.sheet_kind = c.sheet_kind;
    Feed(1, static_cast<int>(c.lines.size()));
    for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(Row(static_cast<int>(r) + 1), c.rows[r]) << "row " << r + 1;
    EXPECT_EQ(Pending(), c.pending);
  }
}

// With skip set, neither accumulator writes a row or opens a pending record, even for a complete
// line that carries its detail number.
TEST_F(DetailRowsTest, SkipFlagStopsBothAccumulators) {
  for (auto accumulate : {&Recognizer::AccumulateDetailRow, &Recognizer::AccumulateLetteredDetailRow}) {
    Lines({{"ｱｽﾌｧﾙﾄ舗装", "t=5cm", "120", "m2", "第3号"}});
    state.skip = 1;
    Feed(1, 1, accumulate);
    EXPECT_EQ(Row(1), "|||||");
    EXPECT_EQ(Pending(), "|||||");
  }
}

// Only row 1 is fed to the lettered accumulator. Row 2 shows what is written below it; with name
// position 2 the name is not in text field 1, so nothing is taken.
TEST_F(DetailRowsTest, LetteredItemsNeedADetailNumberAndTheNameInField1) {
  const struct {
    const char* what;
    int name_position;
    std::vector<Line> lines;
    std::vector<std::string> rows;
  } cases[] = {
      {"complete with its detail number", 1, {{"舗装工", "", "12", "m2", "第3号"}, {""}}, {"|舗装工||12|m2|3", "|||||"}},
      {"no detail number: waits", 1, {{"舗装工", "", "12", "m2", ""}, {""}}, {"|||||", "|||||"}},
      {"a new item on the next line closes it",
       1,
       {{"舗装工", "", "12", "m2", ""}, {"区画線", "", "", "m", ""}},
       {"|舗装工||12|m2|", "|||||"}},
      {"labour is complete with its unit", 1, {{"普通作業員", "", "2", "人", ""}, {""}}, {"|普通作業員||2|人|", "|||||"}},
      {"the name is not in text field 1", 2, {{"x", "舗装工", "12", "m2", "第3号"}, {""}}, {"|||||", "|||||"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Lines(c.lines);
    state.pending = PendingRecord();
    state.line_count = 0;
    state.sheet_kind = 0;
    state.skip = 0;
    Columns(c.name_position, 0, 3, 4, 5);
    Feed(1, 1, &Recognizer::AccumulateLetteredDetailRow);
    for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(Row(static_cast<int>(r) + 1), c.rows[r]) << "row " << r + 1;
    // Nothing is written below the item: no empty second record.
    EXPECT_EQ(Cell(2, col::kReadingStage), "");
  }
}

// A pending sundry item takes its rate from text field 1 of the next line: "10%" or any figure
// other than 1 gives a percentage, and 1 gives no unit. With no figure, the item is committed on
// row 2 unchanged and the line is not consumed. A name that is not a sundry item leaves both rows
// empty.
TEST_F(DetailRowsTest, SundryRates) {
  const struct {
    const char* what;
    const char* pending_name;
    int name_position;
    Line rate_line;
    std::string row1;
    std::string row2;
    bool consumed;
  } cases[] = {
      {"a percentage", "雑材料費", 1, {"10%"}, "|雑材料費||10|%|", "|||||", true},
      {"a figure of 1 gets no unit", "諸雑費", 2, {"1", "1"}, "|諸雑費||1||", "|||||", true},
      {"another figure is a percentage", "雑品", 2, {"5", "5"}, "|雑品||5|%|", "|||||", true},
      {"no figure in text field 1", "諸雑費", 2, {"", "3"}, "|||||", "|諸雑費||||", false},
      {"not a sundry item", "砂", 1, {"10%"}, "|||||", "|||||", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Lines({{c.pending_name}, c.rate_line});
    state.pending = PendingRecord();
    // Only the name is pending here; Read(2) loads the rate line before ReadSundryRate looks at
    // it.
    state.pending.name = U(c.pending_name);
    Columns(c.name_position, 0, 3, 4, 5);
    Read(2);
    const RowDecision decision = Rec().ReadSundryRate(2);
    EXPECT_EQ(Row(1), c.row1);
    EXPECT_EQ(Row(2), c.row2);
    EXPECT_EQ(decision.consumed, c.consumed);
  }
}

// A sundry name written with blanks inside arrives as a new line. It commits the pending ｺﾝｸﾘｰﾄ on
// row 1 with the quantity it had and no unit, and leaves current_row at the sundry line,
// unconsumed.
TEST_F(DetailRowsTest, SundryNameWithBlanksClosesThePendingItem) {
  Lines({{"ｺﾝｸﾘｰﾄ", "", "10", "m3", ""}, {"諸 雑 費"}});
  state.pending.name = u"ｺﾝｸﾘｰﾄ";
  state.pending.quantity = u"10";
  Read(2);
  const RowDecision decision = Rec().ReadSundryRate(2);
  EXPECT_EQ(Row(1), "|ｺﾝｸﾘｰﾄ||10||");
  EXPECT_EQ(Row(2), "|||||");
  EXPECT_EQ(state.current_row, 2);
  EXPECT_FALSE(decision.consumed);
}

// A heading "S単12号" followed by asterisks in text field 2 sets lettered only in state 3. There,
// heading_seen is set only when a second heading lies three or four rows below. States 0 and 1 set
// heading_seen without lettered, and state 4 sets neither.
TEST_F(RecognizerTest, DetectLetteredLayout) {
  const char* kHeading = "S単12号 * * *";
  const struct {
    const char* what;
    int state;
    int heading_row_below;  // 0: none
    bool lettered;
    bool heading_seen;
  } cases[] = {
      {"state 3, another heading three rows below", 3, 4, true, true},
      {"state 3, another heading four rows below", 3, 5, true, true},
      {"state 3, no heading below", 3, 0, true, false},
      {"state 0", 0, 0, false, true},
      {"state 1", 1, 0, false, true},
      {"state 4", 4, 4, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Line> lines(6, Line{""});
    lines[0] = {"", kHeading};
    // heading_row_below counts rows from 1, so 4 puts the second heading three rows below the one
    // at row 1.
    if (c.heading_row_below) lines[static_cast<size_t>(c.heading_row_below - 1)] = {"", kHeading};
    Lines(lines);
    state.state = ReadingStage(c.state);
    state.lettered = false;
    state.heading_seen = false;
    Read(1);
    int i = 1;
    // The checks after detection require that it leaves both the row index and current_row at row
    // 1.
    Take(i, Rec().DetectLetteredLayout(i));
    EXPECT_EQ(i, 1);
    EXPECT_EQ(state.current_row, 1);
    EXPECT_EQ(state.lettered, c.lettered);
    EXPECT_EQ(state.heading_seen, c.heading_seen);
  }

  // Without the run of asterisks after "号" there is no heading.
  Lines({{"", "S単12号"}, {""}, {""}, {"", "S単13号"}});
  // In the sheet-expected stage, "S単12号" with "S単13号" three rows below still gives no lettered
  // layout without the asterisks.
  state.state = ReadingStage::kSheetExpected;
  state.lettered = false;
  state.heading_seen = false;
  Read(1);
  int i = 1;
  Take(i, Rec().DetectLetteredLayout(i));
  EXPECT_FALSE(state.lettered);
}

// A line opening with "Ａ（１）" in the cost-summary stage starts a lettered sheet. The stage becomes
// 3, heading_seen and skip are cleared, and the column positions are reset, so the quantity
// position set to 3 here becomes 0.
TEST_F(RecognizerTest, LetteredSheetStartsAtItsFirstLine) {
  Lines({{"Ａ（１）　舗装工"}});
  state.state = ReadingStage::kCostSummary;
  state.heading_seen = true;
  state.skip = 1;
  state.columns.quantity = 3;
  Read(1);
  int i = 1;
  Take(i, Rec().DetectLetteredLayout(i));
  EXPECT_EQ(StageValue(state.state), 3);
  EXPECT_FALSE(state.heading_seen);
  EXPECT_EQ(state.skip, 0);
  EXPECT_EQ(state.columns.quantity, 0);  // the column positions are forgotten
}

}  // namespace
}  // namespace dz::test
