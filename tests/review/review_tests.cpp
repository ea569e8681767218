// The review list: each kind on a small grid where it must fire and one where
// it must stay silent, the fixes with their undo, and the summary line.
#include "review/review.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/grid_editing.h"
#include "recognition/recognition.h"
#include "text/utf.h"

namespace dz {
namespace {

// One grid row: the result columns "kind|name|kikaku|quantity|unit|detail|mode"
// and the text fields as the loader left them.
struct Row {
  // Parts between '|' fill result columns 1 to 7 in order: kind, name, kikaku, quantity, unit,
  // detail, reading stage. Fewer parts leave the later columns empty.
  std::string result;
  std::vector<std::string> fields;
};

// The grid is cleared first so no rows from an earlier fill survive. The loop stops after the part
// that has no following bar or at kReadingStage, whichever comes first, so parts beyond the
// seventh are ignored. The fields are then stored as the loader stores them.
void Fill(Grid& grid, const std::vector<Row>& rows) {
  grid.SetRowCount(0);
  grid.SetRowCount(static_cast<int>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    std::string cells = rows[i].result;
    int c = col::kKind;
    size_t start = 0;
    while (c <= col::kReadingStage) {
      const size_t bar = cells.find('|', start);
      // With no further bar, substr runs to the end of the string; otherwise it takes the bar -
      // start characters before the bar.
      grid.SetText(r, c++, U(cells.substr(start, bar == std::string::npos ? std::string::npos : bar - start)));
      if (bar == std::string::npos) break;
      start = bar + 1;
    }
    grid.SetInt(r, col::kFieldCount, static_cast<int64_t>(rows[i].fields.size()));
    for (size_t k = 0; k < rows[i].fields.size(); ++k)
      grid.SetText(r, col::Field(static_cast<int>(k) + 1), U(rows[i].fields[k]));
  }
}

// "row:column:kind" of every finding, in order.
std::vector<std::string> Summary(const std::vector<Finding>& findings) {
  // The column is the finding's col, and the kind is KindNumber(kind). For example, kHeadingAsItem
  // on row 1, column 1 reads "1:1:8".
  std::vector<std::string> out;
  for (const Finding& f : findings)
    out.push_back(std::to_string(f.row) + ":" + std::to_string(f.col) + ":" + std::to_string(KindNumber(f.kind)));
  return out;
}

// Columns 1 to 7 of a row joined by "|", as Row::result gives them.
std::string ResultOf(const Grid& grid, int row) {
  std::string out = ToUtf8(grid.GetText(row, col::kKind));
  for (int c = col::kKind + 1; c <= col::kReadingStage; ++c) out += "|" + ToUtf8(grid.GetText(row, c));
  return out;
}

// Only the grid and the unlinked sheet rows are set; every other ReviewInput member keeps its
// default.
std::vector<Finding> Review(const Grid& grid, std::vector<int> unlinked = {}) {
  ReviewInput input;
  input.grid = &grid;
  input.unlinked_sheet_rows = unlinked;
  return ReviewGrid(input);
}

struct Case {
  const char* what;
  std::vector<Row> rows;
  std::vector<std::string> expected;  // row:column:kind
};

// The head of a document and its breakdown start; rows 1 to 3.
std::vector<Row> Document(std::vector<Row> body) {
  // Rows 1 to 3 come first, so body rows are numbered from 4 in the expected strings.
  std::vector<Row> rows = {
      {"-999|令和6年度改修工事||||||-3", {"工事名", "令和6年度改修工事"}},
      {"||||||-1", {"本工事費", "式", "1"}},  // the summary page before the breakdown
      {"-1|改修工|||||0", {"‐改修工", "式", "1"}},
  };
  rows.insert(rows.end(), body.begin(), body.end());
  return rows;
}

// Kind 1 is a sheet that no item's detail refers to. The detail 2 on the reading-stage-1 line at
// row 7 does not count as a reference, so sheet 2 on row 6 is reported. Kind 2 covers stage-1
// lines that need a sheet and stage-4 lines beginning with a code. Kind 3 is reported on the sheet
// row's quantity column when the printed per-quantity, 100m3 or 10m split over two lines, differs
// from the 1. read. Kind 4 is a leader in the name, kind 5 a heading with a temporary number in
// the detail column, kind 6 a reference to a missing sheet, and kind 7 a missing unit or quantity.
TEST(Review, EachKindFiresWhereTheEstimatorShouldLook) {
  const std::vector<Case> cases = {
      {"a sheet that no item refers to",
       Document({{"|掘削||10|m3|1|0", {"掘削", "m3", "10", "", "", "明第1号"}},
                 {"1|掘削||1.|m3||3", {"1m3当り"}},
                 {"2|運搬||1.|m3||3", {"1m3当り"}},
                 {"|消費税相当額||1|式|2|1", {"消費税相当額", "式", "1"}}}),
       {"6:1:1"}},
      {"a cost-summary item with a sheet reference that got no result",
       Document({{"||||||1", {"交通誘導警備員", "式", "1", "", "", "明第9号"}},
                 {"9|交通誘導警備員||1.|式||3", {"1式当り"}}}),
       {"4:13:2", "5:1:1"}},  // and so its sheet is left without an item
      {"a cost-summary line with a quantity and a unit but no sheet",
       Document({{"||||||1", {"交通誘導警備員B", "", "18", "人", "16,900", "304,200"}}}), {"4:13:2"}},
      {"a sheet line that begins with an item code",
       Document({{"||||||4", {"A0101", "生コンクリート", "18-8-40", "1.5"}}}), {"4:14:2"}},
      {"a per-quantity phrase in another field than the name",
       Document({{"||||||3", {"明細表第3号", "", "100m3当り"}},
                 {"3|床掘り||1.|m3||3", {"床掘り"}},
                 {"|床掘り||50|m3|3|0", {"床掘り", "m3", "50", "", "", "明第3号"}}}),
       {"5:4:3"}},
      {"a per-quantity printed over two lines",
       Document({{"||||||3", {"明細表第4号"}},
                 {"||||||3", {"10m"}},
                 {"4|側溝|||m||3", {"当り"}},
                 {"|側溝||80|m|4|0", {"側溝", "m", "80", "", "", "明第4号"}}}),
       {"6:4:3"}},
      {"leaders before and after a name",
       Document({{"|････掘削||10|m3|4001|0", {"････掘削", "m3", "10"}},
                 {"|埋戻し･･･||10|m3|4002|0", {"埋戻し･･･", "m3", "10"}}}),
       {"4:2:4", "5:2:4"}},
      {"breakdown headings with temporary numbers",
       Document({{"|本工事費内訳書||||4001|0", {"本工事費内訳書"}}, {"|附帯工事費||||4004|0", {"附帯工事費"}}}),
       {"4:6:5", "5:6:5"}},
      {"references to sheets the document does not have",
       Document({{"|掘削||10|m3|9|0", {"掘削", "m3", "10", "", "", "明第9号"}},
                 {"|型枠||12|m2|4002|4", {"", "型枠", "小型", "12", "m2", "", "S単2号"}}}),
       {"4:16:6", "5:17:6"}},
      {"items without quantity or unit",
       Document({{"|支柱||2||4001|4", {"支柱", "", "2"}}, {"|養生|||m|4002|4", {"養生", "", "", "m"}}}),
       {"4:5:7", "5:4:7"}},
  };
  for (const Case& c : cases) {
    Grid grid;
    Fill(grid, c.rows);
    EXPECT_EQ(Summary(Review(grid)), c.expected) << c.what;
  }
}

struct SilentCase {
  const char* what;
  std::vector<Row> rows;
};

// Nothing is reported in these cases. The per-quantity 1m3当り matches 1. A quantity line's result
// may land a few rows away. Totals, rates and stage-1 amounts are not treated as items. A trailing
// long vowel or an inner middle dot is not a leader. Temporary and labour numbers on ordinary
// items are allowed, and 号 inside price-book, fuel or project-name text is not read as a sheet
// reference.
TEST(Review, StaysSilentOnWhatTheRecognitionGotRight) {
  const std::vector<SilentCase> cases = {
      {"a referenced sheet",
       Document({{"|掘削||10|m3|1|0", {"掘削", "m3", "10", "", "", "明第1号"}},
                 {"1|掘削||1.|m3||3", {"明細表第1号", "", "1m3当り"}}})},
      {"quantities whose result landed on a nearby row",
       Document({{"||||||0", {"支承部清掃", "基", "8"}},  // its result after a page break
                 {"||||||0", {""}},
                 {"||||||0", {"工事名", "令和6年度改修工事"}},
                 {"|支承部清掃||8|基|4001|0", {"費目･工種･種別･細別･規格", "単位", "数量"}},
                 {"|交通誘導警備員||1|式|9|1", {"安全費", "式", "1"}},
                 {"||||||1", {"交通誘導警備員", "式", "1", "", "", "明第9号"}},  // its result above
                 {"9|交通誘導警備員||1.|式||3", {"1式当り"}}})},
      {"totals, cost-summary amounts, rates and the summary page",
       Document({{"-994|計|||||4", {"計", "", "", "", ""}},
                 {"||||||1", {"共通仮設費", "式", "1"}},
                 {"||||||1", {"安全費", "式", "1", "", "120,000"}},
                 {"||||||1", {"共通仮設費(率分)", "", "", "", "1,234,000"}},
                 {"||||||2", {"一般管理費等", "式", "1"}},
                 {"||||||3", {"工事費計", "式", "1"}},
                 {"|諸雑費||2|%|-2|4", {"諸雑費"}},
                 {"||||||4", {"2%"}}})},
      {"per-quantities as printed",
       Document({{"||||||3", {"明細表第3号"}},
                 {"3|床掘り||100.|m3||3", {"100m3当り"}},
                 {"||||||4", {"名称", "規格", "数量", "単位"}},
                 {"|床掘り||10|m3|3|0", {"床掘り", "", "10", "m3", "", "", "明第3号"}},
                 {"||||||3", {"単価表第4号"}},
                 {"4|運転||1.|日||3", {"運転1日当り"}},
                 {"|運転||1|日|4|4", {"運転", "", "1", "日", "", "", "第4号"}}})},
      {"names that end in a long vowel, a middle dot inside",
       Document({{"|ｼﾝﾅｰ|塗料用|2.2|L|4001|4", {"ｼﾝﾅｰ", "塗料用", "2.2", "L"}},
                 {"|ﾎﾞﾙﾄ･ﾅｯﾄ|M20|16|組|4002|4", {"ﾎﾞﾙﾄ･ﾅｯﾄ", "M20", "16", "組"}},
                 {"|塗替塗装|Rc-|420|m2|4003|0", {"塗替塗装", "Rc-", "420", "m2"}}})},
      {"ordinary items with temporary numbers and labour codes",
       Document({{"|遊具撤去||1|基|4002|4", {"遊具撤去", "", "1", "基"}},
                 {"|普通作業員||1.2|人|30003|4", {"普通作業員", "", "1.2", "人"}}})},
      {"price books, fuel grades and the project name on each page",
       Document({{"|ﾍﾞﾝﾁ||1|基|4001|4", {"ﾍﾞﾝﾁ", "", "1", "基", "", "", "建設物価2024年10月号"}},
                 {"|軽油|1.2号ﾊﾟﾄﾛｰﾙ給油|32|L|30051|4", {"軽油", "1.2号ﾊﾟﾄﾛｰﾙ給油", "32", "L"}},
                 {"||||||0", {"工事名", "第2号幹線用水路改修工事"}}})},
  };
  for (const SilentCase& c : cases) {
    Grid grid;
    Fill(grid, c.rows);
    EXPECT_EQ(Summary(Review(grid)), std::vector<std::string>{}) << c.what;
  }
}

// Breakdowns that show their levels only by amounts, by indentation or by
// nothing at all: the lump-sum lines that head the lines below them are
// found, each with the level its place gives (the finding's evidence).
TEST(Review, FindsHeadingsReadAsLumpSumItems) {
  // The expected strings are row:evidence, where the evidence is the level the row's place gives
  // it.
  struct HeadingCase {
    const char* what;
    std::vector<Row> rows;
    std::vector<std::string> expected;  // row:level
  };
  const Row project = {"-999|令和6年度下水道工事||||||-3", {"工事名", "令和6年度下水道工事"}};
  const Row total = {"-997|直接工事費計|||||0", {"直接工事費", "式", "1", "", "2,050"}};
  // By amounts, each heading's amount equals the sum of the amounts below it. For example, 管路土工
  // 300 = 200 + 100, 管きょ工 1,000 = 300 + 700, and 管路施設 2,000 = 1,000 + 1,000, giving levels -3, -2
  // and -1. 仮設工 50 is covered by 交通整理 50, while 交通整理 has nothing below it before the total.
  const std::vector<HeadingCase> cases = {
      {"amounts: a heading's amount is the sum of the lines below it",
       {project,
        {"|管路施設||1|式|4002|0", {"管路施設", "式", "1", "", "2,000"}},
        {"|管きょ工(開削)||1|式|4003|0", {"管きょ工(開削)", "式", "1", "", "1,000"}},
        {"|管路土工||1|式|4004|0", {"管路土工", "式", "1", "", "300"}},
        {"||||||0", {"掘削"}},
        {"|掘削|土砂|100|m3|4005|0", {"土砂", "m3", "100", "2", "200"}},
        {"|埋戻し||50|m3|4006|0", {"埋戻し", "m3", "50", "2", "100"}},
        {"|管布設工||1|式|4007|0", {"管布設工", "式", "1", "", "700"}},
        {"|管布設|VU200|100|m|4008|0", {"管布設 VU200", "m", "100", "7", "700"}},
        {"|ﾏﾝﾎｰﾙ工||1|式|4009|0", {"ﾏﾝﾎｰﾙ工", "式", "1", "", "1,000"}},
        {"|ﾏﾝﾎｰﾙ設置||2|箇所|4010|0", {"ﾏﾝﾎｰﾙ設置", "箇所", "2", "500", "1,000"}},
        {"|仮設工||1|式|4011|0", {"仮設工", "式", "1", "", "50"}},
        {"|交通整理||1|式|4012|0", {"交通整理", "式", "1", "", "50"}},  // an item: nothing below adds up
        total},
       {"2:-1", "3:-2", "4:-3", "8:-3", "10:-2", "12:-1"}},
      {"indentation: the lines below are indented deeper",
       {project,
        {"|管路施設||1|式|4002|0", {"管路施設", "式", "1"}},
        {"|管きょ工||1|式|4003|0", {"  管きょ工", "式", "1"}},
        {"||||||0", {"    掘削"}},
        {"|掘削|土砂|100|m3|4004|0", {"    土砂", "m3", "100"}},
        {"|ﾏﾝﾎｰﾙ工||1|式|4005|0", {"  ﾏﾝﾎｰﾙ工", "式", "1"}},
        {"|ﾏﾝﾎｰﾙ設置||2|箇所|4006|0", {"    ﾏﾝﾎｰﾙ設置", "箇所", "2"}},
        {"|発生土処分||1|式|4007|0", {"    発生土処分", "式", "1"}},  // an item at the depth of items
        total},
       {"2:-1", "3:-2", "6:-2"}},
      {"no prices, no indentation: lump sums followed by lump sums or sheet items",
       {project,
        {"-1|下水道施設|||||0", {"‐下水道施設", "式", "1"}},
        {"|管路土工||1|式|4002|0", {"管路土工", "式", "1"}},
        {"|掘削||100|m3|1|0", {"掘削", "m3", "100", "", "", "明第1号"}},
        {"|管布設工||1|式|4003|0", {"管布設工", "式", "1"}},
        {"|管布設||100|m|1|0", {"管布設", "m", "100", "", "", "明第1号"}},
        {"|発生土処分||1|式|4004|0", {"発生土処分", "式", "1"}},  // followed by an item without a sheet
        {"|塗膜くず処分||0.8|t|4005|0", {"塗膜くず処分", "t", "0.8"}},
        {"|交通整理||1|式|4006|0", {"交通整理", "式", "1"}},  // the last line of the breakdown
        total,
        {"1|掘削||1.|m3||3", {"明細表第1号", "", "1m3当り"}}},
       {"3:-2", "5:-2"}},
  };
  // Only heading-as-item findings are gathered. Each must point at the kind column.
  for (const HeadingCase& c : cases) {
    Grid grid;
    Fill(grid, c.rows);
    std::vector<std::string> found;
    for (const Finding& f : Review(grid)) {
      if (f.kind != FindingKind::kHeadingAsItem) continue;
      found.push_back(std::to_string(f.row) + ":" + ToUtf8(f.evidence));
      EXPECT_EQ(f.col, col::kKind);
    }
    EXPECT_EQ(found, c.expected) << c.what;
  }
}

// FixAllOfKind writes each row's evidence level into the kind and clears quantity, unit and detail
// while keeping the name and reading stage. Review then finds nothing, and one Undo puts back
// every column.
TEST(Review, HeadingsReadAsItemsAreFixedIntoHeadingsInOneUndoableStep) {
  Grid grid;
  Fill(grid, {{"|管路施設||1|式|4002|0", {"管路施設", "式", "1"}},
              {"|管路土工||1|式|4003|0", {"管路土工", "式", "1"}},
              {"|掘削|土砂|100|m3|1|0", {"掘削", "m3", "100", "", "", "明第1号"}},
              {"1|掘削||1.|m3||3", {"明細表第1号", "", "1m3当り"}}});
  // A copy of the grid, so every cell can be compared after the undo.
  const Grid before = grid;
  const std::vector<Finding> findings = Review(grid);
  ASSERT_EQ(Summary(findings), (std::vector<std::string>{"1:1:8", "2:1:8"}));
  EXPECT_TRUE(HasFix(FindingKind::kHeadingAsItem));
  EXPECT_EQ(CountBlocking(findings), 2);  // they would become unit-price records

  EditHistory history;
  history.Record(FixAllOfKind(grid, findings, FindingKind::kHeadingAsItem));
  EXPECT_EQ(ResultOf(grid, 1), "-1|管路施設|||||0");
  EXPECT_EQ(ResultOf(grid, 2), "-2|管路土工|||||0");
  EXPECT_TRUE(Review(grid).empty());
  history.Undo(grid);
  for (int r = 1; r <= grid.RowCount(); ++r)
    for (int c = 1; c <= col::kCount; ++c) EXPECT_EQ(grid.GetText(r, c), before.GetText(r, c)) << r << ":" << c;
  // One at a time: the second keeps its level once the first is a heading.
  FixFinding(grid, findings[0]);
  const std::vector<Finding> rest = Review(grid);
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(ToUtf8(rest[0].evidence), "-2");
}

// Review alone finds nothing, because sheet 1 is referred to. Passing row 5 adds one
// unlinked-sheet finding whose message joins the row's title and text built from that row's kind,
// 1.
TEST(Review, ListsTheSheetsThePostPassWarnedAboutWithItsTexts) {
  Grid grid;
  // Sheet 1 is referred to in the grid, yet the recognition (separate works)
  // linked that item to another sheet row and warned about this one.
  Fill(grid, Document({{"|掘削||10|m3|1|0", {"掘削", "m3", "10", "", "", "明第1号"}},
                       {"1|掘削||1.|m3||3", {"1m3当り"}}}));
  EXPECT_TRUE(Review(grid).empty());
  const std::vector<Finding> findings = Review(grid, {5});
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].kind, FindingKind::kUnlinkedSheet);
  EXPECT_EQ(findings[0].message, UnlinkedSheetTitle(5) + u" " + UnlinkedSheetText(u"1"));
}

