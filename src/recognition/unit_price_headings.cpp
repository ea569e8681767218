// Unit-price sheet headings (a letter, "単", a number and "号", as in S単12号)
// with the name, 規格, quantity and unit gathered from the lines
// below them, and the small helpers that the sheet-line procedures share:
// merging a row's fields into the pending record (where a lettered reference
// names its sheet by the same number as the heading), cleaning a quantity
// text and counting leading blanks.
#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "recognition/recognizer.h"
#include "text/numbers.h"

namespace dz {

namespace {

// Remarks that cite a price book hold no sheet reference.
constexpr TextView kPriceBooks[] = {u"積算資料", u"建設物価"};

// The pending quantity of a heading: cleaned, then written as "#######.###".
// An empty quantity is no number and stays empty.
Text HeadingQuantity(Recognizer& recognizer, PendingRecord& pending, const Text& cell) {
  pending.quantity = cell;
  recognizer.NormalizeQuantityText();
  if (pending.quantity.empty()) return Text();
  return FormatQuantity(NumberValue(pending.quantity));
}

std::optional<double> SheetLetterStart(const RecognitionState& s, char16_t letter) {
  return dz::SheetLetterStart(letter, s.t_start, s.c_start, s.s_start);
}

// A lettered sheet reference in a remarks text (S単12号, Ｔ単３号): the sheet's
// number as its heading numbers it, or empty when the text holds none.
Text LetteredReference(const RecognitionState& s, TextView remarks) {
  const Text text = ToNarrow(remarks);
  for (size_t tan = text.find(u'単'); tan != Text::npos; tan = text.find(u'単', tan + 1)) {
    const size_t go = text.find(u'号', tan + 1);
    if (go == Text::npos) break;
    const std::optional<double> start = tan > 0 ? SheetLetterStart(s, text[tan - 1]) : std::nullopt;
    const double number = NumberValue(TextView(text).substr(tan + 1, go - tan - 1));
    if (start && number > 0) return FormatWhole(number + *start);
  }
  return Text();
}

// The letter and number of a unit-price sheet heading (S単12号: 'S' and 12),
// found and cut in the half-width form; the letter is 0 when the text is no
// heading. In the unit-price-number layout the letter is the text's first
// character and "号" may be missing.
std::pair<char16_t, double> HeadingNumber(const Text& text, bool number_layout) {
  const Text field = ToNarrow(text);
  const size_t tan = field.find(u'単');
  const size_t go = field.find(u'号');
  if (tan == kNotFound) return {};
  if (go != kNotFound && go < tan) return {};
  if (number_layout) {
    const double number = NumberValue(TextView(field).substr(tan + 1, go != kNotFound ? go - tan - 1 : kNotFound));
    return {number > 0 ? field[0] : char16_t{0}, number};
  }
  if (go == kNotFound || tan == 0) return {};
  const double number = NumberValue(TextView(field).substr(tan + 1, go - tan - 1));
  return {number > 0 ? field[tan - 1] : char16_t{0}, number};
}

}  // namespace

std::optional<double> SheetLetterStart(char16_t letter, int t_start, int c_start, int s_start) {
  switch (letter) {
    case u'S': return s_start;
    case u'T': return t_start;
    case u'C': return c_start;
    case u'B': return 0;
    default: return std::nullopt;
  }
}

RowDecision Recognizer::ReadUnitPriceSheetHeading(int i, ReadingStage stage) {
  const int first = i;
  const ColumnPositions& cols = s_.columns;
  const bool number_layout = cols.unit_price_number_layout;

  const auto [letter, number] = HeadingNumber(number_layout ? s_.fields[1] : FieldOf(s_, cols.name), number_layout);
  const std::optional<double> start = SheetLetterStart(s_, letter);
  if (!start) return {};
  // The lines of an S sheet follow its heading; the other sheets' lines start
  // with it, and its item is recorded in their stage.
  RowDecision decision;
  if (letter == u'S') {
    s_.sheet_kind = 2;
  } else {
    s_.sheet_kind = 1;
    decision.next = ReadingStage::kSheetLines;
  }
  const ReadingStage recorded = decision.next.value_or(stage);
  const auto commit = [&] {
    CommitPendingRow(i, recorded);
    decision.move = i - first;
    return decision;
  };

  PendingRecord& p = s_.pending;
  p.row_kind = FormatWhole(number + *start);
  const auto cell = [this](int row, int column) { return grid_.GetText(row, column); };

  if (number_layout) {
    // The heading row holds the name, the line below everything else.
    p.name = Trim(cell(i, 10 + cols.name));
    ++i;
    s_.current_row = i;
    p.kikaku = Trim(cell(i, 10 + cols.name));
    p.unit = Trim(cell(i, 10 + cols.unit));
    p.quantity = HeadingQuantity(*this, p, Trim(cell(i, 10 + cols.remarks)));
    grid_.SetTextColor(i, 10 + cols.name, colors::kRed);
    return commit();
  }

  // The heading's lines follow, each the next row whose text field 1 is blank.
  const auto next_line = [this, &i] { i = SkipFilledRows(i + 1); };
  if (letter == u'S') {
    next_line();
    p.unit = cell(i, 10 + cols.unit);
    next_line();
    p.quantity = HeadingQuantity(*this, p, cell(i, 12 + cols.unit));
    next_line();
    p.name = Trim(cell(i, 10 + cols.name));
    next_line();
    p.kikaku = cell(i, 10 + cols.name);
    return commit();
  }

  next_line();
  p.name = Trim(cell(i, 10 + cols.name));
  p.unit = cell(i, 10 + cols.unit);
  next_line();
  p.quantity = HeadingQuantity(*this, p, cell(i, 12 + cols.unit));
  if (letter == u'B') {
    s_.current_row = i;
    return commit();
  }
  next_line();
  p.kikaku = cell(i, 10 + cols.name);
  commit();
  grid_.SetTextColor(s_.current_row, 10 + cols.name, colors::kRed);
  return decision;
}

int Recognizer::SkipFilledRows(int row) {
  // Rows past the last one read blank, so this always stops.
  while (!Trim(grid_.GetText(row, col::Field(1))).empty()) ++row;
  s_.current_row = row;
  return row;
}

void Recognizer::ReadItemFields() {
  const ColumnPositions& cols = s_.columns;
  PendingRecord& p = s_.pending;

  const Text& quantity = FieldOf(s_, cols.quantity);
  if (!quantity.empty() && !Contains(quantity, u"%") && NumberValue(quantity) != 0) {
    p.quantity = quantity;
    NormalizeQuantityText();
  }

  const Text& unit = FieldOf(s_, cols.unit);
  if (!unit.empty()) p.unit = unit;

  // Remarks: a sheet reference ("第12号", or a lettered "S単12号" when no
  // "第…号" stands there) or an "SP…号表" sheet title, unless the remark cites
  // a price book.
  const Text& remarks = FieldOf(s_, cols.remarks);
  if (cols.remarks > 0 && std::none_of(std::begin(kPriceBooks), std::end(kPriceBooks),
                                       [&remarks](TextView book) { return Contains(remarks, book); })) {
    const size_t dai = remarks.find(u'第');
    const size_t go = dai != kNotFound ? remarks.find(u'号', dai + 1) : kNotFound;
    if (go != kNotFound) {
      p.detail_number = Trim(TextView(remarks).substr(dai + 1, go - dai - 1));
    } else if (Text lettered = LetteredReference(s_, remarks); !lettered.empty()) {
      p.detail_number = std::move(lettered);
    }
    if (IsSheetTitle(remarks)) p.sheet_title = remarks;
  }

  const Text& name = FieldOf(s_, cols.name);
  if (p.name.empty() || p.name == u".") {
    if (!name.empty()) {
      p.name = TrimRight(name);
      p.indent = CountLeadingSpaces(name);
    }
    const Text& text = FieldOf(s_, cols.kikaku);
    if (!text.empty()) p.kikaku = TrimRight(text);
  } else {
    // A name is pending: this line continues its 規格.
    const Text more = Trim(name);
    if (!more.empty()) p.kikaku = p.kikaku.empty() ? more : p.kikaku + u" " + more;
  }
}

void Recognizer::NormalizeQuantityText() {
  Text& quantity = s_.pending.quantity;
  quantity = Compact(quantity);
  if (quantity.empty()) return;
  quantity = Compact(ReplaceAll(ToNarrow(quantity), u",", u""));
}

int Recognizer::CountLeadingSpaces(TextView text) {
  return static_cast<int>(TrimRight(text).size() - Trim(text).size());
}

}  // namespace dz
