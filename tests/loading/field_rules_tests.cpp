/*
 * Checks the rules that clean single text fields: first as read from a line, then once the field
 * sits in the grid. CleanFieldAsRead rewrites misread characters and sheet references, drops
 * marker texts and records them in the ignored list. RewriteGridField also reads the row above and
 * the row's field count, and may change the grid. The IgnoreList cases show that entries match
 * anywhere inside a field.
 */
#include <gtest/gtest.h>

#include "config/settings.h"
#include "loading/field_rules.h"
#include "text/utf.h"

namespace dz {
namespace {

// `discarded` marks inputs that should come back empty and be recorded in the ignored list.
struct RuleCase {
  const char16_t* in;
  const char16_t* out;
  bool discarded = false;
};

// `mode` is the number DocumentModeOf accepts; 0, 1 and 2 occur here. `ignored`, when given,
// collects the discarded texts.
Text AsRead(const Text& field, int mode, Text* ignored = nullptr) {
  FieldRuleContext context;
  context.document_mode = DocumentModeOf(mode).value();
  context.ignored_strings = ignored;
  return CleanFieldAsRead(field, context);
}

TEST(FieldRulesAsRead, EachRuleFiresAndHoldsBack) {
  const RuleCase cases[] = {
      // sheet references without "第"
      {u"明12号", u"明第12号"},
      {u"施12号", u"明第12号"},
      {u"明細単価番号", u"明細単価番号"},
      {u"組立明1号", u"組立明1号"},
      {u"明第1号", u"明第1号"},
      {u"明12", u"明12"},
      // the lone marker word
      {u"dezi", u"", true},
      {u"dezix", u"dezix"},
      // short bracketed texts get "_"
      {u"  (1)", u"(1)_"},
      {u"(12345)", u"(12345)"},
      // bracketed leader of six U+2010
      {u"(‐‐‐‐‐‐)", u"", true},
      {u"(‐‐‐‐‐)", u"(‐‐‐‐‐)"},
      // ten full-width periods, blanks between them ignored
      {u"．．．．．　．．．．．", u"", true},
      {u"．．．．．．．．．", u"．．．．．．．．．"},
      // misread characters
      {u"I事名", u"工事名"},
      {u"ｴ事", u"工事"},
      {u"諾雑費", u"諸雑費"},
      {u"話離費", u"諸雑費"},
      {u"土木妹一設世話後", u"土木一般世話役\u3000"},
  };
  for (const auto& c : cases) {
    Text ignored;
    EXPECT_EQ(AsRead(c.in, 0, &ignored), c.out) << ToUtf8(c.in);
    EXPECT_EQ(ignored.empty(), !c.discarded) << ToUtf8(c.in);
    if (c.discarded) {
      // A discarded field goes into the list followed by "\n\r".
      EXPECT_EQ(ignored, Text(c.in) + u"\n\r");
    }
  }
}

TEST(FieldRulesAsRead, WaterWorksRenumbersDetailSheetsInModeTwoOnly) {
  // Mode 2 adds 300 to a detail-sheet number by default, so 12 becomes 312 and 5 becomes 305,
  // while modes 0 and 1 keep it.
  EXPECT_EQ(AsRead(u"第12号明細表", 2), u"第312号明細表");
  EXPECT_EQ(AsRead(u"第5号明細表と第1号明細表", 2), u"第305号明細表と第301号明細表");
  EXPECT_EQ(AsRead(u"第12号明細表", 0), u"第12号明細表");
  EXPECT_EQ(AsRead(u"第12号明細表", 1), u"第12号明細表");
  FieldRuleContext context;
  context.document_mode = DocumentMode::kWaterWorks;
  context.water_works_offset = 50;
  // With an offset of 50, sheet 5 becomes 55, written with three digits as "055".
  EXPECT_EQ(CleanFieldAsRead(u"第5号明細表", context), u"第055号明細表");
}

// The cleaning of one field of a grid row with the given field count.
Text InGrid(const Text& field, int k, int field_count = 3, const Text& previous_first = u"") {
  // Row 1 holds the first field of the row above, and row 2 carries the field count, because some
  // first-field rules depend on both. For example, "M1234" and "3頁" are dropped only when the
  // count is 1.
  Grid grid;
  grid.SetRowCount(2);
  grid.SetText(1, col::kFirstField, previous_first);
  grid.SetInt(2, col::kFieldCount, field_count);
  FieldRuleContext context;
  // Static, so the built-in list is built once and shared by every case.
  static const IgnoreList ignore(BuiltInIgnoreList());
  context.ignore_list = &ignore;
  return RewriteGridField(field, k, 2, grid, context);
}

TEST(FieldRulesInGrid, EachRuleFiresAndHoldsBack) {
  struct Case {
    const char16_t* in;
    int k;
    int field_count;
    const char16_t* out;
  } cases[] = {
      {u"1~2", 2, 3, u"1～2"},
      // only from the fifth field on
      {u"Aﾛｯｸﾎﾞﾙﾄ工(全国特定法面保護協会)B", 5, 6, u"AB"},
      {u"Aﾛｯｸﾎﾞﾙﾄ工全国特定法面保護協会", 5, 6, u"A"},
      {u"Aﾛｯｸﾎﾞﾙﾄ工(全国特定法面保護協会)B", 4, 6, u"Aﾛｯｸﾎﾞﾙﾄ工(全国特定法面保護協会)B"},
      {u"計(合計金額対象外を除く)", 2, 3, u"計"},
      {u"(現場管理費･共通仮設費対象外)", 2, 3, u"(現場管理費･共通_仮設費対象外_"},
      {u"第1次基準値 A", 2, 3, u"1次A"},
      {u"第2次基準値", 2, 3, u"2次"},
      {u"排出ｶﾞｽ対策型 2", 2, 3, u"排対型2"},
      {u"φ?60", 2, 3, u"φ 60"},
      {u"?", 2, 3, u""},
      // branch-numbered references, not in the first field
      {u"第?1-3号", 2, 3, u"明細表 第 号"},  // blanks are gone by now; "?" makes one
      {u"単?1-3号", 2, 3, u"明細表 第103号"},
      {u"単?1-0号", 2, 3, u"単 1-0号"},
      {u"特?1-7号", 2, 3, u"明細表 第 号"},
      {u"第 1-3号", 2, 3, u"第1-3号"},
      // the first field
      {u"工種", 1, 3, u""},
      {u"下水道課", 1, 1, u""},
      {u"作業の種類=A", 1, 3, u""},
      {u"直接工事費", 1, 3, u"直接工事費計"},
      {u"純工事費", 1, 3, u"純工事費計"},
      {u"工事原価", 1, 3, u"工事原価計"},
      {u"ABC明細表第1号", 1, 1, u"明細表第1号"},
      {u"第12号明細表", 1, 1, u"明細表第12号明細表"},
      {u"明細表x第3号y", 1, 1, u"明細表x第3号y"},
      {u"A第3号", 1, 1, u"明細表 第3号"},
      {u"A第345678901号", 1, 1, u"A第345678901号"},
      {u"組立第3号", 1, 1, u"組立第3号"},
      // per-day remark
      {u"運転(1日当り)ｸﾚｰﾝ", 2, 3, u"運転"},
      // sheet titles "第…表"
      {u"第3号表", 2, 3, u"明細表第3号表"},
      {u"第3号表市場単価を適用する", 2, 3, u"明細表第3号表市場単価を適用する"},
      // sheet codes
      {u"xSP-12号表y", 2, 3, u"SP-12号表"},
      {u"S-2号", 2, 3, u"S単2号"},
      {u"B単1号", 2, 3, u"B単1号"},
      {u"T3号", 2, 3, u"T単3号"},
      {u"JIS S 1号", 2, 3, u"JISS1号"},
      {u"SUS304", 2, 3, u"SUS304"},
      // ignore list and page furniture
      {u"美浜台市都市整備課", 2, 3, u""},
      {u"M1234", 1, 1, u""},
      {u"M1234", 1, 2, u"M1234"},
      {u"3頁", 1, 1, u""},
      {u"3頁", 1, 2, u"3頁"},
      {u"1..5", 1, 1, u""},
      {u"(2)", 2, 3, u""},
      {u"(1)_", 2, 3, u"(1)__"},
  };
  // Each case rewrites field k of row 2 with the given field count and an empty first field above.
  for (const auto& c : cases) EXPECT_EQ(InGrid(c.in, c.k, c.field_count), c.out) << ToUtf8(c.in) << " k=" << c.k;
}

TEST(FieldRulesInGrid, IgnoreListEntriesAnywhereInTheField) {
  // "市役所" and "市場" begin alike: each is found whichever comes first.
  const IgnoreList list({u"", u"都市", u"市役所", u"課", u"市場"});
  const struct {
    const char16_t* text;
    bool found;
  } cases[] = {{u"", false},         {u"市", false},     {u"都", false},   {u"A都市B", true},
               {u"市市役所", true},   {u"都都市", true},  {u"市役", false}, {u"道路課", true},
               {u"x", false},        {u"中央市場", true}, {u"市役場", false}};
  // "市役場" contains neither "市役所" nor "市場" in full, so it is not found, even though it begins like
  // both.
  for (const auto& c : cases) EXPECT_EQ(list.FoundIn(c.text), c.found) << ToUtf8(c.text);
}

TEST(FieldRulesInGrid, LoneDaiAboveJoinsTheTitle) {
  Grid grid;
  grid.SetRowCount(2);
  grid.SetText(1, col::kFirstField, u"第 ");
  grid.SetInt(2, col::kFieldCount, 2);
  FieldRuleContext context;
  // A first field below a lone "第" is made into a sheet title, and the "第" row above is emptied in
  // the grid.
  EXPECT_EQ(RewriteGridField(u"4号", 1, 2, grid, context), u"明細表 第4号");
  EXPECT_EQ(grid.GetText(1, col::kFirstField), u"");
  // Only for the first field.
  grid.SetText(1, col::kFirstField, u"第");
  EXPECT_EQ(RewriteGridField(u"4号", 2, 2, grid, context), u"4号");
  EXPECT_EQ(grid.GetText(1, col::kFirstField), u"第");
}

}  // namespace
}  // namespace dz
