// The post-pass on small grids: colours by row kind, sheet links, the warning
// about unlinked sheets, labour and sundry codes, temporary numbers and the
// renumbering of the duplicate-detail-number mode.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/result_rows.h"
#include "recognition/code_tables.h"
#include "recognition/recognizer.h"
#include "text/numbers.h"

namespace dz {
namespace {

// Runs the recognizer's finishing pass over small grids built from row descriptions and checks
// what it leaves behind. The checks cover row colours by kind band, sheet rows filled from an item
// that refers to them, yellow marking and a warning for unreferenced sheets, labour and sundry
// codes, temporary detail numbers, and renumbering in document mode 1. Each fixture test fills the
// grid with SetRows, adjusts state or settings, calls Finish, and reads back cells, colours, flags
// and warnings. A plain row-by-row reference pass closes the file and must agree with the
// recognizer on seeded random grids.
constexpr Rgb kHeadingBack = MakeRgb(200, 200, 250);
constexpr Rgb kBSheetBack = MakeRgb(230, 240, 220);
constexpr Rgb kTSheetBack = MakeRgb(200, 250, 200);
constexpr Rgb kCSheetBack = MakeRgb(250, 200, 200);
constexpr Rgb kSSheetBack = MakeRgb(200, 225, 225);

// Grid, state and settings are members so they outlive each Finish call; every test reads its
// results back from them afterwards.
class FinishRecognitionTest : public ::testing::Test {
 protected:
  // Fills the grid from row descriptions and records each row's separate-works flag in
  // state.separate_flags, which the tests index by 1-based grid row.
  void SetRows(const std::vector<RowCells>& rows) { FillResultColumns(grid, rows, &state.separate_flags); }

  // Builds a new context around the fixture's grid and settings on every call. The result is 1
  // when the pass asks for heading levels to be promoted, and 0 otherwise.
  int Finish() {
    RecognitionContext context;
    context.grid = &grid;
    context.settings = &settings;
    context.document_mode = DocumentMode(document_mode);
    Recognizer recognizer(state, context);
    return recognizer.FinishRecognition() == FinishOutcome::kPromoteLevels ? 1 : 0;
  }

  // Narrows UTF-16 to ASCII for readable comparisons; every non-ASCII unit becomes '?', so
  // Japanese cells are compared through TextAt instead.
  std::string Cell(int row, int col) const {
    const Text& text = grid.GetText(row, col);
    std::string out;
    for (char16_t ch : text) out += ch < 0x80 ? static_cast<char>(ch) : '?';
    return out;
  }
  Text TextAt(int row, int col) const { return grid.GetText(row, col); }
  Rgb Back(int row) const { return grid.GetBackColor(row, col::kKind); }
  // As the tests show, black, red and magenta mark separate-works flags 0, 1 and 2, and blue marks
  // rows given a temporary number.
  Rgb ModeColor(int row) const { return grid.GetTextColor(row, col::kReadingStage); }