// With the default start codes, S単2号 matches the sheet whose kind is 3002. Raising the S start to
// 5000 makes it a reference to a missing sheet.
TEST(Review, LettersCountFromTheirStartNumbers) {
  Grid grid;
  Fill(grid, Document({{"|型枠||12|m2|3002|4", {"", "型枠", "小型", "12", "m2", "", "S単2号"}},
                       {"3002|型枠||10.|m2||3", {"", "****S単2号****"}}}));
  ReviewInput input;
  input.grid = &grid;
  EXPECT_TRUE(ReviewGrid(input).empty());
  input.start_codes[kSStart] = 5000;  // S単2号 is then sheet 5002
  EXPECT_EQ(Summary(ReviewGrid(input)), std::vector<std::string>{"4:17:6"});
}

// Runs of leader characters are stripped from either end along with the space after them. A
// doubled long vowel is cut back to one. A name made only of leaders is returned unchanged, and
// inner dots and "No." are kept.
TEST(Review, LeadersAreStrippedWithoutTouchingTheWord) {
  const std::pair<const char*, const char*> cases[] = {
      {"････掘削", "掘削"},   {"掘削･･･", "掘削"},     {"‐‐‐ 舗装工", "舗装工"}, {"…運搬……", "運搬"},
      {"ｼﾝﾅｰ", "ｼﾝﾅｰ"},       {"ﾛｰﾗｰｰｰ", "ﾛｰﾗｰ"},       {"型枠・", "型枠"},       {"－－型枠", "型枠"},
      {"･･･", "･･･"},         {"ﾎﾞﾙﾄ･ﾅｯﾄ", "ﾎﾞﾙﾄ･ﾅｯﾄ"}, {"No.", "No."},
  };
  for (const auto& [name, bare] : cases) EXPECT_EQ(ToUtf8(WithoutLeader(U(name))), bare) << name;
}

