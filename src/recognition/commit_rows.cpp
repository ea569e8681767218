// Writing the pending record into the grid, the column header line of a sheet,
// the mode column, the splitting of long names and the unit spellings.
#include <algorithm>
#include <utility>

#include "recognition/recognizer.h"
#include "recognition/split_number_repair.h"
#include "text/cp932.h"
#include "text/numbers.h"

namespace dz {

namespace {

constexpr TextView kDiameter = u"φ";

// The headers of a sheet's column header line (ReadColumnHeaderLine): the name
// is any header that holds "名称", the remarks the first of these.
constexpr TextView kNameHeaderPart = u"名称";
constexpr TextView kKikakuHeader = u"規格";
constexpr TextView kQuantityHeader = u"数量";
constexpr TextView kUnitHeader = u"単位";
constexpr TextView kRemarksHeaders[] = {u"摘要", u"備考", u"明細単価番号"};
// Text field 1 of the header line in the unit-price-number layout.
constexpr TextView kUnitPriceNumberHeader = u"単価番号";

// Longest name (in cp932 bytes) that is kept whole, and where a name is cut.
constexpr size_t kLongNameBytes = 60;
constexpr size_t kNameBytes = 30;

// Unit spellings of the documents and the ones the estimating system knows.
// Compared against the whole unit text, in this order.
constexpr std::pair<TextView, TextView> kUnitSpellings[] = {
    {u"供用日", u"供日"},
    {u"組*日", u"組日"},
    {u"本*日", u"本日"},
    {u"m*日", u"m日"},
    {u"枚供用日", u"枚日"},
    {u"本供用日", u"本日"},
    {u"t供用日", u"t日"},
    {u"台･日", u"台日"},
    {u"日･台", u"日台"},
    {u"日･本", u"日本"},
    {u"本･日", u"本日"},
    {u"時,日", u"時日"},
    {u"時､日", u"時日"},
    {u"l", u"L"},
};

// The name cell without its leader: a run of four leaders is dropped; a
// run of three, two or one is replaced by as many blanks at the end.
Text WithoutLeadingLeaders(const Text& name) {
  if (name.size() <= 5) return name;
  const size_t run = LeadingLeaderRun(name);
  if (run == 0) return name;
  if (run == kLongestLeaderRun) return name.substr(run);
  return name.substr(run) + Text(run, u' ');
}

}  // namespace

bool IsSheetTitle(TextView text) { return StartsWith(text, u"SP") && EndsWith(text, u"号表"); }

size_t LeadingLeaderRun(TextView text) {
  if (text.empty() || kLeaderChars.find(text[0]) == TextView::npos) return 0;
  size_t run = 1;
  while (run < kLongestLeaderRun && run < text.size() && text[run] == text[0]) ++run;
  return run;
}

void Recognizer::CommitPendingRow(int i, ReadingStage stage) {
  PendingRecord& p = s_.pending;
  if (stage == ReadingStage::kCostSummary && p.detail_number.empty() && !p.quantity.empty()) {
    // An amount of the cost summary without a sheet reference is not an item.
    ClearPendingRecord();
    return;
  }

  // The first row at or below the current row whose name cell is blank; a
  // record that finds none is appended below the last row.
  int target = std::max(s_.current_row, 1);
  while (target <= grid_.RowCount() && !TrimView(grid_.GetTextView(target, col::kName)).empty()) ++target;
  if (target > grid_.RowCount()) grid_.SetRowCount(target);
  if (s_.separate_flags.size() <= static_cast<size_t>(target)) {
    s_.separate_flags.resize(static_cast<size_t>(target) + 1, 0);
  }
  s_.current_row = target;

  p.name = Trim(p.name);
  p.kikaku = Trim(p.kikaku);

  const double kind = NumberValue(p.row_kind);
  if (kind > 0) {
    // A sheet number is written once, on the first row of its sheet.
    if (kind != NumberValue(s_.last_row_kind_written)) {
      grid_.SetText(target, col::kKind, p.row_kind);
      s_.last_row_kind_written = p.row_kind;
    }
  } else {
    grid_.SetText(target, col::kKind, p.row_kind);
  }

  // The name cell is written once: without its leader, and split when the
  // record has no kind.
  Text name_cell = WithoutLeadingLeaders(p.name);
  p.name = Trim(name_cell);
  if (p.row_kind.empty()) {
    SplitLongName();
    name_cell = Trim(p.name);
  }
  grid_.SetText(target, col::kName, name_cell);

  grid_.SetText(target, col::kKikaku, p.kikaku);
  grid_.SetText(target, col::kQuantity, p.quantity);
  grid_.SetText(target, col::kUnit, p.unit.empty() ? Text() : NormalizeUnit(p.unit));
  grid_.SetText(target, col::kDetailNo, p.detail_number);
  if (IsSheetTitle(p.sheet_title)) grid_.SetText(target, col::kSheetTitle, p.sheet_title);

  grid_.SetInt(target, col::kReadingStage, StageValue(stage));
  const bool separate = i >= 1 && static_cast<size_t>(i) < s_.separate_flags.size() &&
                        s_.separate_flags[static_cast<size_t>(i)] == 1;
  grid_.SetTextColor(target, col::kReadingStage, separate ? colors::kRed : colors::kBlack);

  ClearPendingRecord();
  s_.line_count = 0;
}

RowDecision Recognizer::ReadColumnHeaderLine(int i, ReadingStage stage) {
  RowDecision decision;
  int name = 0, kikaku = 0, quantity = 0, unit = 0, remarks = 0;
  const int last = std::min(s_.field_count, RecognitionState::kMaxReadFields);
  Text storage;
  for (int k = 2; k <= last; ++k) {
    const TextView t = CompactView(s_.fields[k], storage);
    if (Contains(t, kNameHeaderPart)) name = k;
    if (t == kKikakuHeader) kikaku = k;
    if (t == kQuantityHeader) quantity = k;
    if (t == kUnitHeader) unit = k;
    if (IsOneOf(t, kRemarksHeaders) && remarks == 0) remarks = k;
  }

  if (quantity > 0 && unit > 0 && remarks > 0) {
    ColumnPositions& columns = s_.columns;
    // A header line without "規格" leaves the sheet without a 規格 column;
    // any other line keeps the position, as it keeps the others.
    columns.kikaku = kikaku;
    columns.quantity = quantity;
    columns.unit = unit;
    columns.remarks = remarks;
    s_.header_line_text = s_.fields[1];
    columns.name = name > 0 ? name : 1;
    if (s_.fields[1] == kUnitPriceNumberHeader) columns.unit_price_number_layout = true;
    if (!s_.pending.row_kind.empty() && !s_.pending.quantity.empty() && stage == ReadingStage::kSheetExpected) {
      // The sheet's title item ends at its column header.
      s_.current_row = i - 1;
      CommitPendingRow(i, stage);
      s_.current_row = i;
      decision.next = ReadingStage::kSheetLines;
    }
  }

  if (kikaku > 0) s_.columns.kikaku = kikaku;
  if (s_.columns.quantity + 2 == s_.columns.unit && !s_.resplit_done) {
    s_.resplit_done = true;
    RepairSplitNumbers(grid_, s_.columns.name, s_.columns.quantity, s_.columns.remarks);
  }
  return decision;
}

void Recognizer::ResetColumnIndexes() {
  s_.columns.quantity = 0;
  s_.columns.unit = 0;
  s_.columns.remarks = 0;
  s_.columns.unit_price_number_layout = false;
  s_.header_line_text.clear();
}

void Recognizer::FillModeColumn() {
  const int row = s_.current_row;
  if (row < 1 || row > grid_.RowCount()) return;
  if (grid_.GetTextView(row, col::kReadingStage).empty()) grid_.SetInt(row, col::kReadingStage, StageValue(s_.state));
}

void Recognizer::SplitLongName() {
  PendingRecord& p = s_.pending;
  if (!p.kikaku.empty()) return;
  const Text s = RemoveSpaces(p.name);
  const size_t bytes = Cp932Length(s);

  auto cut_at_limit = [&] {
    p.name = CutToBytes(s, kNameBytes);
    p.kikaku = s.substr(p.name.size());
  };
  auto cut_before_diameter = [&](size_t m) {
    p.name = s.substr(0, m);
    p.kikaku = s.substr(m);
  };

  const size_t m = s.find(kDiameter);
  if (bytes > kLongNameBytes) {
    cut_at_limit();
  } else if (bytes > kNameBytes) {
    if (m == kNotFound || m < 5) {
      cut_at_limit();
    } else {
      cut_before_diameter(m);
    }
  } else if (m != kNotFound && m >= 1) {
    cut_before_diameter(m);
  }
}

Text NormalizeUnit(TextView unit) {
  const Text narrow = ToNarrow(Compact(unit));
  for (const auto& [spelling, known] : kUnitSpellings) {
    if (narrow == spelling) return Text(known);
  }
  return narrow;
}

}  // namespace dz
