// Reading a row's text fields into the recognition state, the title and
// per-quantity lines of a detail sheet in the plain layout, and the raising of
// the breakdown levels.
#include <algorithm>

#include "recognition/recognizer.h"
#include "text/numbers.h"

namespace dz {

namespace {

// A detail sheet's title line: "明細表" … "第" <number> "号".
constexpr TextView kDetailSheetTitle = u"明細表";
// The closing form of a per-quantity text in a row's text field 1 that is
// written half-width.
constexpr TextView kPerClose = u"当り)";
constexpr TextView kPerCloseNarrow = u"ｱﾀﾘ)";

bool IsHalfDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

}  // namespace

void Recognizer::ReadRowFields(int r) {
  for (Text& field : s_.fields) field.clear();
  s_.current_row = r;

  // An unreadable count (an empty cell) keeps the count of the row read before.
  // Fields past the thirtieth have no slot, so a larger count (typed by the
  // user) reads as 30.
  const TextView count = grid_.GetTextView(r, col::kFieldCount);
  if (HasLeadingNumber(count)) {
    s_.field_count = static_cast<int>(std::clamp<int64_t>(RoundToInt(NumberValue(count)), 0, RecognitionState::kMaxReadFields));
  }

  for (int k = 1; k <= s_.field_count; ++k) s_.fields[k].assign(TrimRightView(grid_.GetTextView(r, col::Field(k))));

  // A leading item number on its own ("12", "3.5") is no text of the row.
  Text& field1 = s_.fields[1];
  const double value = NumberValue(field1);
  if (value > 0 && field1 == PlainDecimal(value)) field1.clear();
  if (EndsWith(field1, kPerClose)) field1.replace(field1.size() - kPerClose.size(), kPerClose.size(), kPerCloseNarrow);

  s_.code.assign(TrimRightView(grid_.GetTextView(r, col::kCode)));
  grid_.SetBlockTextColor({r, col::Field(1), r, col::Field(4)}, colors::kBlack);
}

RowDecision Recognizer::ReadDetailSheetLine(int i, ReadingStage stage) {
  PendingRecord& p = s_.pending;
  const Text& field1 = s_.fields[1];
  const Text& header = s_.header_line_text;
  const bool at_header = !header.empty() && field1 == header;

  // The column header closes the sheet title: it becomes one item of quantity
  // 1 on the row above.
  if (!field1.empty() && at_header && !p.row_kind.empty() && p.quantity.empty()) {
    s_.current_row = i > 1 ? i - 1 : i;
    p.quantity = Text(1, u'1');
    CommitPendingRow(i, stage);
    s_.current_row = i;
    return {.next = ReadingStage::kSheetLines};
  }
  if (at_header) return {};

  const Text& n = FieldAt(s_.columns.name);

  // Title line: "明細表" ... "第" <number> "号".
  const size_t title = n.find(kDetailSheetTitle);
  const size_t dai = n.find(u'第', title != kNotFound ? title + 1 : 0);
  const size_t go = dai != kNotFound ? n.find(u'号', dai + 1) : kNotFound;
  if (go != kNotFound) {
    if (title != kNotFound || Contains(grid_.GetTextView(i - 1, col::Field(1)), kDetailSheetTitle)) {
      p.row_kind = ToNarrow(TextView(n).substr(dai + 1, go - dai - 1));
      if (p.row_kind != s_.current_detail_sheet_number) {
        // A new detail sheet starts.
        s_.current_detail_sheet_number = p.row_kind;
        s_.skip = 0;
      } else {
        // The same sheet goes on on a new page.
        p.row_kind.clear();
        s_.skip = 1;
      }
      s_.header_line_text.clear();
      return {};
    }
    s_.current_row = i;
  }

  // Per-quantity line ("100m当り", or a price line "...円10m当り").
  const size_t yen = n.find(u'円');
  Text t;
  if (yen == kNotFound) {
    const bool wanted = (Contains(n, kPer) && s_.columns.name == 1) || p.quantity.empty();
    if (!wanted || Contains(n, u"‐")) return {};
    p.quantity = n;
    t = Trim(n);
    ReadPerQuantityFigure(t);
    if (p.quantity.empty()) {
      p.unit = t;
      return {};
    }
    NormalizeQuantityText();
    if (!p.quantity.empty() && !IsHalfDigit(p.quantity[0])) p.quantity = u"1" + p.quantity;
  } else {
    p.quantity = From(n, yen + 1);
    if (p.quantity.empty()) return {};
    t = Trim(p.quantity);
    ReadPerQuantityFigure(t);
    if (p.quantity.empty()) {
      p.unit = t;
      return {};
    }
    NormalizeQuantityText();
  }
  p.quantity = FormatQuantity(NumberValue(p.quantity));
  if (p.quantity != t) SplitPerQuantityUnit(t);
  return {};
}

void Recognizer::ReadPerQuantityFigure(TextView t) {
  PendingRecord& p = s_.pending;
  if (Contains(t, kPer)) {
    // The figure starts at the first digit that is not an item number "(1)".
    for (size_t k = 0; k + 1 < t.size(); ++k) {
      if (IsHalfDigit(t[k]) && t[k + 1] != u')') {
        p.quantity = Text(t.substr(k));
        return;
      }
    }
  }
  p.quantity.clear();
}

void Recognizer::SplitPerQuantityUnit(TextView t) {
  PendingRecord& p = s_.pending;
  if (const size_t blank = t.find(u' '); blank != kNotFound) {
    p.unit = From(t, blank + 1);
    return;
  }
  const double value = NumberValue(t);
  if (value == 0) return;
  const TextView rest = From(t, PlainDecimal(value).size());
  p.unit = rest.substr(0, rest.find(kPer));
}

void Recognizer::PromoteLevels() {
  Text& kind = s_.pending.row_kind;  // scratch, as the pass leaves it
  const int rows = grid_.RowCount();
  for (int r = 1; r <= rows; ++r) {
    kind = grid_.GetText(r, col::kKind);
    if (NumberValue(kind) > 0) break;  // the first sheet row and all below stay
    const Text trimmed = Trim(kind);
    if (IsRowKind(trimmed, RowKind::kHeading4)) {
      grid_.SetText(r, col::kKind, RowKindCell(RowKind::kHeading3));
    } else if (IsRowKind(trimmed, RowKind::kHeading2)) {
      grid_.SetText(r, col::kKind, RowKindCell(RowKind::kHeading1));
    } else if (IsRowKind(trimmed, RowKind::kHeading3)) {
      grid_.SetText(r, col::kKind, RowKindCell(RowKind::kHeading2));
    }
  }
}

}  // namespace dz
