// The work on one row in each state of the pass: the document head, the
// breakdown sheet, the cost summary, the contract cost, the start of a sheet and
// the lines of a sheet. Each handler decides by literal tests which classifier
// runs, when the pending item is complete and when the state moves on; the
// texts it tests stand in the tables below.
#include <algorithm>
#include <initializer_list>
#include <span>
#include <vector>

#include "recognition/recognizer.h"
#include "text/numbers.h"

namespace dz {

namespace {

// Page furniture: the lines of a page's head and foot that every page repeats
// (the programme's name, the project's name, the office's code line, the
// running title of the sheets). Tested on a line without its blanks.
constexpr TextView kPageFurnitureLines[] = {u"事業名"};
constexpr TextView kPageFurnitureStarts[] = {u"SKS", u"工事明"};
constexpr TextView kPageFurnitureParts[] = {u"工事名"};

// Lines that open the breakdown when they stand alone on their row
// (HandleHeadRow); besides them "直接工事費…)", and "新営直接工事費(共通費対象)"
// once a column header was read.
constexpr TextView kBreakdownOpeners[] = {
    u"機器費",       u"機器価格",       u"補償工事費",         u"補償工事", u"市単独工事",
    u"整備促進工事", u"附帯工事費",     u"本工事費内訳書",     u"補助工事", u"本工事費内訳書工種:",
    u"本工事費",
};
constexpr TextView kDirectCostOpen = u"直接工事費";
constexpr TextView kNewBuildDirectCost = u"新営直接工事費(共通費対象)";

// Titles and totals of the breakdown sheet that are no item (HandleBreakdownRow);
// "直接工事費計" is read as the direct cost total instead.
constexpr TextView kBreakdownTitles[] = {u"工事費内訳表", u"本工事費内訳書", u"合計"};
constexpr TextView kBreakdownTitleStarts[] = {u"工事明", u"工事費明細書(", u"直接工事費"};
constexpr TextView kBreakdownSheetTitle = u"工事費内訳表";  // with the page number below it
constexpr TextView kDirectCostTotalLine = u"直接工事費計";
constexpr TextView kGrandTotal = u"合計";
// Lines that start the sheets from the breakdown.
constexpr TextView kSheetsStart = u"A(";
constexpr TextView kConstruction = u"施工";
// An item of this name ends with its quantity.
constexpr TextView kConstructionLength = u"施工延長";

// Lines of the cost summary that are passed over (HandleSummaryRow).
constexpr TextView kSummaryPassedOverLines[] = {u"共通仮設費", u"本工事費内訳書", u"工事価格計", u"合計"};
constexpr TextView kSummaryPassedOverStarts[] = {u"A(", u"工種区分名称", u"工種区分"};
constexpr TextView kCommonTemporaryOpen = u"共通仮設費(";  // compared half-width, on six characters
constexpr TextView kLeaderDot = u"･";

// The contract cost's own line (HandleDirectCostRow) and the name it is written with.
constexpr TextView kContractCostLines[] = {u"請負工事費", u"本工事費", u"工事価格"};
constexpr TextView kContractCostName = u"請負工事費";

// Nothing of the general conditions is recognised (HandleSheetStartRow).
constexpr TextView kGeneralConditions = u"共通仕様書";

// Lines of a sheet that close the pending item before them (HandleSheetLineRow):
// labour, adjustments, and the names of labour and fuel items.
constexpr TextView kClosingStart = u"施工";
constexpr TextView kClosingStartExcept = u"施工規模";
constexpr TextView kAdjustmentAmount = u"補正による加算額";
constexpr TextView kMarketPriceFactor = u"市場単価×最終補正係数(%)";
constexpr TextView kClosingNames[] = {u"普通作業員", u"通業員", u"特殊作業員", u"特業員", u"山林砂防工", u"とび工",
                                      u"ガソリン"};
constexpr TextView kClosingNamePart = u"土木一般世話";
// Per-quantity lines ("100m当り", kPer) of a sheet, not "当りの".
constexpr TextView kPerOf = u"当りの";
// Totals of a sheet: they close it; a subtotal is written as a line of its own.
constexpr TextView kSheetTotalStart = u"合計";
constexpr TextView kSheetTotals[] = {u"計", u"計(合計金額対象外は除く)"};
constexpr TextView kSubtotalStart = u"小計";
constexpr TextView kSheetTotalName = u"計";

bool IsBlankText(TextView text) { return TrimView(text).empty(); }

// A text field 1 that is nothing but a whole number (a page or item number);
// a field that begins with two blanks is an indented line and counts as text.
bool IsBareNumber(const Text& field) {
  const TextView t = TrimView(field);
  if (t.empty() || StartsWith(field, u"  ")) return false;
  return t == FormatWhole(NumberValue(t));
}

// The character at position `pos` is ")".
bool HasParenAt(TextView text, size_t pos) { return pos < text.size() && text[pos] == u')'; }

// The cell of another row at a column position of the current sheet.
Text CellAt(const Grid& grid, int row, int position) {
  if (position < 1 || position > col::kMaxTextFields) return Text();
  return grid.GetText(row, col::Field(position));
}

void SetFlag(std::vector<int>& flags, int row, int value) {
  if (row < 1) return;
  if (flags.size() <= static_cast<size_t>(row)) flags.resize(static_cast<size_t>(row) + 1, 0);
  flags[static_cast<size_t>(row)] = value;
}

}  // namespace

bool IsPageFurniture(TextView compact) {
  return IsOneOf(compact, kPageFurnitureLines) || StartsWithAny(compact, kPageFurnitureStarts) ||
         std::any_of(std::begin(kPageFurnitureParts), std::end(kPageFurnitureParts),
                     [compact](TextView part) { return Contains(compact, part); });
}

RowDecision Recognizer::HandleHeadRow(int i) {
  RowDecision decision = ReadProjectName(i, s_.state);
  decision.Then(ReadLocation(i + decision.move, StageAfter(decision)));
  i += decision.move;  // a name or location on the next line was read
  decision.Then(ReadColumnHeaderLine(i, StageAfter(decision)));

  const Text c = CompactText();
  const bool opens_breakdown = (EndsWith(c, u")") && StartsWith(c, kDirectCostOpen)) ||
                               (c == kNewBuildDirectCost && !s_.header_line_text.empty()) ||
                               IsOneOf(c, kBreakdownOpeners);
  if (!opens_breakdown || !RestIsBlank()) return decision;

  MarkRow(i);
  s_.pending.name = Trim(s_.fields[1]);
  decision.next = ReadingStage::kBreakdown;
  s_.current_row = i;
  CommitPendingRow(i, ReadingStage::kBreakdown);
  if (s_.reread_count >= 1) {
    // The part read a second time is the separately accounted works.
    s_.separate_works_mode = 1;
    s_.separate_works_seen = true;
    SetFlag(s_.separate_flags, i, 1);
  }
  return decision;
}

RowDecision Recognizer::HandleBreakdownRow(int i) {
  PendingRecord& p = s_.pending;
  const Text* f = s_.fields.data();
  auto is_header_line = [&] { return !s_.header_line_text.empty() && f[1] == s_.header_line_text; };

  if (IsBareNumber(f[1])) return {};

  Text c = CompactText();
  RowDecision decision;
  // The page number below the sheet title is read with it.
  const bool page_number = c == kBreakdownSheetTitle && NumberValue(grid_.GetText(i + 1, col::Field(1))) > 0;
  if (page_number) {
    decision.move = 1;
    ++i;
  }
  if (is_header_line() && !p.name.empty()) CommitAt(i, i);

  decision.Then(ReadColumnHeaderLine(i, s_.state));
  if (page_number || s_.skip == 1) {
    s_.skip = 0;
    return decision;
  }

  c = CompactText();
  const bool non_item = c != kDirectCostTotalLine && (IsOneOf(c, kBreakdownTitles) || is_header_line() ||
                                                      StartsWithAny(c, kBreakdownTitleStarts) || IsPageFurniture(c));
  if (!non_item) return decision.Then(ReadBreakdownItem(i, c));
  if (!p.name.empty() && !p.quantity.empty()) {
    // The open item ends above a line that is less indented than its name.
    const bool total = c == kGrandTotal;
    const int pending_indent = total ? 0 : p.indent;
    const int row_indent = total ? 1 : CountLeadingSpaces(f[1]);
    if (pending_indent < row_indent) {
      p.TrimTexts();
      CommitAt(i - 1, i);
    }
  }
  return decision;
}

RowDecision Recognizer::ReadBreakdownItem(int i, const Text& c) {
  PendingRecord& p = s_.pending;
  const Text* f = s_.fields.data();
  const ColumnPositions& columns = s_.columns;
  if (!p.unit.empty() && !FieldAt(columns.unit).empty()) Flush(i);
  if (!p.detail_number.empty() && Contains(FieldAt(columns.remarks), kSheetReferenceMark)) Flush(i);
  if (!p.quantity.empty() && !FieldAt(columns.quantity).empty()) Flush(i);

  RowDecision decision = ReadDirectCostTotal(i);
  if (StartsWith(c, kSheetsStart) || Trim(f[1]) == kConstruction) {
    decision.next = ReadingStage::kSheetExpected;
    ResetColumnIndexes();
    s_.skip = 0;
    decision.consumed = true;
    s_.columns.name = 1;
  }
  if (decision.consumed) return decision;
  decision = ReadLeaderLevel(i);
  if (decision.consumed) return decision;

  if (!IsBlankText(f[1]) && !p.name.empty() && !p.quantity.empty()) {
    p.TrimTexts();
    Flush(i);
  }
  if (Contains(Trim(f[1]), kConstructionLength) && !p.name.empty()) Flush(i);

  ReadItemFields();
  bool committed = false;
  if (s_.code == kCommitNowCode) {
    CommitAt(i, i);
    committed = true;
  }
  if (Contains(p.name, kConstructionLength) && !p.quantity.empty()) {
    CommitAt(i, i);
    committed = true;
  }
  if (ReadLumpSumHeading(i) || committed) return decision;

  // A line with nothing but remarks belongs to the item above it.
  if (!IsBlankText(FieldAt(columns.remarks)) && IsBlankText(f[1]) && !p.name.empty() && !p.quantity.empty()) {
    auto remarks_continue = [&](int row) {
      return IsBlankText(CellAt(grid_, row, columns.name)) && !IsBlankText(CellAt(grid_, row, columns.remarks));
    };
    if (!remarks_continue(i + 1) && remarks_continue(i + 2)) {
      p.TrimTexts();
      CommitAt(i, i);
    }
  }

  if (!p.name.empty() && !p.quantity.empty() && !p.unit.empty() && !p.detail_number.empty()) CommitAt(i, i);

  if (EndsWith(c, u")") && StartsWith(c, kDirectCostOpen) && RestIsBlank()) {
    grid_.SetText(i, col::kName, f[1]);
    MarkRow(i);
  }
  return decision;
}

bool Recognizer::ReadLumpSumHeading(int i) {
  // A lump-sum line is a heading unless its remarks go on below it.
  PendingRecord& p = s_.pending;
  if (p.name.empty() || p.quantity != u"1" || p.unit != kLumpSumUnit || !p.detail_number.empty()) return false;
  const bool next_has_text = !IsBlankText(grid_.GetText(i + 1, col::Field(1)));
  if (!next_has_text && !IsBlankText(CellAt(grid_, i + 1, s_.columns.remarks))) return false;
  p.name = TrimRight(p.name);
  if (!s_.code.empty()) {
    p.row_kind = s_.code;
  } else {
    const Text& above = grid_.GetText(i - 1, col::kKind);
    if (IsHeadingKind(above)) p.row_kind = above;
  }
  s_.current_row = i;
  AssignIndentLevel();
  CommitAt(i, i);
  return true;
}

RowDecision Recognizer::HandleSummaryRow(int i) {
  PendingRecord& p = s_.pending;
  const Text* f = s_.fields.data();
  static const Text kCommonTemporaryOpenNarrow = ToNarrow(kCommonTemporaryOpen);
  const Text c = CompactText();
  const bool passed_over = ToNarrow(TextView(c).substr(0, 6)) == kCommonTemporaryOpenNarrow ||
                           StartsWith(f[1], kLeaderDot) ||
                           (!s_.header_line_text.empty() && f[1] == s_.header_line_text) ||
                           IsOneOf(c, kSummaryPassedOverLines) || StartsWithAny(c, kSummaryPassedOverStarts) ||
                           IsPageFurniture(c) || IsBareNumber(f[1]);
  if (passed_over) return {};

  if (!IsBlankText(f[1]) && !p.name.empty() && !p.quantity.empty()) {
    p.TrimTexts();
    Flush(i);
  }

  ReadItemFields();
  if (!p.name.empty() && !p.quantity.empty()) {
    if (!p.detail_number.empty()) {
      p.TrimTexts();
      s_.current_row = i - 1;
      CommitPendingRow(i);
    }
    if (!IsBlankText(FieldAt(s_.columns.remarks)) && IsBlankText(f[1])) {
      p.TrimTexts();
      CommitPendingRow(i);
    }
    return {};
  }
  if (p.quantity.empty() && p.unit.empty() && !p.detail_number.empty()) {
    // The next line completes the item.
    ReadRowFields(i + 1);
    ReadItemFields();
    CommitPendingRow(i + 1);
    return {.next = {}, .move = 1};
  }
  return {};
}

RowDecision Recognizer::HandleDirectCostRow(int i) {
  RowDecision decision;
  if (IsOneOf(Compact(s_.fields[1]), kContractCostLines)) {
    MarkRow(i);
    // Whatever a sheet-title reader left pending before the cost summary does
    // not belong on the contract-cost row.
    ClearPendingRecord();
    s_.pending.row_kind = RowKindText(RowKind::kContractCost);
    s_.pending.name = kContractCostName;
    CommitAt(i, i);
    decision.next = ReadingStage::kSheetExpected;
    ResetColumnIndexes();
    s_.columns.name = 1;
    s_.skip = 0;
    if (s_.reread_count == 0) {
      s_.reread_count = 1;
      s_.restart_row = i + 1;
    }
  }
  SetFlag(s_.separate_flags, i, 0);
  s_.separate_works_mode = 0;
  return decision;
}

RowDecision Recognizer::HandleSheetStartRow(int i) {
  PendingRecord& p = s_.pending;
  const Text* f = s_.fields.data();
  SetFlag(s_.separate_flags, i, 0);
  s_.separate_works_mode = 0;

  if (Contains(f[1], kGeneralConditions)) {
    // Nothing of the general conditions (共通仕様書) is recognised.
    MarkRow(i);
    return {.next = ReadingStage::kGeneralConditions};
  }

  Text compact_storage;
  const TextView c = CompactTextView(compact_storage);
  const bool repeated_header = !s_.header_line_text.empty() && f[1] == s_.header_line_text && s_.columns.name > 1;
  if (repeated_header || IsPageFurniture(c)) return {};

  RowDecision decision = ReadColumnHeaderLine(i, s_.state);
  if (s_.lettered) {
    decision.Then(ReadUnitPriceSheetHeading(i, StageAfter(decision)));
  } else {
    decision.Then(ReadDetailSheetLine(i, StageAfter(decision)));
  }
  i += decision.move;  // a unit-price heading's lines were read

  if (!s_.header_line_text.empty() && NumberValue(p.quantity) != 0 && s_.columns.name == 1 && !p.row_kind.empty() &&
      !p.quantity.empty()) {
    MarkRow(i);
    s_.current_row = i;
    CommitPendingRow(i, StageAfter(decision));
    decision.next = ReadingStage::kSheetLines;
  }
  if (s_.columns.name > 1) {
    const Text& name_field = FieldAt(s_.columns.name);
    if (HasParenAt(name_field, 2) || HasParenAt(name_field, 1)) {
      decision.next = ReadingStage::kSheetLines;
      MarkRow(i);
    }
  }
  return decision;
}

RowDecision Recognizer::HandleSheetLineRow(int i) {
  PendingRecord& p = s_.pending;
  const Text* f = s_.fields.data();
  SetFlag(s_.separate_flags, i, 0);
  s_.separate_works_mode = 0;

  // Every line of every sheet comes here: its texts are looked at as views,
  // without copies, where the rules allow.
  Text compact_storage;
  if (CompactView(f[1], compact_storage) == kDirectCostTotalLine) return {};
  if (Contains(f[1], kPer) && !Contains(f[1], kPerOf)) return {};

  // Committing and the sundry rate leave text field 1 as it is: one compact
  // text serves the whole row.
  const TextView c = CompactTextView(compact_storage);
  {
    // Labour and adjustment lines close the pending item.
    const TextView n = TrimView(FieldAt(s_.columns.name));
    const bool closes = (StartsWith(c, kClosingStart) && !Contains(c, kClosingStartExcept)) ||
                        c == kAdjustmentAmount || TrimView(f[1]) == kMarketPriceFactor || IsOneOf(n, kClosingNames) ||
                        Contains(n, kClosingNamePart);
    if (closes && !p.name.empty()) Flush(i);
  }

  if (ReadSundryRate(i).consumed) return {};

  const Text& name_field = FieldAt(s_.columns.name);
  if ((!s_.header_line_text.empty() && f[1] == s_.header_line_text) || StartsWith(c, kSheetsStart) ||
      HasParenAt(name_field, 2) || HasParenAt(name_field, 1) || IsPageFurniture(c)) {
    s_.line_count = 0;
    return {};
  }

  Text name_storage;
  const TextView m = CompactView(name_field, name_storage);
  if (!StartsWith(m, kSheetTotalStart) && !IsOneOf(m, kSheetTotals)) {
    if (StartsWith(m, kSubtotalStart)) {
      CommitAt(i, i);
    } else {
      if (s_.lettered) {
        AccumulateLetteredDetailRow(i);
      } else {
        AccumulateDetailRow(i);
      }
      if (s_.code == kCommitNowCode) CommitPendingRow(i);
    }
    return {};
  }

  // A sheet total closes the sheet; the next sheet's title is expected.
  if (!p.name.empty()) Flush(i);
  if (s_.skip == 0) {
    MarkNameCell(i);
    p.row_kind = RowKindText(RowKind::kSheetTotal);
    p.name = kSheetTotalName;
    CommitAt(i, i);
  }
  s_.skip = 0;
  if (s_.columns.name == 1) s_.header_line_text.clear();
  return {.next = ReadingStage::kSheetExpected};
}

}  // namespace dz
