// Project name, location, direct construction cost total and the breakdown
// levels on small hand-made grids.
#include <string>
#include <vector>

#include "test_grid.h"

namespace dz::test {
namespace {

// Checks single recognizer steps on hand-made line lists: project name and location at the head,
// the direct-cost total line, leader-marked headings and indent-based heading levels. Each test
// loads lines, sets the reading stage, reads the first line and calls one step. It applies the
// returned row decision with Take, then checks the row pointer, the new stage and rows rendered by
// Row as kind and fields joined by bars. Repeat builds long full-width names whose byte width
// decides where a name is cut.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int k = 0; k < n; ++k) out += s;
  return out;
}

// One table entry for Run: the starting stage, the input lines, the expected rows, and the pointer
// and stage afterwards.
struct HeadCase {
  const char* what;
  int state;
  std::vector<Line> lines;
  std::vector<std::string> rows;  // columns 1 to 6 of every row afterwards
  int pointer;                    // the row pointer afterwards
  int state_after;
};

class HeadTest : public RecognizerTest {
 protected:
  // The step is called through a member pointer, so the project-name and location tables share
  // this driver. Take moves the pointer past any line the step consumed, and any stage change must
  // also leave field 1 of the pointer's row red.
  void Run(const HeadCase& c, RowDecision (Recognizer::*procedure)(int, ReadingStage)) {
    SCOPED_TRACE(c.what);
    Lines(c.lines);
    state.state = ReadingStage(c.state);
    Read(1);
    int i = 1;
    Take(i, (Rec().*procedure)(i, state.state));
    EXPECT_EQ(i, c.pointer);
    EXPECT_EQ(StageValue(state.state), c.state_after);
    ASSERT_EQ(grid.RowCount(), static_cast<int>(c.rows.size()));
    for (size_t r = 0; r < c.rows.size(); ++r) EXPECT_EQ(Row(static_cast<int>(r) + 1), c.rows[r]) << "row " << r + 1;
    if (c.state_after != c.state) {
      EXPECT_EQ(grid.GetTextColor(i, col::Field(1)), colors::kRed);
    }
  }
};

TEST_F(HeadTest, ReadProjectName) {
  // Full-width characters count two bytes each, so 25 of them fill the 50-byte name field and the
  // other 5 spill into the next field.
  const std::string long_name = Repeat("あ", 30);  // 60 bytes
  // Success writes kind -999 and moves the stage from -3 to -2. A leading half-width A counts one
  // byte, so only 24 full-width characters follow it: 1 + 48 = 49, and a 25th would make 51.
  const std::vector<HeadCase> cases = {
      {"title form", -3, {{"○○線道路改良工事設計書"}}, {"-999|○○線道路改良工事||||"}, 1, -2},
      {"label form", -3, {{"工事名  ○○線道路改良工事"}}, {"-999|○○線道路改良工事||||"}, 1, -2},
      {"name on the next line, which is consumed",
       -3,
       {{"工事名"}, {"○○線道路改良工事"}},
       {"|||||", "-999|○○線道路改良工事||||"},
       2,
       -2},
      {"name in text field 2, split at the blank", -3, {{"工事名", "○○線 第1工区"}}, {"-999|○○線|第1工区|||"}, 1, -2},
      {"split at ], which stays with the name", -3, {{"工事名 [県道]○○線改良"}}, {"-999|[県道]|○○線改良|||"}, 1, -2},
      {"long name cut at 50 bytes", -3, {{"工事名" + long_name}}, {"-999|" + Repeat("あ", 25) + "|" + Repeat("あ", 5) + "|||"}, 1, -2},
      {"half-width character shifts the cut",
       -3,
       {{"工事名A" + long_name}},
       {"-999|A" + Repeat("あ", 24) + "|" + Repeat("あ", 6) + "|||"},
       1,
       -2},
      {"a split part of 50 bytes or more falls back to the cut",
       -3,
       {{"工事名 " + long_name + " 1工区"}},
       {"-999|" + Repeat("あ", 25) + "|" + Repeat("あ", 5) + " 1工区|||"},
       1,
       -2},
      {"both forms on one line give one row", -3, {{"工事名 ○○線設計書"}}, {"-999|工事名 ○○線||||"}, 1, -2},
      {"other states do nothing", -2, {{"○○線設計書"}}, {"|||||"}, 1, -2},
      {"no title, no label", -3, {{"○○市建設部"}}, {"|||||"}, 1, -3},
  };
  for (const HeadCase& c : cases) Run(c, &Recognizer::ReadProjectName);
}

TEST_F(HeadTest, ReadLocation) {
  // Location lines are accepted only in stage -2; they write kind -998 and move the stage to -1.
  const std::vector<HeadCase> cases = {
      {"工事箇所", -2, {{"工事箇所 ○○市△△町地内"}}, {"-998|○○市△△町地内||||"}, 1, -1},
      {"施工場所", -2, {{"施工場所 ○○市"}}, {"-998|○○市||||"}, 1, -1},
      {"place on the next line", -2, {{"工事箇所"}, {"○○市地内"}}, {"|||||", "-998|○○市地内||||"}, 2, -1},
      {"place in text field 2", -2, {{"工事箇所", "○○市地内"}}, {"-998|○○市地内||||"}, 1, -1},
      {"only in state -2", -3, {{"工事箇所 ○○市"}}, {"|||||"}, 1, -3},
  };
  for (const HeadCase& c : cases) Run(c, &Recognizer::ReadLocation);
}

TEST_F(RecognizerTest, DirectCostTotalClosesTheOpenItemAbove) {
  Lines({{"区画線工"}, {"  掘削"}, {"共通仮設費"}});
  state.state = ReadingStage::kBreakdown;
  state.pending.name = u"掘削";
  state.pending.quantity = u" 50 ";
  state.pending.unit = u"m3";
  Read(3);
  int i = 3;
  const RowDecision decision = Rec().ReadDirectCostTotal(i);
  Take(i, decision);
  EXPECT_EQ(Row(1), "|||||");
  // The open item is written out first, on the row above, with its quantity trimmed, before the
  // total takes row 3.
  EXPECT_EQ(Row(2), "|掘削||50|m3|");
  EXPECT_EQ(Row(3), "-997|直接工事費計||||");
  EXPECT_EQ(StageValue(state.state), 1);
  EXPECT_TRUE(decision.consumed);
  EXPECT_EQ(grid.GetTextColor(3, col::Field(1)), colors::kRed);
}

TEST_F(RecognizerTest, DirectCostTotalLines) {
  const struct {
    const char* field1;
    bool total;
  } cases[] = {{"直接工事費計", true}, {" 共通仮設費計 ", true}, {"直接工事費", false}, {"共通費", false}};
  // Total names count even with surrounding blanks, but the same names without the total suffix do
  // not.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field1);
    Lines({{c.field1}});
    // Each case starts from a fresh state, so nothing from one case leaks into the next.
    state = RecognitionState();
    state.state = ReadingStage::kBreakdown;
    Read(1);
    int i = 1;
    const RowDecision decision = Rec().ReadDirectCostTotal(i);
    Take(i, decision);
    EXPECT_EQ(Row(1), c.total ? "-997|直接工事費計||||" : "|||||");
    EXPECT_EQ(StageValue(state.state), c.total ? 1 : 0);
    EXPECT_EQ(decision.consumed, c.total);
  }
}

