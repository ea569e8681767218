// Sheet lines (state 4): the accumulators that merge one to a few text lines
// into the pending item and commit it when it is complete, the sundry lines
// whose rate stands on the line below the name, and the detection of the
// lettered layout, whose sheet headings read like S単12号 followed by asterisks.
#include <algorithm>

#include "recognition/recognizer.h"
#include "text/numbers.h"

namespace dz {

namespace {

bool IsBlankCell(TextView text) { return TrimView(text).empty(); }

// Sundry items, whose rate stands on the line below the name.
constexpr TextView kSundryNames[] = {u"雑品", u"雑材料費", u"諸雑費"};
// A labour item is complete on the line that gives this unit.
constexpr TextView kLabourUnit = u"人";
constexpr TextView kPercent = u"%";
// The sheet's first line after a lettered heading.
constexpr TextView kSheetFirstLine = u"A(";

bool IsSundryName(TextView compact) { return IsOneOf(compact, kSundryNames); }

// Text field 2 of a lettered heading holds "単" and, without its blanks, a run
// of asterisks after "号".
bool IsLetteredHeading(TextView field2) {
  if (!Contains(field2, u"単")) return false;
  const Text compact = Compact(field2);
  return Contains(compact, u"***") && Contains(compact, u"号***");
}

bool AnyPending(const PendingRecord& p) {
  return !p.kikaku.empty() || !p.name.empty() || !p.unit.empty() || !p.detail_number.empty() ||
         !p.quantity.empty();
}

}  // namespace

void Recognizer::AccumulateDetailRow(int i) {
  if (s_.skip != 0) return;
  const ColumnPositions& cols = s_.columns;
  const Text& name_field = FieldOf(s_, cols.name);

  // "第…号" in the name field is a sheet heading, not a detail line.
  if (const size_t dai = name_field.find(u'第'); dai != kNotFound) {
    if (name_field.find(u'号', dai + 1) != kNotFound) return;
  }

  ReadItemFields();
  PendingRecord& p = s_.pending;
  const auto commit_here = [this, i] {
    s_.current_row = i;
    CommitPendingRow(i);
  };
  // Read at once: a view into the grid, which the next commit may move.
  const auto cell = [this](int row, int position) { return grid_.GetTextView(row, 10 + position); };

  if (AnyPending(p)) {
    ++s_.line_count;
    if (s_.line_count >= ctx_.detail_line_limits[static_cast<size_t>(std::clamp(s_.sheet_kind, 0, 2))]) {
      if (!p.name.empty()) commit_here();
      s_.line_count = 0;
    }
  }

  // A labour item is complete on the line that gives its unit.
  if (p.unit == kLabourUnit && !p.name.empty()) {
    commit_here();
    s_.line_count = 0;
  }

  // The item continues when the next line holds only a remark.
  const int next = i + 1;
  const bool item_continues = !name_field.empty() && p.detail_number.empty() && IsBlankCell(cell(next, cols.name)) &&
                              !IsBlankCell(cell(next, cols.remarks)) && IsBlankCell(cell(next, cols.unit));
  if (item_continues) s_.line_count = 0;

  // A 規格 that runs on under an empty name.
  if (cols.kikaku > 0 && IsBlankCell(cell(next, cols.name)) && !IsBlankCell(cell(next, cols.kikaku))) {
    p.kikaku += cell(next, cols.kikaku);
  }

  if (p.name.empty() || (p.unit.empty() && p.quantity.empty()) || item_continues) return;

  if (!p.detail_number.empty()) {
    p.TrimTexts();
    commit_here();
    return;
  }

  // A sheet reference ("号") in the remarks of one of the next two lines: on a
  // line of its own it still belongs to this item, which waits for it. The
  // line after next is looked at only while the next line continues this item
  // (its name cell is blank); after a new item's line the reference is that
  // item's, and waiting would merge the two items into one.
  const int last_ahead = IsBlankCell(cell(next, cols.name)) ? i + 2 : next;
  for (int ahead = next; ahead <= last_ahead; ++ahead) {
    if (!Contains(cell(ahead, cols.remarks), kSheetReferenceMark)) continue;
    if (IsBlankCell(grid_.GetTextView(ahead, col::Field(1)))) return;
    break;
  }
  p.TrimTexts();
  commit_here();
}

void Recognizer::AccumulateLetteredDetailRow(int i) {
  if (s_.skip > 0) return;
  const ColumnPositions& cols = s_.columns;
  ReadItemFields();
  PendingRecord& p = s_.pending;
  const auto commit_here = [this, i] {
    s_.current_row = i;
    CommitPendingRow(i);
  };
  // Read at once: a view into the grid, which the next commit may move.
  const auto cell = [this](int row, int position) { return grid_.GetTextView(row, 10 + position); };
  const int next = i + 1;

  // A new item starts on the next line.
  if (!p.name.empty() && !p.unit.empty() && !IsBlankCell(cell(next, cols.name)) &&
      !IsBlankCell(cell(next, cols.unit))) {
    commit_here();
    s_.line_count = 0;
  }
  if (p.unit == kLabourUnit && !p.name.empty()) {
    commit_here();
    s_.line_count = 0;
  }
  if (!p.unit.empty() && !p.name.empty() && !p.detail_number.empty() && !p.quantity.empty() &&
      !IsBlankCell(cell(next, cols.name))) {
    commit_here();
    s_.line_count = 0;
  }
  if (AnyPending(p)) {
    ++s_.line_count;
    if (s_.line_count >= ctx_.detail_line_limits[static_cast<size_t>(std::clamp(s_.sheet_kind, 0, 2))]) {
      if (!p.name.empty()) commit_here();
      s_.line_count = 0;
    }
  }

  const bool item_continues = !FieldOf(s_, cols.name).empty() && p.detail_number.empty() &&
                              IsBlankCell(cell(next, cols.name)) && !IsBlankCell(cell(next, cols.remarks)) &&
                              IsBlankCell(cell(next, cols.unit));

  // In this layout an item is complete only with its detail number and with
  // the name in text field 1.
  if (p.name.empty() || (p.unit.empty() && p.quantity.empty()) || item_continues || cols.name != 1 ||
      p.detail_number.empty()) {
    return;
  }
  p.TrimTexts();
  commit_here();
}

RowDecision Recognizer::ReadSundryRate(int i) {
  PendingRecord& p = s_.pending;
  const Text& name_field = FieldOf(s_, s_.columns.name);

  // A sundry name closes the item before it, on the row above (a text
  // without blanks needs no trimming).
  Text compact_storage;
  if (IsSundryName(CompactView(name_field, compact_storage)) && !p.name.empty()) {
    s_.current_row = i > 1 ? i - 1 : i;
    CommitPendingRow(i);
    s_.current_row = i;
  }
  if (!IsSundryName(CompactView(p.name, compact_storage))) return {};

  // The rate line: "10%", or a plain figure in text field 1.
  const Text rate = Trim(name_field);
  if (const size_t percent = rate.find(u'%'); percent != kNotFound) {
    p.quantity = Trim(TextView(rate).substr(0, percent));
    p.unit = Text(kPercent);
  } else if (NumberValue(grid_.GetTextView(i, col::Field(1))) > 0) {
    p.quantity = rate;
  }

  if (!p.quantity.empty()) {
    // Written on the name line.
    if (p.unit.empty() && p.quantity != u"1") p.unit = Text(kPercent);
    s_.current_row = i > 1 ? i - 1 : i;
    CommitPendingRow(i);
    return {.next = {}, .consumed = true};
  }
  CommitPendingRow(i);
  return {};
}

RowDecision Recognizer::DetectLetteredLayout(int i) {
  const ReadingStage state = s_.state;
  const bool heading = IsLetteredHeading(s_.fields[2]);
  // The look-aheads read the grid and leave the row being recognised current.
  const auto heading_at = [this](int row) { return IsLetteredHeading(grid_.GetTextView(row, col::Field(2))); };

  if (state == ReadingStage::kCostSummary && !s_.heading_seen && heading) s_.heading_seen = true;
  if (state == ReadingStage::kBreakdown && !s_.heading_seen && heading) s_.heading_seen = true;
  if (state == ReadingStage::kSheetExpected && !s_.heading_seen && heading) {
    s_.lettered = true;
    if (heading_at(i + 3)) s_.heading_seen = true;
  }
  if (state == ReadingStage::kSheetExpected && !s_.heading_seen && heading) {
    s_.lettered = true;
    if (heading_at(i + 4)) s_.heading_seen = true;
  }

  // The sheet's first line "A(" after a lettered heading starts the sheet.
  if (s_.heading_seen && Contains(Compact(ToNarrow(s_.fields[1])), kSheetFirstLine)) {
    s_.heading_seen = false;
    ResetColumnIndexes();
    s_.skip = 0;
    return {.next = ReadingStage::kSheetExpected};
  }
  return {};
}

}  // namespace dz
