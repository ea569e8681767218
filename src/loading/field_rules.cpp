#include "loading/field_rules.h"

#include "text/numbers.h"

namespace dz {

namespace {

void Discard(Text& field, const FieldRuleContext& context) {
  if (context.ignored_strings) *context.ignored_strings += field + u"\n\r";
  if (context.ignored_count) ++*context.ignored_count;
  field.clear();
}

size_t Count(TextView text, char16_t c) {
  size_t n = 0;
  for (char16_t x : text) n += x == c;
  return n;
}

// Replaces `from` by `to`, then removes every half-width blank.
void ReplaceThenDropBlanks(Text& field, TextView from, TextView to) {
  ReplaceAllIn(field, from, to);
  RemoveHalfBlanksIn(field);
}

// The sheet number that follows a marker, as the rules write it after adding 100.
Text NumberPlus100(TextView digits) { return PlainDecimal(NumberValue(digits) + 100); }

// Mode 2: "第" + n + "号明細表" for n = 1..99 gets the water-works offset.
Text RenumberWaterWorks(Text field, int offset) {
  if (!Contains(field, u"号明細表")) return field;
  for (int n = 1; n <= 99; ++n) {
    Text from = u"第" + IntText(n) + u"号明細表";
    if (!Contains(field, from)) continue;
    Text to = u"第" + FormatZeroPadded(n + offset, 3) + u"号明細表";
    field = ReplaceAll(field, from, to);
  }
  return field;
}

// A sheet title of the first field is rewritten to begin
// with "明細表".
void RewriteSheetTitle(Text& field, Text s) {
  if (Contains(s, u"組立")) return;
  size_t m = InStr(s, u"明細表");
  auto find_after_title = [&](size_t& o, size_t& l) {
    m = InStr(s, u"明細表");
    o = m ? InStr(s, u"第", m + 3) : 0;
    l = o ? InStr(s, u"号", o + 1) : 0;
  };
  if (m != 0) {
    size_t o, l;
    find_after_title(o, l);
    if (o == 0) {
      o = InStr(s, u"第");
      l = o ? InStr(s, u"号", o + 1) : 0;
      size_t after = m + 2;  // position of the last character of "明細表"
      if (o != 0 && l != 0 && s.size() > after) {
        s = u"明細表" + Left(s, l) + Mid(s, after + 1, s.size() - after - 1);
      }
      find_after_title(o, l);
    }
    if (o != 0 && l != 0 && o < l) {
      s = Mid(s, m);
      field = s;
    }
  } else {
    size_t o = InStr(s, u"第");
    size_t l = o ? InStr(s, u"号", o + 1) : 0;
    if (o != 0 && l != 0 && l - o < 10) {
      s = u"明細表 " + Mid(s, o);
      field = s;
    }
  }
}

// Sheet codes such as "S-2号" or "B1号" are written "S単2号".
Text RewriteSheetCode(Text field) {
  size_t p = InStr(field, u"SP");
  if (p != 0) {
    size_t g = InStr(field, u"号");
    if (InStr(field, u"号表", p + 1) != 0 && g > p) field = Mid(field, p, g + 1 - p + 1);
    return field;
  }
  for (const char16_t* letter : {u"S", u"B", u"T", u"C"}) {
    p = InStr(field, letter);
    if (p != 0) break;
  }
  if (p == 0 || Contains(field, u"明細表") || Contains(field, u"第") || Contains(field, u"JIS")) return field;
  size_t g = InStr(field, u"号", p + 1);
  if (g == 0) return field;
  if (!Contains(field, u"単")) {
    field.insert(p, u"単");
    ++g;
  }
  size_t dash = InStr(field, u"-");
  if (dash > p && dash < g) field.erase(dash - 1, 1);
  return Compact(field);
}

}  // namespace

Text CleanFieldAsRead(Text field, const FieldRuleContext& context) {
  // A sheet reference that lost its "第" gets it back.
  if (field != u"明細単価番号" && !Contains(field, u"組立")) {
    if (Contains(field, u"明")) {
      if (!Contains(field, u"第") && Contains(field, u"号")) field.insert(InStr(field, u"明"), u"第");
    } else if (Contains(field, u"施")) {
      if (!Contains(field, u"第") && Contains(field, u"号")) field.replace(InStr(field, u"施") - 1, 1, u"明第");
    }
  }
  // A lone marker word the text tool leaves goes.
  if (field == u"dezi") Discard(field, context);
  // A short bracketed number is kept apart from a quantity.
  TextView trimmed = TrimView(field);
  if (StartsWith(trimmed, u"(")) {
    size_t p = InStr(field, u"("), q = InStr(field, u")");
    if (q < p + 5) field = TrimLeft(field) + u"_";
  }
  // A bracketed leader line.
  trimmed = TrimView(field);
  if ((StartsWith(trimmed, u"(") || StartsWith(trimmed, u"_(")) && EndsWith(trimmed, u")") &&
      Count(field, u'\u2010') == 6)
    Discard(field, context);
  // A row of full-width periods.
  if (Contains(field, u"．") && Contains(Compact(field), u"．．．．．．．．．．")) Discard(field, context);
  // Characters the text tool misreads.
  ReplaceAllIn(field, u"I事", u"工事");
  ReplaceAllIn(field, u"ｴ事", u"工事");
  ReplaceAllIn(field, u"諾雑費", u"諸雑費");
  ReplaceAllIn(field, u"話離費", u"諸雑費");
  ReplaceAllIn(field, u"妹一設世話後", u"一般世話役\u3000");
  // Water-works documents number their detail sheets after the main works.
  if (IsDocumentMode(context.document_mode, DocumentMode::kWaterWorks)) field = RenumberWaterWorks(std::move(field), context.water_works_offset);
  return field;
}

Text RewriteGridField(Text field, int k, int row, Grid& grid, const FieldRuleContext& context) {
  // A half-width tilde becomes the full-width wave dash.
  ReplaceAllIn(field, u"~", u"～");
  // A proprietary method's association name in the later fields goes.
  if (k >= 5) {
    while (true) {
      size_t p = InStr(field, u"ﾛｯｸﾎﾞﾙﾄ工");
      size_t q = p ? InStr(field, u"全国特定法面保護協会", p + 1) : 0;
      if (p == 0 || q == 0) break;
      size_t last = q + 10;  // the character after the association name
      if (last > field.size()) field.erase(p - 1);
      else field.erase(p - 1, last - p + 1);
    }
  }
  // A total that excludes items outside the total is a plain total.
  if (Contains(field, u"計(合計金額対象外を除く")) field = u"計";
  // The overhead-exclusion remark is written in the form the recognition expects.
  ReplaceAllIn(field, u"(現場管理費･共通仮設費対象外)", u"(現場管理費･共通_仮設費対象外");
  // Long names of reference values and machine types are shortened.
  ReplaceThenDropBlanks(field, u"第1次基準値", u"1次");
  ReplaceThenDropBlanks(field, u"第2基準値", u"2次");
  ReplaceThenDropBlanks(field, u"第2次基準値", u"2次");
  ReplaceThenDropBlanks(field, u"排出ｶﾞｽ対策型", u"排対型");
  // "?" stands for a character the text tool could not read.
  ReplaceAllIn(field, u"?", u" ");
  // A field of blanks only is empty.
  if (IsBlank(field)) field.clear();
  // Sheet references written with a branch number.
  if (k >= 2) {
    if (size_t p = InStr(field, u"第 1-")) field = u"明細表 第 " + Mid(field, p + 5);
    size_t p = InStr(field, u"単 1-");
    size_t q = InStr(field, u"号");
    if (p != 0 && q != 0 && NumberValue(Mid(field, p + 4)) > 0)
      field = u"明細表 第" + NumberPlus100(Mid(field, p + 4)) + Mid(field, q);
    if (size_t t = InStr(field, u"特 1-")) field = u"明細表 第 " + Mid(field, t + 5);
  }
  // The first field: sheet titles and summary names.
  if (k == 1) {
    if (row >= 2 && TrimRight(grid.GetText(row - 1, col::kFirstField)) == u"第" && Contains(field, u"号")) {
      grid.SetText(row - 1, col::kFirstField, Text());
      field = u"明細表 第" + field;
    }
    Text s = field;
    if (Contains(s, u"特殊単価表")) {
      if (size_t p = InStr(s, u"第 1-")) s = u"明細表 第 " + Mid(s, p + 5);
    }
    if (Contains(s, u"施工単価表")) {
      size_t p = InStr(s, u"第 1-");
      size_t q = InStr(s, u"号");
      if (p != 0 && q != 0 && NumberValue(Mid(s, p + 4)) > 0)
        s = u"明細表 第" + NumberPlus100(Mid(s, p + 4)) + Mid(s, q);
    }
    RewriteSheetTitle(field, s);
    if (field == u"工種" || field == u"下水道課" || field == u"種別:形状:備考:") field.clear();
    if (StartsWith(field, u"作業の種類=")) field.clear();
    if (field == u"直接工事費" || field == u"純工事費" || field == u"工事原価") field += u"計";
  }
  // A per-day remark ends the field.
  if (size_t p = InStr(field, u"(1日当り)")) field.erase(p - 1);
  // A sheet title "第…表" is marked as a detail sheet title.
  const TextView trimmed = TrimView(field);
  if (StartsWith(trimmed, u"第") && (EndsWith(trimmed, u"表") || Contains(trimmed, u"表市場単価を適用")))
    field = u"明細表" + field;
  // Sheet codes written with a letter.
  field = RewriteSheetCode(std::move(field));
  // Final decision: the ignore list and page furniture, judged on the
  // text without blanks (the field itself when it holds none).
  Text compacted;
  TextView t = field;
  if (field.find_first_of(u" \u3000") != Text::npos) {
    compacted = RemoveSpaces(field);
    t = compacted;
  }
  int field_count = static_cast<int>(grid.GetInt(row, col::kFieldCount));
  if (context.ignore_list) {
    for (const Text& entry : *context.ignore_list)
      if (!entry.empty() && Contains(t, entry)) return Text();
  }
  if (field_count == 1) {
    if (StartsWith(t, u"M") && t.size() == 5) return Text();
    if (EndsWith(t, u"頁")) return Text();
    if (Contains(t, u"..") && t.size() < 15) return Text();
  }
  if (StartsWith(t, u"(2")) return Text();
  if (StartsWith(t, u"(")) return field + u"_";
  return field;
}

}  // namespace dz