TEST_F(RecognizerTest, ReadLeaderLevel) {
  const struct {
    const char* what;
    std::vector<Line> lines;
    int row;  // where the heading is written, 0 for none
    std::string result;
  } cases[] = {
      {"two full-width dots", {{"・・舗装工"}}, 1, "-2|舗装工||||"},
      {"one half-width dot", {{"･道路土工"}}, 1, "-1|道路土工||||"},
      {"three hyphens", {{"‐‐‐区画線工"}}, 1, "-3|区画線工||||"},
      {"four leaders are no heading", {{"‐‐‐‐区画線工"}}, 0, ""},
      {"four dots are no heading", {{"・・・・区画線工"}}, 0, ""},
      {"no leader", {{"舗装工"}}, 0, ""},
      {"continuation indented by two blanks", {{"・道路改良工事"}, {"  (その2)"}}, 2, "-1|道路改良工事 (その2)||||"},
      {"two blanks and nothing more continue", {{"・道路改良工事"}, {"  "}}, 2, "-1|道路改良工事||||"},
      {"three blanks are no continuation", {{"・道路改良工事"}, {"   (その2)"}}, 1, "-1|道路改良工事||||"},
      {"a quantity is no continuation", {{"・道路改良工事"}, {"  (その2)", "", "1"}}, 1, "-1|道路改良工事||||"},
  };
  // One to three leading dots or hyphens give levels -1 to -3, and four give no heading. A next
  // line indented by exactly two blanks, without a quantity, is joined with one blank and
  // consumed, moving the pointer to row 2.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Lines(c.lines);
    state = RecognitionState();
    state.state = ReadingStage::kBreakdown;
    Columns(1, 2, 3, 4, 5);
    // The pending quantity lets the no-heading cases show it is left untouched.
    state.pending.quantity = u"1";
    Read(1);
    int i = 1;
    const RowDecision decision = Rec().ReadLeaderLevel(i);
    Take(i, decision);
    EXPECT_EQ(decision.consumed, c.row != 0);
    if (c.row == 0) {
      EXPECT_EQ(i, 1);
      EXPECT_EQ(Row(1), "|||||");
      EXPECT_EQ(state.pending.quantity, u"1");
    } else {
      EXPECT_EQ(i, c.row);
      EXPECT_EQ(Row(c.row), c.result);
    }
  }
}