// The four findings are of three kinds: kind 5 on row 4, kind 4 on rows 5 and 6, and kind 3 on row
// 8. Each correction is recorded as its own undoable edit.
TEST(Review, FixesAreOneUndoableEditEach) {
  Grid grid;
  Fill(grid, Document({{"|本工事費内訳書||||4001|0", {"本工事費内訳書"}},
                       {"|････掘削||10|m3|1|0", {"････掘削", "m3", "10", "", "", "明第1号"}},
                       {"|埋戻し･･･||10|m3|1|0", {"埋戻し･･･", "m3", "10"}},
                       {"||||||3", {"明細表第1号", "", "100m3当り"}},
                       {"1|掘削||1.|m3||3", {"掘削"}}}));
  const Grid before = grid;
  const std::vector<Finding> findings = Review(grid);
  ASSERT_EQ(Summary(findings), (std::vector<std::string>{"4:6:5", "5:2:4", "6:2:4", "8:4:3"}));

  EditHistory history;
  history.Record(FixFinding(grid, findings[0]));
  // The heading row loses columns kind through detail but keeps reading stage 0, so RowHasContent
  // reports it empty.
  for (int c = col::kKind; c <= col::kDetailNo; ++c) EXPECT_EQ(grid.GetText(4, c), u"") << c;
  EXPECT_FALSE(RowHasContent(grid, 4));  // the conversion passes it over
  EXPECT_EQ(grid.GetText(4, col::kReadingStage), u"0");

  history.Record(FixAllOfKind(grid, findings, FindingKind::kLeader));
  EXPECT_EQ(grid.GetText(5, col::kName), U("掘削"));
  EXPECT_EQ(grid.GetText(6, col::kName), U("埋戻し"));

  // The per-quantity correction writes 100. and m3 on the sheet row, taken from 100m3当り.
  history.Record(FixFinding(grid, findings[3]));
  EXPECT_EQ(grid.GetText(8, col::kQuantity), u"100.");
  EXPECT_EQ(grid.GetText(8, col::kUnit), u"m3");
  EXPECT_TRUE(Review(grid).empty());

  // Fixing again changes nothing; undo takes back one kind at a time.
  EXPECT_TRUE(FixAllOfKind(grid, findings, FindingKind::kLeader).Empty());
  EXPECT_EQ(history.UndoCount(), 3u);
  // Undo runs newest first: per-quantity, then leaders, so row 4 is still cleared until the third
  // undo.
  history.Undo(grid);
  history.Undo(grid);
  EXPECT_EQ(grid.GetText(5, col::kName), U("････掘削"));
  EXPECT_EQ(grid.GetText(4, col::kDetailNo), u"");
  history.Undo(grid);
  for (int r = 1; r <= grid.RowCount(); ++r)
    for (int c = 1; c <= col::kCount; ++c) EXPECT_EQ(grid.GetText(r, c), before.GetText(r, c)) << r << ":" << c;
  // Kinds without a mechanical fix change nothing.
  Finding unlinked{5, col::kKind, FindingKind::kUnlinkedSheet, u"", u""};
  EXPECT_TRUE(FixFinding(grid, unlinked).Empty());
}