  Grid grid;
  RecognitionState state;
  Settings settings;
  // Cast to DocumentMode on each Finish; 1 turns on the renumbering of duplicate detail numbers.
  int document_mode = 0;
};

TEST_F(FinishRecognitionTest, ColoursEveryRowByItsKind) {
  struct Case {
    const char* kind;
    Rgb back;
  };
  // The boundaries 1000, 2000 and 3000, anything from 4001 up, zero, empty text and negative kinds
  // other than -1 to -3 fall outside every band and stay white.
  const std::vector<Case> cases = {
      {"-1", kHeadingBack},   {"-2", kHeadingBack},    {"-3", kHeadingBack},    {"1", kBSheetBack},
      {"999", kBSheetBack},   {"1000", colors::kWhite}, {"1001", kTSheetBack},  {"1999", kTSheetBack},
      {"2000", colors::kWhite}, {"2001", kCSheetBack},  {"2999", kCSheetBack},  {"3000", colors::kWhite},
      {"3001", kSSheetBack},  {"3999", kSSheetBack},   {"4001", colors::kWhite}, {"-999", colors::kWhite},
      {"-994", colors::kWhite}, {"", colors::kWhite},   {"0", colors::kWhite},
  };
  // Every sheet gets an item that refers to it, so that none is left yellow.
  std::vector<RowCells> rows;
  // One sheet row per case comes first, so case r sits on grid row r + 1.
  for (const Case& c : cases) rows.push_back({.kind = c.kind, .mode = "4"});
  for (const Case& c : cases) {
    // Only kinds with a positive numeric value act as sheets, so only they get a referring item.
    if (NumberValue(U(c.kind)) > 0) rows.push_back({.name = "x", .detail = c.kind, .mode = "0"});
  }
  SetRows(rows);
  // This index is the 1-based row of the last case, kind "0", so the pass must overwrite a stale
  // colour on a row that is no sheet.
  grid.SetBackColor(static_cast<int>(cases.size()), col::kKind, colors::kYellow);  // repainted white
  EXPECT_EQ(Finish(), 0);
  for (size_t r = 0; r < cases.size(); ++r) {
    const int row = static_cast<int>(r) + 1;
    for (int c = col::kKind; c <= col::kReadingStage; ++c) {
      EXPECT_EQ(grid.GetBackColor(row, c), cases[r].back) << "kind " << cases[r].kind << " column " << c;
    }
    EXPECT_EQ(grid.GetBackColor(row, col::kSheetTitle), colors::kWhite);
  }
  EXPECT_TRUE(state.warnings.empty());
}

TEST_F(FinishRecognitionTest, FirstReferenceGivesTheSheetItsNameWithoutSeparateWorks) {
  SetRows({
      {.name = "消費税相当額", .detail = "1005", .mode = "1"},
      {.name = "塗替塗装", .kikaku = "ふっ素樹脂", .quantity = "420.", .unit = "m2", .detail = "1005", .mode = "0"},
      {.name = "高欄塗装", .kikaku = "", .quantity = "96.", .unit = "m", .detail = "1005", .mode = "0"},
      {.kind = "1005", .name = "sheet", .kikaku = "old", .unit = "old", .mode = "4"},
  });
  // The consumption-tax row comes first but is never taken as a reference, so row 2 is the first
  // one; kind 1005 lies in the 1001 to 1999 band.
  Finish();
  EXPECT_EQ(TextAt(4, col::kName), U("塗替塗装"));
  EXPECT_EQ(TextAt(4, col::kKikaku), U("ふっ素樹脂"));
  EXPECT_EQ(TextAt(4, col::kUnit), U("m2"));
  // Without separate works the sheet keeps flag 0 and the mode stays 0, so the search ends at that
  // first reference.
  EXPECT_EQ(ModeColor(4), colors::kBlack);
  EXPECT_EQ(state.separate_works_mode, 0);
  EXPECT_EQ(Back(4), kTSheetBack);
  EXPECT_TRUE(state.warnings.empty());
}

TEST_F(FinishRecognitionTest, UnlinkedSheetIsYellowActiveAndWarnedOnce) {
  SetRows({
      {.name = "item", .detail = "3", .mode = "0"},
      {.kind = "3", .mode = "4"},
      {.name = "line", .quantity = "1.", .unit = "m", .detail = "7", .mode = "4"},
      {.kind = "7", .mode = "4"},
      {.kind = "12", .mode = "4"},
  });
  // Row 3 in state 4 still counts as a reference for sheet 7; only sheet 12 has none.
  Finish();
  EXPECT_EQ(Back(2), kBSheetBack);
  EXPECT_EQ(Back(4), kBSheetBack);
  for (int c = col::kKind; c <= col::kReadingStage; ++c) EXPECT_EQ(grid.GetBackColor(5, c), colors::kYellow);
  // The cursor is moved to the unreferenced sheet's first column.
  EXPECT_EQ(grid.ActiveCell().row, 5);
  EXPECT_EQ(grid.ActiveCell().col, 1);
  ASSERT_EQ(state.warnings.size(), 1u);
  // The title carries the 1-based grid row, and the text carries the sheet number followed by a
  // blank.
  EXPECT_EQ(state.warnings[0].title, U("第 5行 該当データなし"));
  EXPECT_EQ(state.warnings[0].text, U("明細No 12 "));
}

TEST_F(FinishRecognitionTest, OnlyTheSweepAfterThePromotionWarns) {
  // The first sweep warns about sheet 12, then stops at the level below -3; the
  // sweep after the promotion warns about it once more, and that is the one
  // warning there is.
  SetRows({
      {.kind = "12", .mode = "4"},
      {.kind = "-4", .name = "h4", .mode = "0"},
  });
  // The test does the promotion itself by rewriting the -4 row as -3, then runs the pass again on
  // the same fixture.
  EXPECT_EQ(Finish(), 1);
  grid.SetText(2, col::kKind, u"-3");
  EXPECT_EQ(Finish(), 0);
  ASSERT_EQ(state.warnings.size(), 1u);
  EXPECT_EQ(state.warnings[0].title, U("第 1行 該当データなし"));
  EXPECT_EQ(state.unlinked_sheet_rows, std::vector<int>{1});
}

TEST_F(FinishRecognitionTest, SeparateWorksSheetsFollowTheirOwnPart) {
  // The second part numbers its sheets from 1 again: each sheet row 1 takes
  // the reference of its own part.
  SetRows({
      {.name = "main item", .quantity = "1.", .unit = "m", .detail = "1", .mode = "0"},
      {.name = "second item", .quantity = "2.", .unit = "m", .detail = "1", .mode = "0", .flag = 1},
      {.kind = "1", .mode = "4"},
      {.kind = "1", .mode = "4"},
  });
  // Seeing separate works starts the mode at 1, so the search no longer stops at the first
  // reference.
  state.separate_works_seen = true;
  Finish();
  EXPECT_EQ(state.separate_works_mode, 1);
  // The first sheet 1 takes row 1 and stops because another sheet 1 lies below it. The second
  // sheet passes the used row 1 and takes row 2, inheriting its flag 1.
  EXPECT_EQ(Cell(3, col::kName), "main item");
  EXPECT_EQ(state.separate_flags[3], 0);
  EXPECT_EQ(ModeColor(3), colors::kBlack);
  EXPECT_EQ(Cell(4, col::kName), "second item");
  EXPECT_EQ(state.separate_flags[4], 1);
  EXPECT_EQ(ModeColor(4), colors::kRed);
  EXPECT_TRUE(state.warnings.empty());
}

TEST_F(FinishRecognitionTest, SheetSharedByBothPartsCollectsEveryReference) {
  // One sheet used by a flagged item and another flagged item: the second
  // reference makes it flag 2 (magenta); the last reference names it.
  SetRows({
      {.name = "a", .detail = "13", .mode = "0", .flag = 1},
      {.name = "b", .detail = "13", .mode = "0", .flag = 1},
      {.kind = "13", .mode = "4"},
  });
  state.separate_works_seen = true;
  Finish();
  // Row 1 gives flag 1; row 2 is taken when one reference is already counted, which raises the
  // flag to 2.
  EXPECT_EQ(state.separate_flags[3], 2);
  EXPECT_EQ(ModeColor(3), colors::kMagenta);
  EXPECT_EQ(Cell(3, col::kName), "b");
}

TEST_F(FinishRecognitionTest, ReferenceBelowAnAlreadyUsedOneIsFlaggedAsSeparateWorks) {
  SetRows({
      {.name = "first", .detail = "7", .mode = "0"},
      {.kind = "7", .mode = "4"},
      {.name = "above", .detail = "7", .mode = "4"},
      {.kind = "7", .mode = "4"},
      {.name = "below", .detail = "7", .mode = "4"},
  });
  // In mode 0 sheet row 2 takes row 1 and stops. The second sheet 7 then meets the used row 1,
  // which makes it pass over unflagged rows above it and flag the first one below.
  Finish();
  EXPECT_EQ(Cell(2, col::kName), "first");
  // Row 3 lies above the second sheet row 7 and is passed over; row 5 is
  // taken and becomes separate works.
  EXPECT_EQ(Cell(4, col::kName), "below");
  EXPECT_EQ(state.separate_flags[5], 1);
  EXPECT_EQ(state.separate_flags[4], 1);
  // Taking a flagged reference switches the whole pass into separate-works mode.
  EXPECT_EQ(state.separate_works_mode, 1);
  EXPECT_EQ(ModeColor(4), colors::kRed);
}

TEST(LookUpItemCodeTest, CleansTheNameAndLooksUpLabourThenSundry) {
  struct Case {
    const char* name;
    const char* unit;
    const char* code;
    const char* cleaned;
  };
  // Blanks of either width are dropped, and full-width katakana, brackets and letters become
  // half-width. The labour table is searched before the sundry one. Sundry codes need a percent
  // unit after trimming, so 式 gives none, and unknown or empty names give an empty code.
  const std::vector<Case> cases = {
      {"普通 作業員", "人", "30003", "普通作業員"},
      {"普通　作業員", "人", "30003", "普通作業員"},
      {"ブロック工", "人", "30006", "ﾌﾞﾛｯｸ工"},
      {"運転手（特殊）", "人", "30007", "運転手(特殊)"},
      {"交通誘導警備員Ｂ", "人", "30067", "交通誘導警備員B"},
      {"ガソリン", "L", "30050", "ｶﾞｿﾘﾝ"},
      {"軽油", "%", "30051", "軽油"},  // the labour table is asked first
      {"諸雑費", "%", "-2", "諸雑費"},
      {"諸 雑 費", " ％ ", "-2", "諸雑費"},
      {"諸雑費", "式", "", "諸雑費"},
      {"雑材料費", "%", "-38", "雑材料費"},
      {"機械器具損料・消耗品", "%", "-37", "機械器具損料･消耗品"},
      {"市場単価×最終補正係数(%)", "%", "-199", "市場単価×最終補正係数(%)"},
      {"ビット等損耗費", "%", "-201", "ﾋﾞｯﾄ等損耗費"},
      {"橋りょう塗装工", "人", "30022", "橋りょう塗装工"},
      {"土木妹一設世話後", "人", "", "土木妹一設世話後"},
      {"", "%", "", ""},
  };
  for (const Case& c : cases) {
    Text name = U(c.name);
    // Starting from junk proves the call overwrites the code, even with an empty result.
    Text code = u"junk";
    LookUpItemCode(name, code, U(c.unit));
    EXPECT_EQ(code, U(c.code)) << c.name;
    EXPECT_EQ(name, U(c.cleaned)) << c.name;
  }
}

TEST(LookUpItemCodeTest, EveryListedNameFindsItsOwnRow) {
  // No name is shadowed by an earlier row of its table.
  EXPECT_EQ(LabourCodeTable().size(), 57u);
  EXPECT_EQ(SundryCodeTable().size(), 43u);
  // Each non-empty variant, asked with a percent unit, must return its own row's code and come
  // back unchanged, so table entries are already in cleaned form.
  for (auto table : {LabourCodeTable(), SundryCodeTable()}) {
    for (const ItemCode& row : table) {
      for (TextView variant : row.names) {
        if (variant.empty()) continue;
        Text name(variant);
        Text code;
        LookUpItemCode(name, code, u"%");
        EXPECT_EQ(code, Text(row.code));
        EXPECT_EQ(name, Text(variant));
      }
    }
  }
}

TEST_F(FinishRecognitionTest, CodesGoOnlyIntoEmptyDetailNumbersOfUnkindedRows) {
  SetRows({
      {.name = "普通 作業員", .quantity = "1.2", .unit = "人", .mode = "4"},
      {.name = "普通作業員", .unit = "人", .detail = "  ", .mode = "0"},  // blanks count as filled
      {.kind = "-994", .name = "普通作業員", .mode = "4"},
      {.name = "諸雑費", .quantity = "2", .unit = "%", .mode = "4"},
      {.name = "諸雑費", .unit = "式", .mode = "4"},
  });
  // Row 1 has no kind and an empty detail number, so the lookup writes 30003. Row 3's kind -994
  // keeps the lookup away, and its state-4 numbering skips that kind too.
  Finish();
  EXPECT_EQ(Cell(1, col::kDetailNo), "30003");
  EXPECT_EQ(TextAt(1, col::kName), U("普通 作業員"));  // the cell keeps its text
  // Blanks keep the code away, but a breakdown row takes them as empty.
  EXPECT_EQ(Cell(2, col::kDetailNo), "4001");
  EXPECT_EQ(Cell(3, col::kDetailNo), "");
  EXPECT_EQ(Cell(4, col::kDetailNo), "-2");
  EXPECT_EQ(Cell(5, col::kDetailNo), "");  // no code and no temporary number
}

TEST_F(FinishRecognitionTest, TemporaryNumbersInRowOrder) {
  SetRows({
      {.kind = "-999", .name = "project", .mode = "-3"},
      {.name = "leaf item", .quantity = "1.", .unit = "t", .detail = "  ", .mode = "0"},
      {.name = "summary item", .quantity = "1.", .unit = "式", .detail = "  ", .mode = "1"},
      {.kind = "5", .name = "sheet", .mode = "4"},
      {.name = "sand", .quantity = "3.", .unit = "m3", .mode = "4"},
      {.name = "計", .mode = "4"},
      {.name = ".", .kikaku = "　", .quantity = " . ", .mode = "4"},  // no content
      {.name = "coarse sand", .quantity = "1.", .unit = "m3", .detail = "0", .mode = "3"},
      {.name = "priced", .unit = "m3", .detail = "5", .mode = "0"},
      {.kind = "0", .name = "kind zero", .mode = "0"},
      {.name = "late", .quantity = "1.", .unit = "m", .mode = "5"},
  });
  // Temporary numbers count up from 4000 in row order, one step per row that takes one.
  Finish();
  EXPECT_EQ(Cell(2, col::kDetailNo), "4001");
  EXPECT_EQ(ModeColor(2), colors::kBlue);
  EXPECT_EQ(Cell(3, col::kDetailNo), "  ");  // state 1 takes blanks as filled
  // The sheet row in between has a positive kind and is passed over.
  EXPECT_EQ(Cell(5, col::kDetailNo), "4002");
  EXPECT_EQ(ModeColor(5), colors::kBlue);
  // A 計 row and a row whose first six columns compact to nothing or a lone dot get no number.
  EXPECT_EQ(Cell(6, col::kDetailNo), "");
  EXPECT_EQ(Cell(7, col::kDetailNo), "");
  // In state 3, a detail of "0" has numeric value 0 and counts as empty, so this row takes the
  // third number.
  EXPECT_EQ(Cell(8, col::kDetailNo), "4003");
  // Kind "0" rows are skipped outright, and state 5 is not numbered.
  EXPECT_EQ(Cell(10, col::kDetailNo), "");
  EXPECT_EQ(Cell(11, col::kDetailNo), "");
  EXPECT_EQ(StageValue(state.state), 0);
}

TEST_F(FinishRecognitionTest, TemporaryNumbersStartAfterTheConfiguredStart) {
  // The configured start replaces 4000, so numbering begins at start + 1: 5001, then 5002, and the
  // coded row between them uses no number.
  settings.start_codes[kTemporaryStart] = 5000;
  SetRows({
      {.name = "a", .quantity = "1.", .unit = "m", .mode = "4"},
      {.name = "b", .quantity = "1.", .unit = "m", .detail = "30003", .mode = "4"},
      {.name = "c", .quantity = "1.", .unit = "m", .mode = "4"},
  });
  Finish();
  EXPECT_EQ(Cell(1, col::kDetailNo), "5001");
  EXPECT_EQ(Cell(2, col::kDetailNo), "30003");
  EXPECT_EQ(ModeColor(2), colors::kBlue);  // looked at, but keeps its code
  EXPECT_EQ(Cell(3, col::kDetailNo), "5002");
}

TEST_F(FinishRecognitionTest, LevelFourStopsThePostPassAtOnce) {
  SetRows({
      {.kind = "-1", .name = "h1", .mode = "0"},
      {.kind = "-4", .name = "h4", .mode = "0"},
      {.kind = "-2", .name = "h2", .mode = "0"},
      {.name = "item", .quantity = "1.", .unit = "m", .mode = "0"},
      {.kind = "9", .mode = "4"},
  });
  // The -4 row stops the pass before its own row is coloured. Only the heading above gets colour,
  // no temporary number is given, and the unreferenced sheet 9 raises no warning.
  EXPECT_EQ(Finish(), 1);
  EXPECT_EQ(Back(1), kHeadingBack);
  EXPECT_EQ(Back(2), colors::kWhite);
  EXPECT_EQ(Back(3), colors::kWhite);
  EXPECT_EQ(Cell(4, col::kDetailNo), "");
  EXPECT_TRUE(state.warnings.empty());
}

TEST_F(FinishRecognitionTest, DuplicateDetailNumberModeRenumbersCollisions) {
  document_mode = 1;
  SetRows({
      {.name = "title", .mode = "-3"},
      {.kind = "-1", .name = "heading", .mode = "0"},
      {.name = "wall", .quantity = "1.", .unit = "m", .detail = "2", .mode = "0"},
      {.name = "kerb", .quantity = "1.", .unit = "m", .detail = "2", .mode = "0"},
      {.kind = "2", .name = "sheet", .mode = "4"},
      {.name = "uses 2", .quantity = "1.", .unit = "m", .detail = "2", .mode = "4"},
      {.name = "rate", .quantity = "1.", .unit = "式", .detail = "-3", .mode = "4"},
      {.name = "percent", .quantity = "3", .unit = "%", .detail = "-3", .mode = "4"},
      {.name = "big", .quantity = "1.", .unit = "m", .detail = "12", .mode = "4"},
  });
  Finish();
  // Two breakdown rows carry 2 above sheet 2: the item is renumbered twice
  // (4001 and 4002; sheet 2 itself is linked to row 2).
  EXPECT_EQ(Cell(5, col::kDetailNo), "");  // the sheet row itself is not renumbered
  EXPECT_EQ(Cell(6, col::kDetailNo), "4002");
  // -3 matches no sheet kind and the unit is not %, so 100000 is added: -3 + 100000 = 99997.
  EXPECT_EQ(Cell(7, col::kDetailNo), "99997");
  // The percent row keeps its negative number.
  EXPECT_EQ(Cell(8, col::kDetailNo), "-3");
  // Numbers above 10 are never compared with state-0 rows, and a positive number without a sheet
  // is left as it is.
  EXPECT_EQ(Cell(9, col::kDetailNo), "12");
}

TEST_F(FinishRecognitionTest, NormalModeLeavesDetailNumbersAlone) {
  SetRows({
      {.name = "wall", .quantity = "1.", .unit = "m", .detail = "2", .mode = "0"},
      {.kind = "2", .name = "sheet", .mode = "4"},
      {.name = "rate", .quantity = "1.", .unit = "式", .detail = "-3", .mode = "4"},
      {.name = "uses 2", .quantity = "1.", .unit = "m", .detail = "2", .mode = "4"},
  });
  // In mode 1, row 4 would meet row 1's 2 and be renumbered, and -3 would become 99997; mode 0
  // runs no such step.
  Finish();
  EXPECT_EQ(Cell(3, col::kDetailNo), "-3");
  EXPECT_EQ(Cell(4, col::kDetailNo), "2");
}

// The post-pass written as the plain scans it replaces with indexes: every
// sheet row scans every row, every state-4 row of sweep 3 scans every row.
// Random grids must come out of both the same.
struct ScanResult {
  // Compared with the recognizer's grid cell by cell over columns 1 to 7.
  Grid grid;
  std::vector<int> flags;
  int separate_works_mode = 0;
  // Row numbers of unreferenced sheets; only their count is compared.
  std::vector<std::string> warnings;
};

// Content means some column from 1 to 6 is non-empty after compacting and is not a lone dot, so
// blanks of either width and " . " count as none.
bool HasContent(const Grid& grid, int row) {
  for (int c = 1; c <= 6; ++c) {
    const Text cell = Compact(grid.GetText(row, c));
    if (!cell.empty() && cell != u".") return true;
  }
  return false;
}

// Grid and flags arrive by value, so the fixture's grid stays untouched for the recognizer run.
// Columns are read as 1 kind, 2, 3 and 5 the copied fields, 6 detail number and 7 reading state.
ScanResult FinishByScanning(Grid grid, std::vector<int> flags, bool separate_works_seen, int document_mode) {
  const int rows = grid.RowCount();
  int mode = separate_works_seen ? 1 : 0;
  // Marks rows some sheet has already taken as a reference; index 0 is unused.
  std::vector<int> used(static_cast<size_t>(rows) + 1, 0);
  std::vector<std::string> warnings;
  auto value = [&](int r, int c) { return NumberValue(grid.GetText(r, c)); };
  for (int i = 1; i <= rows; ++i) {
    const double kind = value(i, 1);
    // A positive kind makes the row a sheet; every other row whose detail number equals it is a
    // candidate, in row order.
    if (kind > 0) {
      int count = 0;
      bool skip = false;
      for (int n = 1; n <= rows; ++n) {
        if (n == i || value(n, 6) != kind) continue;
        // Meeting a reference another sheet already used turns on skip for the rest of this
        // sheet's search.
        if (used[n]) {
          skip = true;
          continue;
        }
        if (flags[n] <= 0 && n < i && skip) continue;
        if (grid.GetText(n, 2) == u"消費税相当額") continue;
        // Below the sheet, an unflagged candidate met after a used one becomes separate works with
        // flag 1.
        if (skip && flags[n] <= 0) flags[n] = 1;
        if (flags[n] > 0) {
          // The sheet takes the reference's flag on the first hit and 2 on any later one.
          flags[i] = count > 0 ? 2 : flags[n];
          mode = 1;
        }
        // Each taken reference overwrites these cells, so with several references the last one
        // wins.
        for (int c : {2, 3, 5}) grid.SetText(i, c, grid.GetText(n, c));
        ++count;
        used[n] = -1;
        if (mode == 0) break;
        // After the first hit, the search also stops if another sheet of the same kind lies
        // further down, leaving the rest for it.
        if (count == 1) {
          bool later_sheet = false;
          for (int m = n + 1; m <= rows; ++m) later_sheet = later_sheet || (m != i && value(m, 1) == kind);
          if (later_sheet) break;
        }
      }
      if (count == 0) warnings.push_back(std::to_string(i));
    } else if (grid.GetText(i, 6).empty() && Trim(grid.GetText(i, 1)).empty()) {
      // A non-sheet row is looked up only if its detail cell is exactly empty and its kind is
      // blank after trimming. The cleaned name is thrown away, and a code whose numeric value is
      // 0, empty included, is not written.
      Text name = grid.GetText(i, 2);
      Text code;
      LookUpItemCode(name, code, grid.GetText(i, 5));
      if (NumberValue(code) != 0) grid.SetText(i, 6, code);
    }
  }
  // The fixture's unchanged settings also start at 4000, as the 4001 in the tests above shows.
  int64_t counter = 4000;
  for (int i = 1; i <= rows; ++i) {
    if (grid.GetText(i, 1) == u"0" || !HasContent(grid, i) || grid.GetText(i, 7).empty()) continue;
    const int64_t s = grid.GetInt(i, 7);
    const bool no_kind = value(i, 1) == 0;
    bool assign = false;
    // State 0 treats a detail of blanks as empty; state 1 needs it truly empty.
    if (s == 0) assign = no_kind && Compact(grid.GetText(i, 6)).empty();
    if (s == 1) assign = no_kind && grid.GetText(i, 6).empty();
    if (s == 3 || s == 4) {
      const int64_t k = grid.GetInt(i, 1);
      const Text name = Compact(grid.GetText(i, 2));
      if (k > 0 || k == -994 || grid.GetText(i, 2) == u"計" || k != 0) continue;
      if ((name == u"諸雑費" || name == u"雑品") && Trim(grid.GetText(i, 5)) == u"式") continue;
      // States 3 and 4 take a number whenever the detail's numeric value is 0, so "0" is replaced
      // too.
      assign = value(i, 6) == 0;
    }
    if (assign) grid.SetInt(i, 6, ++counter);
  }
  if (document_mode == 1) {
    for (int i = 1; i <= rows; ++i) {
      if (grid.GetText(i, 7).empty() || grid.GetInt(i, 7) != 4) continue;
      const int64_t r = grid.GetInt(i, 6);
      bool found = false;
      // Until a sheet of this number turns up, each state-0 row carrying the number renumbers this
      // row with the next counter value, for numbers up to 10. The last hit stands, so two hits
      // give 4001 and then 4002.
      for (int n = 1; n <= rows && !found; ++n) {
        if (value(n, 7) == 0) {
          if (r <= 10 && value(n, 6) == r) grid.SetInt(i, 6, ++counter);
        } else if (value(n, 1) == r) {
          found = true;
        }
      }
      // A negative number that found no sheet and is not in a percent row is shifted by 100000.
      if (!found && r < 0 && r < 4000 && grid.GetText(i, 5) != u"%") grid.SetInt(i, 6, r + 100000);
    }
  }
  return {std::move(grid), std::move(flags), mode, std::move(warnings)};
}

TEST_F(FinishRecognitionTest, IndexesGiveWhatScanningEveryRowGives) {
  // The fixed seed makes all 300 grids the same on every run, so a failing round can be
  // reproduced.
  std::mt19937 random(12345);
  auto pick = [&](const std::vector<const char*>& choices) {
    return choices[std::uniform_int_distribution<size_t>(0, choices.size() - 1)(random)];
  };
  for (int round = 0; round < 300; ++round) {
    const int rows = std::uniform_int_distribution<int>(1, 40)(random);
    std::vector<RowCells> random_rows;
    for (int r = 0; r < rows; ++r) {
      // Repeated entries weight the common choices, and the values include sheet kinds, codes,
      // headings, blanks and names that trigger each special case.
      random_rows.push_back({.kind = pick({"", "", "", "", "1", "2", "3", "30003", "-1", "-3", "-994", "0"}),
                       .name = pick({"a", "b", "普通作業員", "消費税相当額", "諸雑費", "計", ""}),
                       .kikaku = pick({"", "s"}),
                       .unit = pick({"", "人", "%", "式"}),
                       .detail = pick({"", "", "1", "2", "3", "30003", "-2", "-3", "  ", "0"}),
                       .mode = pick({"0", "0", "1", "2", "3", "4", "4", "", "-3"}),
                       .flag = pick({"0", "0", "0", "1"})[0] - '0'});
    }
    SetRows(random_rows);
    // Resetting the state wipes the flags SetRows wrote, so they are assigned again from the
    // random rows.
    state = RecognitionState();
    state.separate_flags.assign(static_cast<size_t>(rows) + 1, 0);
    for (int r = 1; r <= rows; ++r) state.separate_flags[static_cast<size_t>(r)] = random_rows[r - 1].flag;
    state.separate_works_seen = pick({"0", "1"})[0] == '1';
    document_mode = pick({"0", "1"})[0] - '0';
    // The reference runs first, on its own copy, before Finish changes the fixture's grid.
    const ScanResult expected = FinishByScanning(grid, state.separate_flags, state.separate_works_seen, document_mode);
    Finish();
    for (int r = 1; r <= rows; ++r) {
      for (int c = 1; c <= 7; ++c) {
        ASSERT_EQ(grid.GetText(r, c), expected.grid.GetText(r, c)) << "round " << round << " row " << r << " col " << c;
      }
      ASSERT_EQ(state.separate_flags[static_cast<size_t>(r)], expected.flags[static_cast<size_t>(r)])
          << "round " << round << " row " << r;
    }
    ASSERT_EQ(state.separate_works_mode, expected.separate_works_mode) << "round " << round;
    // Only counts are compared, because the reference records row numbers, not the recognizer's
    // warning text.
    ASSERT_EQ(state.warnings.size(), expected.warnings.size()) << "round " << round;
  }
}

}  // namespace
}  // namespace dz
