// Reading row fields, detail sheet titles and per-quantity lines, and raising
// the breakdown levels.
#include <string>
#include <vector>

#include "test_grid.h"

namespace dz::test {
namespace {

// Each case puts one text in field 1 and checks what ReadRowFields leaves there. Plain numbers
// such as "15", "3.5", "0.5" and "12  " come back empty. Texts with a prefix, a leading zero or
// space, a trailing letter or zero, a comma, a leading point, or a lone "0" are kept. In "1m当り)"
// the "当り" becomes "ｱﾀﾘ". Field 2 stays "x" each time, so only field 1 is rewritten.
TEST_F(RecognizerTest, ReadRowFieldsRewritesTextField1) {
  const struct {
    const char* field1;
    const char* read;
  } cases[] = {
      {"15", ""},          {"3.5", ""},         {"0.5", ""},
      {"No.15", "No.15"},  {"012", "012"},      {"12a", "12a"},
      {"3.50", "3.50"},    {"1,200", "1,200"},  {".5", ".5"},
      {" 12", " 12"},      {"0", "0"},          {"1m当り)", "1mｱﾀﾘ)"},
      {"12  ", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field1);
    Lines({{c.field1, "x"}});
    Read(1);
    EXPECT_EQ(ToUtf8(state.fields[1]), c.read);
    EXPECT_EQ(state.fields[2], u"x");
  }
}

TEST_F(RecognizerTest, ReadRowFieldsTakesTheFieldCountCodeAndColours) {
  Lines({{"a", "b", "c"}, {"d", "e"}, {"f", "g", "h"}, {"i"}});
  // Row 2 declares two fields, so this third cell must not be read: the later check that fields[3]
  // is empty relies on ReadRowFields stopping at field_count.
  grid.SetText(2, col::Field(3), u"beyond the count");
  grid.SetText(3, col::kFieldCount, u"");  // unreadable: keeps the count of row 2
  grid.SetInt(4, col::kFieldCount, 0);
  // The trailing spaces of the code are cut but the leading ones stay, giving "  9".
  grid.SetText(1, col::kCode, u"  9  ");
  grid.SetTextColor(1, col::Field(1), colors::kRed);
  grid.SetTextColor(1, col::Field(4), colors::kRed);
  grid.SetTextColor(1, col::Field(5), colors::kRed);

  Read(1);
  EXPECT_EQ(state.field_count, 3);
  EXPECT_EQ(state.fields[3], u"c");
  EXPECT_EQ(state.code, u"  9");
  EXPECT_EQ(state.current_row, 1);
  // Fields 1 and 4 go back to black while field 5 stays red, so the colour reset reaches field 4,
  // one past the count of 3, and stops there.
  EXPECT_EQ(grid.GetTextColor(1, col::Field(1)), colors::kBlack);
  EXPECT_EQ(grid.GetTextColor(1, col::Field(4)), colors::kBlack);
  EXPECT_EQ(grid.GetTextColor(1, col::Field(5)), colors::kRed);

  Read(2);
  EXPECT_EQ(state.field_count, 2);
  EXPECT_EQ(state.fields[3], u"");
  Read(3);
  // The empty count keeps 2 from row 2, so "h" in row 3's third cell is left out and fields[3] is
  // cleared.
  EXPECT_EQ(state.field_count, 2);
  EXPECT_EQ(state.fields[2], u"g");
  EXPECT_EQ(state.fields[3], u"");
  Read(4);
  // With a count of 0 nothing is read, and "f" from row 3 no longer shows in fields[1].
  EXPECT_EQ(state.field_count, 0);
  EXPECT_EQ(state.fields[1], u"");

  // A count larger than the slots reads the thirty fields there are.
  grid.SetInt(4, col::kFieldCount, 500);
  Read(4);
  EXPECT_EQ(state.field_count, RecognitionState::kMaxReadFields);
  EXPECT_EQ(state.fields[1], u"i");
}

// Each case seeds "old" before the call, so an empty result shows the quantity is overwritten.
// Only ASCII digits followed by "m当り" count, and any prefix such as "(1)" or "施工 " is dropped.
// Full-width digits, a text without "当り" or a number after "当り" give "".
TEST_F(RecognizerTest, ReadPerQuantityFigure) {
  const struct {
    const char* text;
    const char* quantity;
  } cases[] = {
      {"100m当り", "100m当り"},     {"(1)10m当り", "10m当り"}, {"施工 10m当り", "10m当り"},
      {"１００ｍ当り", ""},         {"100m", ""},              {"当り5", ""},
      {"", ""},
  };
  Lines({{""}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    state.pending.quantity = u"old";
    Rec().ReadPerQuantityFigure(U(c.text));
    EXPECT_EQ(ToUtf8(state.pending.quantity), c.quantity);
  }
}

// Name field of a sheet line -> pending quantity and unit.
TEST_F(RecognizerTest, ReadDetailSheetLinePerQuantity) {
  // The quantity gets a trailing point when it is whole ("10" gives "10.") and loses a leading
  // zero ("0.5" gives ".5"). The comma of "1,000" is removed in the quantity.
  const struct {
    const char* name;
    const char* quantity;
    const char* unit;
  } cases[] = {
      {"10m当り", "10.", "m"},
      {"2.5 m当り", "2.5", "m当り"},
      {"１００ｍ当り", "", "１００ｍ当り"},
      {"0.5m当り", ".5", "m"},
      {"1,000m当り", "1000.", ",000m"},
      {"(1)100m2当り", "100.", "unchanged"},  // the value of "(1)..." is 0: the unit stays
      {"単価 1,200円10m当り", "10.", "m"},
      {"1,200円", "", "unchanged"},
      {"1,200円材料費", "", "材料費"},
      {"‐10m当り", "before", "unchanged"},  // a leader line is no per-quantity line
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Lines({{"明細表 第3号"}, {c.name}});
    // The state is rebuilt for each case so nothing pending carries over from the case before.
    state = RecognitionState();
    state.state = ReadingStage::kSheetLines;
    state.current_detail_sheet_number = u"3";
    state.header_line_text = u"名称";
    Columns(1, 0, 3, 4, 5);
    state.pending.unit = u"unchanged";
    // Only the leader-line case seeds a quantity, and its surviving "before" shows that line is
    // skipped rather than cleared.
    if (std::string(c.name).find("‐") != std::string::npos) state.pending.quantity = u"before";
    Read(2);
    int i = 2;
    Take(i, Rec().ReadDetailSheetLine(i, state.state));
    // The row index is unchanged, so a per-quantity line takes no extra rows.
    EXPECT_EQ(i, 2);
    EXPECT_EQ(ToUtf8(state.pending.quantity), c.quantity);
    EXPECT_EQ(ToUtf8(state.pending.unit), c.unit);
  }
}

// Both halves start from the pending "5". With the name in field 2 the per-quantity text leaves it
// alone; with the name in field 1 the same text overwrites it with "10.".
TEST_F(RecognizerTest, PerQuantityLineNeedsAnEmptyQuantityUnlessTheNameIsInField1) {
  Lines({{"x", "10m当り"}});
  Columns(2, 0, 3, 4, 5);
  state.pending.quantity = u"5";
  Read(1);
  int i = 1;
  Take(i, Rec().ReadDetailSheetLine(i, state.state));
  EXPECT_EQ(state.pending.quantity, u"5");

  Columns(1, 0, 3, 4, 5);
  Lines({{"10m当り"}});
  Read(1);
  Take(i, Rec().ReadDetailSheetLine(i, state.state));
  EXPECT_EQ(state.pending.quantity, u"10.");
}

// Starting from sheet 11 with skip 1: row 1's "１２" is read as 12, differs from 11 and opens a
// sheet with skip 0. Row 2 repeats 12, gives no row kind and sets skip 1. Row 4 takes "明細表" from
// row 3 above.
TEST_F(RecognizerTest, DetailSheetTitleStartsOrContinuesASheet) {
  Lines({{"明細表 第１２号"}, {"明細表 第12号"}, {"明細表"}, {"第13号"}, {"第14号"}});
  state.state = ReadingStage::kSheetExpected;
  state.current_detail_sheet_number = u"11";
  state.skip = 1;

  const struct {
    int row;
    const char* kind;
    const char* current;
    int skip;
  } steps[] = {
      {1, "12", "12", 0},  // a new sheet (full-width number read half-width)
      {2, "", "12", 1},    // the same sheet on its next page
      {4, "13", "13", 0},  // "明細表" on the line above
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.row);
    state.header_line_text = u"名称";
    Read(step.row);
    int i = step.row;
    Take(i, Rec().ReadDetailSheetLine(i, state.state));
    EXPECT_EQ(ToUtf8(state.pending.row_kind), step.kind);
    EXPECT_EQ(ToUtf8(state.current_detail_sheet_number), step.current);
    EXPECT_EQ(state.skip, step.skip);
    // Each title, new sheet or not, clears the header text that was set before it.
    EXPECT_TRUE(state.header_line_text.empty());
  }

  // Without "明細表" on the line or above, "第14号" is no title.
  state.pending.row_kind.clear();
  Read(5);
  int i = 5;
  Take(i, Rec().ReadDetailSheetLine(i, state.state));
  EXPECT_EQ(state.pending.row_kind, u"");
  EXPECT_EQ(state.current_detail_sheet_number, u"13");
}

// Reading the header row writes the pending title and name to row 2, the row above it, and moves
// the stage to 4.
TEST_F(RecognizerTest, ColumnHeaderClosesTheSheetTitle) {
  Lines({{"明細表 第12号"}, {"舗装工"}, {"名称", "規格"}});
  state.state = ReadingStage::kSheetExpected;
  state.header_line_text = u"名称";
  state.pending.row_kind = u"12";
  state.pending.name = u"舗装工";
  Read(3);
  int i = 3;
  Take(i, Rec().ReadDetailSheetLine(i, state.state));
  EXPECT_EQ(Row(2), "12|舗装工||1||");
  EXPECT_EQ(StageValue(state.state), 4);
  EXPECT_EQ(state.current_row, 3);
}

// The state starts with an empty header_line_text, so an empty field 1 would equal it; the
// quantity and unit being read show the row is not taken as a header.
TEST_F(RecognizerTest, EmptyHeaderLineTextMatchesNoEmptyField) {
  // Before any column header, a row with an empty text field 1 is still read.
  Lines({{"", "10m当り"}});
  state.state = ReadingStage::kSheetExpected;
  Columns(2, 0, 3, 4, 5);
  Read(1);
  int i = 1;
  Take(i, Rec().ReadDetailSheetLine(i, state.state));
  EXPECT_EQ(state.pending.quantity, u"10.");
  EXPECT_EQ(state.pending.unit, u"m");
}

// Rows 1 to 4 rise by one level toward zero, except -1, which stays. From row 5 on nothing
// changes, so the -2 on row 7 keeps its value.
TEST_F(RecognizerTest, PromoteLevelsStopsAtTheFirstSheetRow) {
  const char* kinds[] = {"-2", "-3", "-1", "-4", "", "5", "-2"};
  const char* promoted[] = {"-1", "-2", "-1", "-3", "", "5", "-2"};
  grid.SetRowCount(7);
  for (int r = 1; r <= 7; ++r) grid.SetText(r, col::kKind, U(kinds[r - 1]));
  Rec().PromoteLevels();
  for (int r = 1; r <= 7; ++r) EXPECT_EQ(Cell(r, col::kKind), promoted[r - 1]) << "row " << r;
}

}  // namespace
}  // namespace dz::test