// Kinds are listed in the review list's order, not by first appearance: per-quantity comes before
// leader even though a leader is first in the input. Only the three per-quantity findings count as
// blocking.
TEST(Review, SummaryLineCountsPerKindInTheListsOrder) {
  auto finding = [](FindingKind kind) { return Finding{1, 1, kind, u"", u""}; };
  EXPECT_EQ(ToUtf8(ReviewSummaryLine({})), "review: no findings");
  std::vector<Finding> one = {finding(FindingKind::kLeader)};
  EXPECT_EQ(ToUtf8(ReviewSummaryLine(one)), "review: 1 finding: 引出線 1");
  std::vector<Finding> findings = {finding(FindingKind::kLeader), finding(FindingKind::kPerQuantity),
                                   finding(FindingKind::kPerQuantity), finding(FindingKind::kLeader),
                                   finding(FindingKind::kPerQuantity)};
  EXPECT_EQ(ToUtf8(ReviewSummaryLine(findings)), "review: 5 findings: 単位数量 3, 引出線 2");
  EXPECT_EQ(CountBlocking(findings), 3);
}

// Neither the missing row 99, the all-leader name nor the overlong or nonpositive sheet numbers
// add a finding.
TEST(Review, EmptyAndOddGridsGiveNoFindingsAndNoCrash) {
  Grid grid;
  EXPECT_TRUE(Review(grid).empty());
  Fill(grid, {{"5||||||", {"当り"}},
              {"|･･･|||||", {"", "第号"}},
              {"||||||", {"", "S単9999999999999999999号", "第0号", "第-3号"}}});
  const std::vector<Finding> findings = Review(grid, {1, 99});
  EXPECT_EQ(Summary(findings), (std::vector<std::string>{"1:1:1", "2:4:7"}));
}

}  // namespace
}  // namespace dz
