// Unit-price sheet headings with their gathered lines, item fields, quantity
// cleaning and leading blanks.
#include <string>
#include <vector>

#include "test_grid.h"

namespace dz::test {
namespace {

// Every test here starts in the stage that waits for a sheet heading. Each letter gets its own
// start number, so the kind written shows which letter matched: S adds the sheet number to 3000, T
// adds it to 1000, C adds it to 2000, and B writes the bare number.
class HeadingTest : public RecognizerTest {
 protected:
  void SetUp() override {
    state.state = ReadingStage::kSheetExpected;
    state.s_start = 3000;
    state.t_start = 1000;
    state.c_start = 2000;
    // The arguments are field numbers. Name is in field 2, there is no kikaku column, and remarks
    // is field 6; a heading's quantity line carries its number in field 6.
    Columns(2, 0, 3, 4, 6);
  }
};

// A heading needs a known letter, then 単, then a nonzero number, then 号. Full-width forms and text
// before the letter are accepted. S gives sheet kind 2 and stays in stage 3; T, C and B give sheet
// kind 1 and move to stage 4. A rejected line leaves stage 3 unchanged.
TEST_F(HeadingTest, SheetNumberAndLetter) {
  const struct {
    const char* field;
    const char* kind;  // empty: no heading
    int sheet_kind;
    int state;
  } cases[] = {
      {"S単12号***", "3012", 2, 3}, {"Ｓ単１２号", "3012", 2, 3}, {"T単5号", "1005", 1, 4},
      {"C単7号", "2007", 1, 4},     {"B単3号", "3", 1, 4},         {"X単5号", "", 0, 3},
      {"S単号", "", 0, 3},          {"S単0号", "", 0, 3},          {"単5号", "", 0, 3},
      {"S号5単", "", 0, 3},         {"S単7", "", 0, 3},            {"前S単12号", "3012", 2, 3},
  };
  // Each case reloads its lines and resets the stage, sheet kind and last written kind, so nothing
  // carries over from the previous case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    Lines({{"", c.field}, {""}, {""}, {""}, {""}, {""}});
    state.state = ReadingStage::kSheetExpected;
    state.sheet_kind = 0;
    state.last_row_kind_written.clear();
    Read(1);
    int i = 1;
    // Take applies the decision and moves i by its move. A rejected heading moves by zero.
    Take(i, Rec().ReadUnitPriceSheetHeading(i, state.state));
    EXPECT_EQ(ToUtf8(state.last_row_kind_written), c.kind);
    EXPECT_EQ(state.sheet_kind, c.sheet_kind);
    EXPECT_EQ(StageValue(state.state), c.state);
    // An empty kind means no heading was found, so the pointer stays on row 1 and none of the six
    // rows gets a result.
    if (*c.kind == 0) {
      EXPECT_EQ(i, 1);
      for (int r = 1; r <= 6; ++r) EXPECT_EQ(Row(r), "|||||");
    }
  }
}

// An S heading gathers four lines in order: unit, quantity, name, then kikaku. Row 3 is passed
// over because its field 1 is filled. The record is committed on the last gathered row, and the
// heading row and the rows it read are left empty.
TEST_F(HeadingTest, SHeadingGathersFourLinesSkippingFilledRows) {
  Lines({{"", "S単12号***"},
         {"", "", "", "m2"},
         {"A(1)", "skipped"},
         {"", "", "", "", "", "1,250.5"},
         {"", "舗装工"},
         {"", "t=5cm"}});
  Read(1);
  int i = 1;
  Take(i, Rec().ReadUnitPriceSheetHeading(i, state.state));
  // The pointer lands on row 6, where the record was written.
  EXPECT_EQ(i, 6);
  EXPECT_EQ(Row(6), "3012|舗装工|t=5cm|1250.5|m2|");
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(Row(r), "|||||") << "row " << r;
  EXPECT_EQ(StageValue(state.state), 3);
}

// A T heading reads name and unit from one line, then the quantity line, then the kikaku line, so
// it commits on row 4. A quantity without a point gains a trailing one: 10 is written as 10.
TEST_F(HeadingTest, TAndBHeadings) {
  const std::vector<Line> lines = {
      {"", "T単5号***"}, {"", "ｺﾝｸﾘｰﾄ打設", "", "m3"}, {"", "", "", "", "", "10"}, {"", "18-8-40"}};
  Lines(lines);
  Read(1);
  int i = 1;
  Take(i, Rec().ReadUnitPriceSheetHeading(i, state.state));
  EXPECT_EQ(i, 4);
  EXPECT_EQ(Row(4), "1005|ｺﾝｸﾘｰﾄ打設|18-8-40|10.|m3|");
  EXPECT_EQ(grid.GetTextColor(4, col::Field(2)), colors::kRed);
  EXPECT_EQ(StageValue(state.state), 4);

  // The same lines under a B heading: B reads no kikaku line, so it commits on row 3 with kikaku
  // empty and moves two rows.
  Line heading = lines[0];
  heading[1] = "B単3号***";
  Lines({heading, lines[1], lines[2], lines[3]});
  state.state = ReadingStage::kSheetExpected;
  Read(1);
  i = 1;
  Take(i, Rec().ReadUnitPriceSheetHeading(i, state.state));
  EXPECT_EQ(i, 3);
  EXPECT_EQ(Row(3), "3|ｺﾝｸﾘｰﾄ打設||10.|m3|");
  EXPECT_EQ(grid.GetTextColor(3, col::Field(2)), colors::kBlack);
}

// Each quantity cell is run through all four letters and then the unit-price-number layout. A
// blank or full-width-space cell stays empty and gains no point, while 1,250.5 keeps its decimals
// as 1250.5.
TEST_F(HeadingTest, HeadingQuantitiesAreFormattedAndAnEmptyOneStaysEmpty) {
  const struct {
    const char* cell;
    const char* quantity;
  } quantities[] = {{"1,250.5", "1250.5"}, {"２０", "20."}, {"", ""}, {"　", ""}};
  for (const auto& q : quantities) {
    SCOPED_TRACE(q.cell);
    const Line quantity_line = {"", "", "", "", "", q.cell};
    const struct {
      std::vector<Line> lines;
      int row;          // where the heading is committed
      const char* head; // kind|name|kikaku|
      const char* unit;
    } headings[] = {
        {{{"", "S単1号***"}, {"", "", "", "m2"}, quantity_line, {"", "型枠"}, {"", "小型"}}, 5, "3001|型枠|小型|", "m2"},
        {{{"", "T単1号***"}, {"", "床掘り", "", "m3"}, quantity_line, {"", "BH"}}, 4, "1001|床掘り|BH|", "m3"},
        {{{"", "C単1号***"}, {"", "BH運転", "", "日"}, quantity_line, {"", "0.8m3"}}, 4, "2001|BH運転|0.8m3|", "日"},
        {{{"", "B単1号***"}, {"", "取壊し", "", "m3"}, quantity_line}, 3, "1|取壊し||", "m3"},
    };
    for (const auto& h : headings) {
      SCOPED_TRACE(h.head);
      Lines(h.lines);
      state.state = ReadingStage::kSheetExpected;
      state.last_row_kind_written.clear();
      Read(1);
      int i = 1;
      Take(i, Rec().ReadUnitPriceSheetHeading(i, state.state));
      EXPECT_EQ(Row(h.row), std::string(h.head) + q.quantity + "|" + h.unit + "|");
    }

    // The unit-price-number layout takes the quantity from the remarks cell.
    Columns(2, 3, 4, 5, 8);
    // In this layout the letter sits in field 1 of the heading line, and the name in its field 2.
    // The next line gives kikaku from field 2, unit from field 5 and quantity from field 8, the
    // remarks column. The record is committed on row 2.
    state.columns.unit_price_number_layout = true;
    Lines({{"C単7号", "ｺﾝｸﾘｰﾄ打設"}, {"x", "18-8-40", "", "", "m3", "", "", q.cell}});
    state.state = ReadingStage::kSheetExpected;
    state.last_row_kind_written.clear();
    Read(1);
    int i = 1;
    Take(i, Rec().ReadUnitPriceSheetHeading(i, state.state));
    EXPECT_EQ(Row(2), std::string("2007|ｺﾝｸﾘｰﾄ打設|18-8-40|") + q.quantity + "|m3|");
    // Restores the SetUp columns and layout so the next quantity's letter headings read as before.
    Columns(2, 0, 3, 4, 6);
    state.columns.unit_price_number_layout = false;
  }
}

// With only the heading loaded, the T heading still moves three rows and writes row 4 with only
// its kind.
TEST_F(HeadingTest, HeadingAtTheEndOfTheDocumentCommitsEmptyFields) {
  Lines({{"", "T単5号***"}});
  Read(1);
  int i = 1;
  Take(i, Rec().ReadUnitPriceSheetHeading(i, state.state));
  EXPECT_EQ(i, 4);
  EXPECT_EQ(Row(4), "1005|||||");
}

// The layout accepts C単7 with or without 号 and in full width. Text before the letter, a missing
// letter or a missing number is refused. Cells are trimmed, and " 1,250 " becomes 1250.
TEST_F(HeadingTest, UnitPriceNumberLayout) {
  Columns(2, 3, 4, 5, 8);
  state.columns.unit_price_number_layout = true;
  const struct {
    const char* field1;
    const char* kind;
  } cases[] = {{"C単7号", "2007"}, {"C単7", "2007"}, {"Ｃ単７", "2007"}, {"号C単7", ""}, {"単7", ""}, {"C単", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field1);
    // The line below is read even though its text field 1 is filled.
    Lines({{c.field1, " ｺﾝｸﾘｰﾄ打設 "}, {"x", " 18-8-40 ", "", "", " m3 ", "", "", " 1,250 "}});
    state.state = ReadingStage::kSheetExpected;
    state.last_row_kind_written.clear();
    Read(1);
    int i = 1;
    Take(i, Rec().ReadUnitPriceSheetHeading(i, state.state));
    if (*c.kind == 0) {
      EXPECT_EQ(i, 1);
      EXPECT_EQ(Row(2), "|||||");
      continue;
    }
    EXPECT_EQ(i, 2);
    EXPECT_EQ(Row(2), "2007|ｺﾝｸﾘｰﾄ打設|18-8-40|1250.|m3|");
    EXPECT_EQ(grid.GetTextColor(2, col::Field(2)), colors::kRed);
    EXPECT_EQ(StageValue(state.state), 4);
  }
}

// ReadItemFields fills the pending record from the row through the columns set below, merging with
// any name and kikaku already pending. A percentage or a zero is not taken as a quantity. "第 12 号"
// in remarks gives detail 12, but a price-book remark gives none. Leading ASCII spaces stay in the
// name and set the indent, so "  舗装工" gives 2. A pending name "." is replaced. A line holding only
// a bracketed text becomes the kikaku under a pending name, or is added after a space to a pending
// kikaku.
TEST_F(RecognizerTest, ReadItemFields) {
  const struct {
    const char* what;
    Line fields;
    const char* pending_name;
    const char* pending_kikaku;
    std::string pending;  // kind|name|kikaku|quantity|unit|detail afterwards
    int indent;
  } cases[] = {
      {"a full line", {"  舗装工", "t=5cm", "1,200", "m2", "第 12 号"}, "", "", "|  舗装工|t=5cm|1200|m2|12", 2},
      {"a percentage is no quantity", {"雑材料", "", "5%", "", ""}, "", "", "|雑材料||||", 0},
      {"a zero is no quantity", {"雑材料", "", "0", "", ""}, "", "", "|雑材料||||", 0},
      {"price-book remarks", {"砂", "", "", "", "積算資料 第3号"}, "", "", "|砂||||", 0},
      {"a pending name \".\" is replaced", {"砕石", "RC-40"}, ".", "", "|砕石|RC-40|||", 0},
      {"a continuation line", {"(土砂)", "", "", "", ""}, "掘削", "", "|掘削|(土砂)|||", 0},
      {"a continuation appended", {" (土砂) ", "", "", "", ""}, "掘削", "BH", "|掘削|BH (土砂)|||", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Lines({c.fields});
    // A fresh record with only name and kikaku preset, so earlier cases leave no quantity, unit or
    // detail behind.
    state.pending = PendingRecord();
    state.pending.name = U(c.pending_name);
    state.pending.kikaku = U(c.pending_kikaku);
    Columns(1, 2, 3, 4, 5);
    Read(1);
    Rec().ReadItemFields();
    EXPECT_EQ(Pending(), c.pending);
    EXPECT_EQ(state.pending.indent, c.indent);
  }

  // Remarks ending in 号表 are kept as the sheet title and are not read as a detail number. The
  // columns are still those set in the loop.
  Lines({{"区画線", "", "", "", "SP12号表"}});
  state.pending = PendingRecord();
  Read(1);
  Rec().ReadItemFields();
  EXPECT_EQ(state.pending.sheet_title, u"SP12号表");
}

// A lettered reference in remarks (field 6 here) resolves to the same number its heading writes as
// the kind; with c_start 5000, C単7号 gives 5007. Text may come before the letter. A 第n号 reference
// wins in either order, and a price-book prefix gives no detail.
TEST_F(HeadingTest, LetteredReferencesNameTheSheetAsItsHeadingNumbersIt) {
  state.c_start = 5000;
  const struct {
    const char* remarks;
    const char* detail;
  } cases[] = {
      {"S単12号", "3012"},        {"Ｔ単３号", "1003"}, {"B単1号", "1"},       {"C単7号", "5007"},
      {"ﾀﾞﾝﾌﾟ B単4号", "4"},     {"X単5号", ""},       {"S単号", ""},         {"S単0号", ""},
      {"単3号", ""},              {"S単7", ""},         {"第5号 S単2号", "5"}, {"S単2号 第5号", "5"},
      {"積算資料 S単2号", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.remarks);
    Lines({{"", "型枠", "", "12.4", "m2", c.remarks}});
    state.pending = PendingRecord();
    Read(1);
    Rec().ReadItemFields();
    EXPECT_EQ(ToUtf8(state.pending.detail_number), c.detail);
  }
  // The heading of a C sheet numbers it the same way.
  Lines({{"", "C単7号***"}, {"", "ﾊﾞｯｸﾎｳ運転", "", "日"}, {""}, {""}});
  state.pending = PendingRecord();
  Read(1);
  int i = 1;
  Take(i, Rec().ReadUnitPriceSheetHeading(i, state.state));
  EXPECT_EQ(state.last_row_kind_written, u"5007");
}

// Unlike the heading path, NormalizeQuantityText adds no trailing point: ２０ gives 20. It drops
// ASCII and full-width commas and any spaces, and converts full-width digits.
TEST_F(RecognizerTest, NormalizeQuantityTextAndCountLeadingSpaces) {
  const struct {
    const char* in;
    const char* out;
  } quantities[] = {{"1,250.5", "1250.5"}, {"２０", "20"}, {"１，２００", "1200"}, {" 1 2 ", "12"}, {"", ""}, {"　", ""}};
  // The one-row grid must exist before Rec() first builds the recognizer, since its context is
  // taken then.
  Lines({{""}});
  for (const auto& q : quantities) {
    state.pending.quantity = U(q.in);
    Rec().NormalizeQuantityText();
    EXPECT_EQ(ToUtf8(state.pending.quantity), q.out) << q.in;
  }

  // Only ASCII spaces before some text are counted. An all-space string gives 0, and so does a
  // leading ideographic space.
  EXPECT_EQ(Recognizer::CountLeadingSpaces(u"  ab  "), 2);
  EXPECT_EQ(Recognizer::CountLeadingSpaces(u"   "), 0);
  EXPECT_EQ(Recognizer::CountLeadingSpaces(u"\u3000ab"), 0);
  EXPECT_EQ(Recognizer::CountLeadingSpaces(u""), 0);
}

}  // namespace
}  // namespace dz::test