TEST_F(RecognizerTest, AssignIndentLevelFollowsTheFirstHeadingOfEachDepth) {
  const struct {
    const char* kind;
    const char* name;
    const char* kind_after;
    bool keeps_quantity;
  } steps[] = {
      {"-1", "  道路改良  ", "-1", false},  // fixes the level-1 indent at 2
      {"", "    舗装工", "-2", false},      // fixes level 2 at 4
      {"", "      表層工", "-3", false},    // fixes level 3 at 6
      {"", "        材料", "", true},       // deeper than level 3: an item
      {"", "    区画線工", "-2", false},    // not deeper than level 2
      {"", "  付帯工", "", true},           // not deeper than level 1
  };
  Lines({{""}});
  Read(1);
  // The first heading at each depth fixes that level's indent, giving 2, 4 and 6 here. Headings
  // lose trailing blanks and have quantity and unit cleared, while rows left as items keep both.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    state.pending.row_kind = U(step.kind);
    state.pending.name = U(step.name);
    state.pending.quantity = u"1";
    state.pending.unit = u"式";
    Rec().AssignIndentLevel();
    EXPECT_EQ(ToUtf8(state.pending.row_kind), step.kind_after);
    EXPECT_EQ(ToUtf8(state.pending.name), ToUtf8(TrimRight(U(step.name))));
    EXPECT_EQ(state.pending.quantity, step.keeps_quantity ? u"1" : u"");
    EXPECT_EQ(state.pending.unit, step.keeps_quantity ? u"式" : u"");
  }
  EXPECT_EQ(state.level_indents, (std::array<int, 3>{2, 4, 6}));

  // A code typed by the user wins.
  state.code = u"-3";
  // A non-empty state.code overrides indentation: kind, untrimmed name and quantity all stay as
  // given.
  state.pending.row_kind = u"-1";
  state.pending.name = u"        深い ";
  state.pending.quantity = u"1";
  Rec().AssignIndentLevel();
  EXPECT_EQ(state.pending.row_kind, u"-1");
  EXPECT_EQ(state.pending.name, u"        深い ");
  EXPECT_EQ(state.pending.quantity, u"1");
}

}  // namespace
}  // namespace dz::test
