#include "loading/field_rules.h"

#include <algorithm>
#include <array>
#include <span>
#include <utility>

#include "text/numbers.h"

namespace dz {

namespace {

// A text the rules look for and the text it becomes.
using Replacement = std::pair<TextView, TextView>;

// Characters the text tool misreads, put right as each field is read.
constexpr std::array<Replacement, 5> kMisreadCharacters{{
    {u"I事", u"工事"},
    {u"ｴ事", u"工事"},
    {u"諾雑費", u"諸雑費"},
    {u"話離費", u"諸雑費"},
    {u"妹一設世話後", u"一般世話役\u3000"},
}};

// Long names of reference values and machine types and their short forms;
// the half-width blanks are dropped after each one is replaced.
constexpr std::array<Replacement, 4> kShortNames{{
    {u"第1次基準値", u"1次"},
    {u"第2基準値", u"2次"},
    {u"第2次基準値", u"2次"},
    {u"排出ｶﾞｽ対策型", u"排対型"},
}};

constexpr Replacement kHalfWidthTilde{u"~", u"～"};
// The overhead-exclusion remark in the form the recognition expects.
constexpr Replacement kOverheadExclusionRemark{u"(現場管理費･共通仮設費対象外)", u"(現場管理費･共通_仮設費対象外"};
// The text tool writes "?" for a character it could not read.
constexpr Replacement kUnreadCharacter{u"?", u" "};

// A lone word the text tool leaves in the text.
constexpr TextView kToolMarkerWord = u"dezi";
// Ten full-width periods: a leader row.
constexpr TextView kPeriodLeader = u"．．．．．．．．．．";
// A proprietary method and the association named after it, from the fifth field on.
constexpr TextView kMethodName = u"ﾛｯｸﾎﾞﾙﾄ工";
constexpr TextView kAssociationName = u"全国特定法面保護協会";
constexpr int kFirstFieldWithAssociation = 5;
// A total that excludes items outside the total is a plain total.
constexpr TextView kPartialTotal = u"計(合計金額対象外を除く";
constexpr TextView kPlainTotal = u"計";
constexpr TextView kPerDayRemark = u"(1日当り)";

// Sheet references written with a branch number.
constexpr TextView kBranchedDetailReference = u"第 1-";
constexpr TextView kBranchedUnitPriceReference = u"単 1-";
constexpr TextView kBranchedSpecialReference = u"特 1-";
// A unit-price sheet n is the detail sheet n + 100.
constexpr double kUnitPriceSheetOffset = 100;

// First-field texts that are headings of the printed form, not content.
constexpr std::array<TextView, 3> kFormHeadings{u"工種", u"下水道課", u"種別:形状:備考:"};
constexpr TextView kWorkKindLabel = u"作業の種類=";
// Cost summaries that are totals: "計" is added.
constexpr std::array<TextView, 3> kCostSummaries{u"直接工事費", u"純工事費", u"工事原価"};
// A "第" ... "号" pair without "明細表" is a sheet title when the number is this short.
constexpr size_t kMostTitleNumberLength = 10;

// Letters that begin a sheet code such as "S-2号", looked for in this order.
constexpr std::array<TextView, 4> kSheetCodeLetters{u"S", u"B", u"T", u"C"};

// Page furniture of a row with one field: a page mark "M0012", "3頁", a leader "..".
constexpr TextView kPageMarkLetter = u"M";
constexpr size_t kPageMarkLength = 5;
constexpr TextView kPageSuffix = u"頁";
constexpr TextView kDotLeader = u"..";
constexpr size_t kMostDotLeaderLength = 14;
// A bracketed number from 2 on begins a list, not a quantity.
constexpr TextView kBracketedListNumber = u"(2";

void Apply(Text& field, const Replacement& replacement) { ReplaceAllIn(field, replacement.first, replacement.second); }

size_t Count(TextView text, char16_t c) { return static_cast<size_t>(std::count(text.begin(), text.end(), c)); }

void Discard(Text& field, const FieldRuleContext& context) {
  if (context.ignored_strings) *context.ignored_strings += field + u"\n\r";
  if (context.ignored_count) ++*context.ignored_count;
  field.clear();
}

// ---- The rules for a field as its line is read ----

// A sheet reference that lost its "第" ("明12号", "施12号") gets it back.
void RestoreSheetReferenceMarker(Text& field) {
  if (field == u"明細単価番号" || Contains(field, u"組立")) return;
  if (Contains(field, u"第") || !Contains(field, u"号")) return;
  if (const size_t mei = field.find(u'明'); mei != kNotFound) {
    field.insert(mei + 1, u"第");
  } else if (const size_t se = field.find(u'施'); se != kNotFound) {
    field.replace(se, 1, u"明第");
  }
}

// A short bracketed number ("(1)") is kept apart from a quantity by a "_".
void MarkShortBracketedNumber(Text& field) {
  if (!StartsWith(TrimView(field), u"(")) return;
  const size_t open = field.find(u'('), close = field.find(u')');
  if (close != kNotFound && close >= open + 5) return;
  field.erase(0, field.find_first_not_of(u' '));
  field += u'_';
}

// A bracketed leader line: "(" or "_(" ... ")" with six U+2010 dashes.
bool IsBracketedLeader(TextView field) {
  const TextView trimmed = TrimView(field);
  return (StartsWith(trimmed, u"(") || StartsWith(trimmed, u"_(")) && EndsWith(trimmed, u")") &&
         Count(field, u'\u2010') == 6;
}

// A row of full-width periods (blanks between them do not count).
bool IsPeriodLeader(TextView field) { return Contains(field, u"．") && Contains(Compact(field), kPeriodLeader); }

// Water works: "第" + n + "号明細表" for n = 1..99 gets the water-works offset.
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

// ---- The cleaning rules for a cell of the grid ----

// The association's name goes, from the method's name to the character after
// the association's name (its closing bracket).
void DropAssociationName(Text& field) {
  while (true) {
    const size_t method = field.find(kMethodName);
    if (method == kNotFound) return;
    const size_t association = field.find(kAssociationName, method + 1);
    if (association == kNotFound) return;
    const size_t end = std::min(association + kAssociationName.size() + 1, field.size());
    field.erase(method, end - method);
  }
}

void ShortenLongNames(Text& field) {
  for (const Replacement& r : kShortNames) {
    Apply(field, r);
    RemoveHalfBlanksIn(field);
  }
}

// "…第 1-n号" keeps what follows the branch number's first digit, after
// "明細表 第 ".
void DropBranchPrefix(Text& field, TextView marker) {
  const size_t p = field.find(marker);
  if (p != kNotFound) field = u"明細表 第 " + Text(From(field, p + marker.size() + 1));
}

// "…単 1-n号…" becomes "明細表 第" + (n + 100) + the text from the first "号".
void RewriteUnitPriceReference(Text& field, TextView marker) {
  const size_t p = field.find(marker), number_end = field.find(u'号');
  if (p == kNotFound || number_end == kNotFound) return;
  const TextView number = From(field, p + marker.size());
  if (NumberValue(number) <= 0) return;
  field = u"明細表 第" + PlainDecimal(NumberValue(number) + kUnitPriceSheetOffset) + Text(From(field, number_end));
}

void RewriteBranchedReferences(Text& field) {
  DropBranchPrefix(field, kBranchedDetailReference);
  RewriteUnitPriceReference(field, kBranchedUnitPriceReference);
  DropBranchPrefix(field, kBranchedSpecialReference);
}

// A lone "第" in the first field of the row above belongs to this row's title.
void JoinLoneDaiAbove(Text& field, int row, Grid& grid) {
  if (row < 2 || TrimRightView(grid.GetTextView(row - 1, col::kFirstField)) != u"第" || !Contains(field, u"号")) return;
  grid.SetText(row - 1, col::kFirstField, Text());
  field = u"明細表 第" + field;
}

// A sheet title of the first field (`s`: the field with its special and
// construction unit-price references rewritten) is made to begin with "明細表".
void RewriteSheetTitle(Text& field, Text s) {
  constexpr TextView kTitle = u"明細表";
  if (Contains(s, u"組立")) return;
  size_t title = s.find(kTitle);
  if (title == kNotFound) {
    const size_t dai = s.find(u'第');
    const size_t go = dai == kNotFound ? kNotFound : s.find(u'号', dai + 1);
    if (go != kNotFound && go - dai < kMostTitleNumberLength) field = u"明細表 " + s.substr(dai);
    return;
  }
  // The "第" after the title and the first "号" after it.
  size_t dai, go;
  auto find_number_after_title = [&] {
    title = s.find(kTitle);
    dai = s.find(u'第', title + kTitle.size());
    go = dai == kNotFound ? kNotFound : s.find(u'号', dai + 1);
  };
  find_number_after_title();
  if (dai == kNotFound) {
    // The number stands before the title: "明細表" + the text through that
    // number's "号" + the text after the title except its last character.
    const size_t first_dai = s.find(u'第');
    const size_t first_go = first_dai == kNotFound ? kNotFound : s.find(u'号', first_dai + 1);
    const size_t after = title + kTitle.size();
    if (first_go != kNotFound && s.size() > after)
      s = u"明細表" + s.substr(0, first_go + 1) + s.substr(after, s.size() - after - 1);
    find_number_after_title();
  }
  if (dai != kNotFound && go != kNotFound) field = s.substr(title);
}

void RewriteFirstField(Text& field, int row, Grid& grid) {
  JoinLoneDaiAbove(field, row, grid);
  Text s = field;
  if (Contains(s, u"特殊単価表")) DropBranchPrefix(s, kBranchedDetailReference);
  if (Contains(s, u"施工単価表")) RewriteUnitPriceReference(s, kBranchedDetailReference);
  RewriteSheetTitle(field, std::move(s));
  if (IsOneOf(field, kFormHeadings) || StartsWith(field, kWorkKindLabel)) field.clear();
  if (IsOneOf(field, kCostSummaries)) field += kPlainTotal;
}

// A per-day remark ends the field.
void CutPerDayRemark(Text& field) {
  if (const size_t p = field.find(kPerDayRemark); p != kNotFound) field.erase(p);
}

// A sheet title "第…表" is marked as a detail sheet title.
void MarkDetailSheetTitle(Text& field) {
  const TextView trimmed = TrimView(field);
  if (StartsWith(trimmed, u"第") && (EndsWith(trimmed, u"表") || Contains(trimmed, u"表市場単価を適用")))
    field = u"明細表" + field;
}

// Sheet codes written with a letter ("S-2号", "B1号") become "S単2号"; an
// "SP…号表" reference is cut out of its field.
Text RewriteSheetCode(Text field) {
  if (const size_t sp = field.find(u"SP"); sp != kNotFound) {
    const size_t go = field.find(u'号');
    if (field.find(u"号表", sp + 1) != kNotFound && go != kNotFound && go > sp) field = field.substr(sp, go - sp + 2);
    return field;
  }
  size_t letter = kNotFound;
  for (TextView l : kSheetCodeLetters)
    if ((letter = field.find(l)) != kNotFound) break;
  if (letter == kNotFound || Contains(field, u"明細表") || Contains(field, u"第") || Contains(field, u"JIS")) return field;
  size_t go = field.find(u'号', letter + 1);
  if (go == kNotFound) return field;
  if (!Contains(field, u"単")) {
    field.insert(letter + 1, u"単");
    ++go;
  }
  const size_t dash = field.find(u'-');
  if (dash != kNotFound && dash > letter && dash < go) field.erase(dash, 1);
  return Compact(field);
}

// The final decision's test on the text without blanks `t`: texts of the
// ignore list, page furniture of a row with one field and a bracketed list
// number go.
bool DroppedAtLast(TextView t, int row, const Grid& grid, const FieldRuleContext& context) {
  if (context.ignore_list && context.ignore_list->FoundIn(t)) return true;
  const bool furniture = (StartsWith(t, kPageMarkLetter) && t.size() == kPageMarkLength) || EndsWith(t, kPageSuffix) ||
                         (Contains(t, kDotLeader) && t.size() <= kMostDotLeaderLength);
  if (furniture && grid.GetInt(row, col::kFieldCount) == 1) return true;
  return StartsWith(t, kBracketedListNumber);
}

// The final decision, on the text without blanks (the field itself when it
// holds none): what DroppedAtLast names goes, a bracketed text gets "_".
Text DropIgnoredAndPageFurniture(Text field, int row, const Grid& grid, const FieldRuleContext& context) {
  Text compacted;
  TextView t = field;
  if (field.find_first_of(u" \u3000") != Text::npos) {
    compacted = RemoveSpaces(field);
    t = compacted;
  }
  if (DroppedAtLast(t, row, grid, context)) return Text();
  if (StartsWith(t, u"(")) return field + u"_";
  return field;
}

}  // namespace

namespace {
Text FirstCharacters(const std::vector<Text>& entries) {
  Text firsts;
  for (const Text& entry : entries)
    if (!entry.empty()) firsts += entry[0];
  return firsts;
}
}  // namespace

IgnoreList::IgnoreList(std::vector<Text> entries) : starts_(FirstCharacters(entries)) {
  for (Text& entry : entries)
    if (!entry.empty()) entries_by_start_[entry[0]].push_back(std::move(entry));
}

bool IgnoreList::FoundIn(TextView text) const {
  for (size_t i = 0; i < text.size(); ++i) {
    if (!starts_.Has(text[i])) continue;
    for (const Text& entry : entries_by_start_.at(text[i]))
      if (StartsWith(text.substr(i), entry)) return true;
  }
  return false;
}

namespace {
// Every rule of the reading looks for one of these characters: a field
// without any of them passes the rules as it is.
const CharacterSet& ReadingRuleCharacters() {
  static const CharacterSet characters = [] {
    // Sheet references and water-works titles ("号"), the tool's marker word,
    // bracketed numbers and leaders, period leaders, then the misread texts.
    Text chars = Text(u"号") + kToolMarkerWord[0] + u"(．";
    for (const Replacement& r : kMisreadCharacters) chars += r.first[0];
    return CharacterSet(chars);
  }();
  return characters;
}
}  // namespace

Text CleanFieldAsRead(Text field, const FieldRuleContext& context) {
  if (IsFigure(field) || !ReadingRuleCharacters().AnyIn(field)) return field;
  RestoreSheetReferenceMarker(field);
  if (field == kToolMarkerWord) Discard(field, context);
  MarkShortBracketedNumber(field);
  if (IsBracketedLeader(field) || IsPeriodLeader(field)) Discard(field, context);
  for (const Replacement& r : kMisreadCharacters) Apply(field, r);
  if (context.document_mode == DocumentMode::kWaterWorks)
    field = RenumberWaterWorks(std::move(field), context.water_works_offset);
  return field;
}

bool IsFigure(TextView field) {
  // By table: every field of every line is tested, most of them twice.
  static constexpr std::array<bool, 128> kIsFigureCharacter = [] {
    std::array<bool, 128> table{};
    for (char16_t c : kFigureCharacters) table[c] = true;
    return table;
  }();
  return std::all_of(field.begin(), field.end(), [](char16_t c) { return c < 128 && kIsFigureCharacter[c]; });
}

bool CleanGridCell(TextView cell, int k, int row, Grid& grid, const FieldRuleContext& context, Text& cleaned) {
  const TextView trimmed = TrimView(cell);
  if (IsFigure(trimmed)) {
    // Narrow already; of the rules only the final decision can take it.
    if (!trimmed.empty() && DroppedAtLast(trimmed, row, grid, context)) {
      cleaned.clear();
      return true;
    }
    if (trimmed.size() == cell.size()) return false;
    cleaned.assign(trimmed);
    return true;
  }
  cleaned = ToNarrow(trimmed);
  cleaned = RewriteGridField(std::move(cleaned), k, row, grid, context);
  return cleaned != cell;
}

namespace {
// Every rule of the cleaning before the final decision looks for one of these
// characters: a field without any of them goes straight to the final decision.
const CharacterSet& CleaningRuleCharacters() {
  static const CharacterSet characters = [] {
    // Blanks; "号", "明", "第" of sheet references and titles; "特" and "施"
    // of the special and construction unit-price sheets.
    Text chars = u" \u3000号明第特施";
    for (const Replacement* r : {&kHalfWidthTilde, &kOverheadExclusionRemark, &kUnreadCharacter}) chars += r->first[0];
    for (const Replacement& r : kShortNames) chars += r.first[0];
    for (TextView t : {kMethodName, kPartialTotal, kPerDayRemark, kBranchedDetailReference, kBranchedUnitPriceReference,
                       kBranchedSpecialReference, kWorkKindLabel})
      chars += t[0];
    for (TextView t : kFormHeadings) chars += t[0];
    for (TextView t : kCostSummaries) chars += t[0];
    for (TextView t : kSheetCodeLetters) chars += t[0];
    return CharacterSet(chars);
  }();
  return characters;
}
}  // namespace

Text RewriteGridField(Text field, int k, int row, Grid& grid, const FieldRuleContext& context) {
  if (IsFigure(field) || !CleaningRuleCharacters().AnyIn(field))
    return DropIgnoredAndPageFurniture(std::move(field), row, grid, context);
  Apply(field, kHalfWidthTilde);
  if (k >= kFirstFieldWithAssociation) DropAssociationName(field);
  if (Contains(field, kPartialTotal)) field = kPlainTotal;
  Apply(field, kOverheadExclusionRemark);
  ShortenLongNames(field);
  Apply(field, kUnreadCharacter);
  if (IsBlank(field)) field.clear();
  if (k >= 2) RewriteBranchedReferences(field);
  if (k == 1) RewriteFirstField(field, row, grid);
  CutPerDayRemark(field);
  MarkDetailSheetTitle(field);
  field = RewriteSheetCode(std::move(field));
  return DropIgnoredAndPageFurniture(std::move(field), row, grid, context);
}

}  // namespace dz
