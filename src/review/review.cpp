// The review list. One pass over the rows gathers what the rules need (the
// sheets by number, the rows that carry a quantity by its value, the breakdown's
// first row); each rule then looks at a row and a few rows around it through
// these indexes, so the whole review stays linear in the size of the grid.
#include "review/review.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "grid/row_kinds.h"
#include "recognition/code_tables.h"
#include "recognition/recognition.h"
#include "text/numbers.h"

namespace dz {

namespace {

struct KindInfo {
  FindingKind kind;
  TextView name;
  bool fixable;
  bool blocks_conversion;
};

constexpr KindInfo kKinds[kFindingKindCount] = {
    {FindingKind::kUnlinkedSheet, u"該当データなし", false, false},
    {FindingKind::kMissedRow, u"取り込まれていない行", false, true},
    {FindingKind::kPerQuantity, u"単位数量", true, true},
    {FindingKind::kLeader, u"引出線", true, false},
    {FindingKind::kHeadingTemporary, u"見出しの臨時単価", true, false},
    {FindingKind::kUnknownReference, u"参照先なし", false, true},
    {FindingKind::kMissingQuantityOrUnit, u"数量・単位なし", false, false},
    {FindingKind::kHeadingAsItem, u"項目になった見出し", true, true},
};

const KindInfo& Info(FindingKind kind) { return kKinds[static_cast<int>(kind) - 1]; }

// Names of totals and of the cost summary's amounts: rows that carry a
// quantity and a unit ("式 1") but are no items.
constexpr TextView kCostNames[] = {
    u"計",       u"合計",     u"小計",       u"直接工事費", u"共通仮設費", u"純工事費",
    u"現場管理費", u"工事原価", u"一般管理費", u"工事価格",   u"消費税",     u"請負工事費",
    u"本工事費", u"附帯工事費", u"工事費",
};

// Headings of breakdowns and cost blocks that are no items.
constexpr TextView kHeadingSuffixes[] = {u"内訳書", u"内訳表", u"明細書", u"総括表"};

// Characters that print a leader between a name and its columns.
constexpr TextView kLeaderChars = u"･・.…‥‐-ｰー─－";
// Leader characters that may end a word (a katakana long vowel, a hyphen, a
// period): at the end of a name only a run of two or more is a leader.
constexpr TextView kWordEndings = u"ｰー.-‐－";
constexpr TextView kLongVowels = u"ｰー";

// Price-book remarks that look like references but name no sheet.
constexpr TextView kPriceBooks[] = {u"積算資料", u"建設物価"};

constexpr TextView kPerQuantityMark = u"当り";

// The unit of a lump sum ("式 1"): in the cost summary an amount, in the
// breakdown an item or a heading.
constexpr TextView kLumpSumUnit = u"式";

// Why a lump-sum line is taken for a heading, as its finding says.
constexpr TextView kHeadsByAmount = u"金額が下の行の合計です";
constexpr TextView kHeadsByIndent = u"下の行が字下げされています";
constexpr TextView kHeadsByFollowers = u"下に一式の行か表を参照する項目が続きます";
// The deepest heading level.
constexpr int kDeepestLevel = 3;
// Amounts are compared in thousandths of a yen.
constexpr double kAmountScale = 1000;

// How far a row's quantity may have travelled to the row that holds its
// result: the recognition commits an item on the row above the next line, or
// after a page break below it.
constexpr int kResultRowsAbove = 2;
constexpr int kResultRowsBelow = 8;
// How far above a sheet's first row its title line may stand, and how many
// lines after the title may hold the per-quantity phrase.
constexpr int kTitleRowsAbove = 4;
constexpr int kPhraseLinesAfterTitle = 2;
// A reference stands in a remarks cell of its own, not inside a longer text.
constexpr size_t kLongestReferenceField = 20;
// Larger numbers in a reference are misreadings, not sheets.
constexpr double kLargestSheetNumber = 99999999;

bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }

// Narrow and without blanks: how the rules compare cell texts.
Text Plain(TextView text) {
  // Narrowing makes no blank, so the runs between blanks are narrowed one by
  // one into the one result.
  Text plain;
  size_t run = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != u' ' && text[i] != u'\u3000') continue;
    AppendNarrow(plain, text.substr(run, i - run));
    run = i + 1;
  }
  return plain;
}

// True when the field's first character after its blanks is a digit
// (full-width too): the field may hold a number.
bool StartsWithDigit(TextView field) {
  const size_t first = field.find_first_not_of(u" \u3000");
  return first != TextView::npos && (IsAsciiDigit(field[first]) || (field[first] >= u'０' && field[first] <= u'９'));
}

// The value of a field that holds one number and nothing else ("420", "0.8",
// "1,200", full-width digits too).
std::optional<double> WholeNumber(TextView field) {
  if (!StartsWithDigit(field)) return std::nullopt;
  Text t = ReplaceAll(Plain(field), u",", u"");
  if (t.empty()) return std::nullopt;
  int points = 0;
  bool digit = false;
  for (char16_t c : t) {
    if (c == u'.') {
      if (++points > 1) return std::nullopt;
    } else if (IsAsciiDigit(c)) {
      digit = true;
    } else {
      return std::nullopt;
    }
  }
  if (!digit) return std::nullopt;
  return NumberValue(t);
}

// A short text that can be a unit: "m2", "基", "式", "人", "台･日", "本供用日".
bool LooksLikeUnit(TextView field) {
  const Text t = Plain(field);
  if (t.empty() || t.size() > 4 || WholeNumber(t)) return false;
  for (size_t k = 0; k < t.size(); ++k) {
    const char16_t c = t[k];
    if (IsAsciiDigit(c)) {
      // Only the power of an area or volume unit ("m2", "m3").
      const bool power = k + 1 == t.size() && (c == u'2' || c == u'3') && k > 0 && IsAsciiLetter(t[k - 1]);
      if (!power) return false;
    }
    if (Contains(u"%号第当計()*", TextView(&t[k], 1))) return false;
  }
  return true;
}

// An item code at the start of a sheet line: letters and digits such as
// "A0101", "KT-1203" or "0012", at least two digits.
bool LooksLikeItemCode(TextView field) {
  const Text t = Plain(field);
  if (t.size() < 3 || t.size() > 12) return false;
  int digits = 0;
  bool letter = false;
  for (char16_t c : t) {
    if (IsAsciiDigit(c)) {
      ++digits;
    } else if (IsAsciiLetter(c)) {
      letter = true;
    } else if (c != u'-') {
      return false;
    }
  }
  // A plain number is a quantity or an item number, unless it keeps its
  // leading zeros as codes do.
  return digits >= 2 && (letter || t[0] == u'0');
}

bool IsTotalOrCostName(TextView plain_name) {
  return StartsWithAny(plain_name, kCostNames) || EndsWith(plain_name, u"計");
}

bool IsHeadingName(TextView plain_name) {
  if (StartsWithAny(plain_name, kCostNames)) return true;
  return std::any_of(std::begin(kHeadingSuffixes), std::end(kHeadingSuffixes),
                     [&](TextView s) { return EndsWith(plain_name, s); });
}

// Leading blanks of a text (a full-width blank counts as two); -1 for a
// blank text.
int Indent(TextView text) {
  int indent = 0;
  for (char16_t c : text) {
    if (c == u' ') {
      indent += 1;
    } else if (c == u'\u3000') {
      indent += 2;
    } else {
      return indent;
    }
  }
  return -1;
}

// The amount a line prints: the last of two or more numbers after its first
// field (quantity, then unit price and amount), in thousandths.
std::optional<int64_t> AmountOf(const Grid& grid, int row) {
  const int fields = std::min<int>(static_cast<int>(grid.GetInt(row, col::kFieldCount)), col::kMaxTextFields);
  int numbers = 0;
  std::optional<double> last;
  for (int k = 2; k <= fields; ++k) {
    if (const std::optional<double> n = WholeNumber(grid.GetTextView(row, col::Field(k)))) {
      ++numbers;
      last = n;
    }
  }
  if (numbers < 2 || !last || *last <= 0) return std::nullopt;
  return static_cast<int64_t>(std::llround(*last * kAmountScale));
}

// The rows' text fields, read once (views into the grid, which the review
// never changes).
class RowFields {
 public:
  RowFields(const Grid& grid, int row) {
    for (int k = 1; k <= col::kMaxTextFields; ++k) {
      fields_[k] = grid.GetTextView(row, col::Field(k));
      if (!fields_[k].empty()) last_ = k;
    }
  }
  TextView operator[](int k) const { return k >= 1 && k <= col::kMaxTextFields ? fields_[k] : TextView(); }
  // The last field that is not empty (0 for none): the rules find nothing in
  // an empty field, so they look no further.
  int Last() const { return last_; }
  // The first field that is not blank, or the empty text.
  TextView FirstFilled() const {
    for (int k = 1; k <= col::kMaxTextFields; ++k)
      if (!IsBlank(fields_[k])) return fields_[k];
    return TextView();
  }

 private:
  std::array<TextView, col::kMaxTextFields + 1> fields_{};
  int last_ = 0;
};

// A sheet reference in a remarks text: "第12号" (the sheet's own number) or
// "S単12号" (the number plus the start number of its letter).
struct Reference {
  Text text;
  int64_t sheet = 0;
};

std::optional<Reference> FindReference(TextView field, const std::array<int, 5>& start_codes) {
  if (field.empty() || field.find(u'号') == TextView::npos) return std::nullopt;
  const Text t = Plain(field);
  if (t.empty() || t.size() > kLongestReferenceField || Contains(t, u"*")) return std::nullopt;
  for (TextView book : kPriceBooks)
    if (Contains(t, book)) return std::nullopt;
  for (size_t k = 0; k < t.size(); ++k) {
    const bool ordinal = t[k] == u'第';
    const std::optional<double> letter_start =
        t[k] == u'単' && k > 0 ? SheetLetterStart(t[k - 1], start_codes[kTStart], start_codes[kCStart],
                                                   start_codes[kSStart])
                              : std::nullopt;
    const bool lettered = letter_start.has_value();
    if (!ordinal && !lettered) continue;
    size_t e = k + 1;
    while (e < t.size() && IsAsciiDigit(t[e])) ++e;
    if (e == k + 1 || e >= t.size() || t[e] != u'号') continue;
    const double value = NumberValue(TextView(t).substr(k + 1, e - k - 1));
    if (value <= 0 || value > kLargestSheetNumber) continue;
    const int64_t number = RoundToInt(value);
    Reference ref;
    ref.sheet = number;
    if (lettered) {
      ref.sheet += RoundToInt(*letter_start);
      ref.text = t.substr(k - 1, e - k + 2);
    } else {
      ref.text = t.substr(k, e - k + 1);
    }
    return ref;
  }
  return std::nullopt;
}

bool HasReference(const RowFields& fields, const std::array<int, 5>& start_codes) {
  for (int k = 2; k <= fields.Last(); ++k)
    if (FindReference(fields[k], start_codes)) return true;
  return false;
}

// The figure and unit of a per-quantity phrase ("100m3当り" -> 100, "m3").
struct PerQuantity {
  Text figure;
  Text unit;
  Text Phrase() const { return figure + unit + Text(kPerQuantityMark); }
};

// Reads the figure and unit that stand just before `end` in `t`.
PerQuantity FigureAndUnitBefore(const Text& t, size_t end) {
  size_t k = end;
  if (k >= 2 && (t[k - 1] == u'2' || t[k - 1] == u'3') && IsAsciiLetter(t[k - 2])) --k;
  while (k > 0 && !IsAsciiDigit(t[k - 1]) && t[k - 1] != u'.' && t[k - 1] != u')') --k;
  const size_t unit_start = k;
  while (k > 0 && (IsAsciiDigit(t[k - 1]) || t[k - 1] == u'.')) --k;
  PerQuantity q;
  q.figure = t.substr(k, unit_start - k);
  q.unit = t.substr(unit_start, end - unit_start);
  if (q.figure.empty()) q.unit.clear();
  return q;
}

// The per-quantity phrase of a field; `above` is the text of the line above,
// for a phrase printed as "１基" on one line and "当り" on the next.
std::optional<PerQuantity> FindPerQuantity(TextView field, TextView above) {
  const Text t = Plain(field);
  const size_t at = t.find(kPerQuantityMark);
  if (at == Text::npos) return std::nullopt;
  PerQuantity q = FigureAndUnitBefore(t, at);
  if (q.figure.empty() && at == 0) {
    const Text a = Plain(above);
    q = FigureAndUnitBefore(a, a.size());
  }
  if (q.figure.empty()) return std::nullopt;
  return q;
}

// The last filled field of a row (where a split phrase's figure stands).
TextView LastFilled(const RowFields& fields) {
  for (int k = fields.Last(); k >= 1; --k)
    if (!IsBlank(fields[k])) return fields[k];
  return fields[0];
}

// The sheet's title line: a line at or above the sheet's first row that names
// the sheet by number ("明細表 第3号", "第13号表", "B単1号").
bool IsTitleLine(const RowFields& fields) {
  for (int k = 1; k <= fields.Last(); ++k) {
    const Text t = Plain(fields[k]);
    const size_t number_end = t.find(u'号');
    if (number_end == Text::npos) continue;
    const size_t ordinal = t.find(u'第');
    const size_t lettered = t.find(u'単');
    if ((ordinal != Text::npos && ordinal < number_end) || (lettered != Text::npos && lettered < number_end))
      return true;
  }
  return false;
}

bool IsColumnHeader(const RowFields& fields) {
  for (int k = 1; k <= fields.Last(); ++k) {
    const Text t = Plain(fields[k]);
    if (t == u"名称" || t == u"数量" || t == u"単位") return true;
  }
  return false;
}

bool IsLeader(char16_t c) { return kLeaderChars.find(c) != TextView::npos; }

// A quick look at both ends of a name before it is taken apart.
bool MayHaveLeader(TextView name) {
  const size_t first = name.find_first_not_of(u" \u3000");
  const size_t last = name.find_last_not_of(u" \u3000");
  return first != TextView::npos && (IsLeader(name[first]) || IsLeader(name[last]));
}

class Reviewer {
 public:
  explicit Reviewer(const ReviewInput& input) : in_(input), grid_(*input.grid), rows_(grid_.RowCount()) {}

  std::vector<Finding> Run() {
    Index();
    for (int r = 1; r <= rows_; ++r) {
      const RowFields fields(grid_, r);
      if (NumberValue(grid_.GetTextView(r, col::kKind)) > 0) {
        UnlinkedSheet(r);
        PerQuantityOfSheet(r);
      }
      ItemName(r);
      if (r >= first_body_row_) {
        MissedRow(r, fields);
        UnknownReference(r, fields);
      }
    }
    std::stable_sort(findings_.begin(), findings_.end(), [](const Finding& a, const Finding& b) {
      return a.row != b.row ? a.row < b.row : static_cast<int>(a.kind) < static_cast<int>(b.kind);
    });
    return std::move(findings_);
  }

 private:
  void Add(int row, int col, FindingKind kind, Text message, Text evidence) {
    findings_.push_back({row, col, kind, std::move(message), std::move(evidence)});
  }

  // One pass: the sheets, the items that refer to each number, the rows that
  // hold a quantity, the breakdown's first row.
  void Index() {
    first_body_row_ = rows_ + 1;
    for (int r = 1; r <= rows_; ++r) {
      const double kind = NumberValue(grid_.GetTextView(r, col::kKind));
      if (kind > 0) sheets_.insert(RoundToInt(kind));
      const double detail = NumberValue(grid_.GetTextView(r, col::kDetailNo));
      if (detail > 0 && grid_.GetTextView(r, col::kName) != u"消費税相当額") {
        ReferringRows& rows = referred_[detail];
        if (rows[0] == 0) {
          rows[0] = r;
        } else if (rows[1] == 0) {
          rows[1] = r;
        }
      }
      // Items only: a sheet's per-quantity is no line's result.
      const TextView quantity = grid_.GetTextView(r, col::kQuantity);
      if (kind <= 0 && !IsBlank(quantity)) rows_by_quantity_[QuantityValue(quantity)].push_back(r);
      if (first_body_row_ > rows_) {
        const TextView mode = grid_.GetTextView(r, col::kReadingStage);
        const Text title = Plain(grid_.GetTextView(r, col::Field(1)));
        const bool breakdown_state = !IsBlank(mode) && NumberValue(mode) >= 0;
        const bool breakdown_title = EndsWith(title, u"内訳書") || EndsWith(title, u"内訳表");
        if (breakdown_state || breakdown_title) first_body_row_ = r;
      }
    }
    if (first_body_row_ > rows_) first_body_row_ = 1;
    unlinked_.insert(in_.unlinked_sheet_rows.begin(), in_.unlinked_sheet_rows.end());
    labour_codes_.clear();
    for (const ItemCode& code : LabourCodeTable()) labour_codes_.insert(Text(code.code));
    FindHeadingItems();
  }

  // A temporary unit-price number (not a labour code): the item names no sheet.
  bool IsTemporaryNumber(TextView detail) const {
    const Text t = Trim(detail);
    return NumberValue(t) > in_.start_codes[kTemporaryStart] && !labour_codes_.count(t);
  }

  // The lines of one breakdown, as the search for headings read as items
  // sees them.
  struct BreakdownLine {
    int row = 0;
    int level = 0;            // of a recognised heading (1..3), else 0
    bool lump_sum = false;    // a lump-sum item without a sheet reference
    bool has_result = false;  // the row holds an item or a heading
    bool refers_to_sheet = false;
    int indent = -1;          // of text field 1; -1 when it is blank
    std::optional<int64_t> amount;
  };

  BreakdownLine ReadBreakdownLine(int r) const {
    BreakdownLine line;
    line.row = r;
    const TextView kind = grid_.GetTextView(r, col::kKind);
    const TextView name = grid_.GetTextView(r, col::kName);
    const TextView detail = grid_.GetTextView(r, col::kDetailNo);
    if (IsHeadingKind(kind)) line.level = -static_cast<int>(NumberValue(kind));
    line.has_result = !IsBlank(name);
    const double sheet = NumberValue(detail);
    line.refers_to_sheet = sheet > 0 && sheets_.count(RoundToInt(sheet)) > 0;
    line.lump_sum = line.has_result && IsBlank(kind) && !IsHeadingName(Plain(name)) &&
                    QuantityValue(grid_.GetTextView(r, col::kQuantity)) == 1 &&
                    Plain(grid_.GetTextView(r, col::kUnit)) == kLumpSumUnit &&
                    (IsBlank(detail) || IsTemporaryNumber(detail));
    line.indent = Indent(grid_.GetTextView(r, col::Field(1)));
    line.amount = AmountOf(grid_, r);
    return line;
  }

  // Lump-sum lines without a sheet reference that head the lines below them,
  // breakdown by breakdown (the rows read in the breakdown state, up to the
  // direct cost total).
  void FindHeadingItems() {
    const Text breakdown_mode = IntText(StageValue(ReadingStage::kBreakdown));
    std::vector<BreakdownLine> block;
    auto in_breakdown = [&](int r) {
      return r >= first_body_row_ && grid_.GetTextView(r, col::kReadingStage) == breakdown_mode &&
             !IsRowKind(grid_.GetTextView(r, col::kKind), RowKind::kDirectCostTotal);
    };
    for (int r = 1; r <= rows_ + 1; ++r) {
      if (r <= rows_ && in_breakdown(r)) {
        block.push_back(ReadBreakdownLine(r));
        continue;
      }
      if (!block.empty()) HeadingsOfBreakdown(block);
      block.clear();
    }
  }

  void HeadingsOfBreakdown(const std::vector<BreakdownLine>& lines) {
    const size_t n = lines.size();
    // Why each lump-sum line heads the lines below it (empty: it does not).
    std::vector<TextView> reason(n);

    // By amount, from the bottom up: the line's amount is the sum of the
    // amounts of the lines below it up to some line; the lines found to be
    // headings do not add to the sums.
    {
      int64_t below = 0;  // the amounts of the lines below, headings left out
      std::unordered_set<int64_t> sums_below = {0};
      for (size_t k = n; k-- > 0;) {
        const BreakdownLine& line = lines[k];
        const bool heads = line.lump_sum && line.amount && sums_below.count(below - *line.amount) > 0;
        if (heads) reason[k] = kHeadsByAmount;
        if (line.level == 0 && !heads && line.amount) below += *line.amount;
        sums_below.insert(below);
      }
    }
    // By indentation, or in a copy without prices by what follows.
    for (size_t k = 0; k < n; ++k) {
      const BreakdownLine& line = lines[k];
      if (!line.lump_sum || !reason[k].empty()) continue;
      size_t text = k + 1;
      while (text < n && lines[text].indent < 0) ++text;
      if (line.indent >= 0 && text < n && lines[text].indent > line.indent) {
        reason[k] = kHeadsByIndent;
        continue;
      }
      if (line.amount) continue;
      size_t next = k + 1;
      while (next < n && !lines[next].has_result) ++next;
      if (next < n && lines[next].level == 0 && (lines[next].lump_sum || lines[next].refers_to_sheet))
        reason[k] = kHeadsByFollowers;
    }

    // The level each place gives: the headings still open above it, closed
    // by their amounts where the document prints them, else by indentation,
    // else a heading right below another is one level deeper and one after
    // items stands beside the last heading.
    struct Open {
      int level;
      int indent;
      std::optional<int64_t> remaining;
    };
    std::vector<Open> open;
    bool items_since_heading = true;
    for (size_t k = 0; k < n; ++k) {
      const BreakdownLine& line = lines[k];
      if (line.level > 0) {
        while (!open.empty() && open.back().level >= line.level) open.pop_back();
        open.push_back({line.level, line.indent, line.amount});
        items_since_heading = false;
        continue;
      }
      if (reason[k].empty()) {
        if (line.amount) {
          for (Open& o : open)
            if (o.remaining) *o.remaining -= *line.amount;
        }
        // Page heads and name lines hold no result: a heading at the foot of
        // a page still heads the first lines of the next.
        if (line.has_result) items_since_heading = true;
        continue;
      }
      while (!open.empty() && open.back().remaining && *open.back().remaining <= 0) open.pop_back();
      int level = 1;
      if (!open.empty()) {
        const bool indented = line.indent >= 0 && (line.indent > 0 || open.back().indent > 0);
        if (!items_since_heading || open.back().remaining) {
          level = open.back().level + 1;
        } else if (indented) {
          while (!open.empty() && open.back().indent >= line.indent) open.pop_back();
          level = open.empty() ? 1 : open.back().level + 1;
        } else {
          level = open.back().level;
        }
      }
      level = std::min(level, kDeepestLevel);
      while (!open.empty() && open.back().level >= level) open.pop_back();
      open.push_back({level, line.indent, line.amount});
      items_since_heading = false;
      heading_items_[line.row] = {level, reason[k]};
    }
  }

  // A sheet that no item refers to: the recognition's warning, word for word.
  void UnlinkedSheet(int r) {
    const TextView kind = grid_.GetTextView(r, col::kKind);
    const double number = NumberValue(kind);
    bool referred = false;
    if (auto it = referred_.find(number); it != referred_.end()) {
      for (int row : it->second) referred = referred || (row != 0 && row != r);
    }
    if (referred && !unlinked_.count(r)) return;
    Add(r, col::kKind, FindingKind::kUnlinkedSheet, UnlinkedSheetTitle(r) + u" " + UnlinkedSheetText(kind),
        Trim(kind));
  }

  // A line with a quantity and a unit (or an item code and a quantity)
  // whose values reached no result row.
  void MissedRow(int r, const RowFields& fields) {
    // Only a field that begins with a digit can hold the quantity.
    bool number = false;
    for (int k = 2; k <= fields.Last() && !number; ++k) number = StartsWithDigit(fields[k]);
    if (!number) return;
    if (RowHasContent(grid_, r)) return;
    const Text name = Plain(fields.FirstFilled());
    if (IsTotalOrCostName(name) || Contains(name, u"工事名")) return;
    const TextView mode = grid_.GetTextView(r, col::kReadingStage);
    const double state = NumberValue(mode);
    const bool cost_summary = !IsBlank(mode) && (state == 1 || state == 2);
    // Lines of the cost summary without a sheet reference are amounts unless
    // they carry a quantity and a unit (other than a lump sum).
    const bool summary_amount = cost_summary && !HasReference(fields, in_.start_codes);

    for (int k = 2; k <= fields.Last(); ++k) {
      const std::optional<double> quantity = WholeNumber(fields[k]);
      if (!quantity || *quantity <= 0) continue;
      std::optional<TextView> unit;
      if (LooksLikeUnit(fields[k + 1])) {
        unit = fields[k + 1];
      } else if (IsBlank(fields[k + 1]) && LooksLikeUnit(fields[k + 2])) {
        unit = fields[k + 2];
      } else if (k - 1 >= 2 && LooksLikeUnit(fields[k - 1])) {
        unit = fields[k - 1];
      }
      const bool coded = !unit && !summary_amount && LooksLikeItemCode(fields[1]);
      if (!unit && !coded) continue;
      if (summary_amount && Plain(*unit) == kLumpSumUnit) return;
      if (ReachedResult(r, *quantity)) return;
      const Text evidence = unit ? Plain(fields[k]) + u" " + Plain(*unit) : Plain(fields[1]) + u" " + Plain(fields[k]);
      Add(r, col::Field(k), FindingKind::kMissedRow,
          unit ? Text(u"数量と単位のある行に認識結果がありません: ") + evidence
               : Text(u"コードと数量のある行に認識結果がありません: ") + evidence,
          evidence);
      return;
    }
  }

  // True when a result row near r holds the same quantity.
  bool ReachedResult(int r, double quantity) const {
    auto group = rows_by_quantity_.find(quantity);
    if (group == rows_by_quantity_.end()) return false;
    auto it = std::lower_bound(group->second.begin(), group->second.end(), r - kResultRowsAbove);
    return it != group->second.end() && *it <= r + kResultRowsBelow;
  }

  // A sheet whose per-quantity is 1 or empty while its title line or the
  // two lines after it print another figure "当り".
  void PerQuantityOfSheet(int r) {
    const TextView quantity = grid_.GetTextView(r, col::kQuantity);
    if (!IsBlank(quantity) && QuantityValue(quantity) != 1) return;
    int title = r;
    for (int t = r; t >= std::max(1, r - kTitleRowsAbove); --t) {
      if (t < r && (NumberValue(grid_.GetTextView(t, col::kKind)) > 0 || IsColumnHeader(RowFields(grid_, t)))) break;
      if (IsTitleLine(RowFields(grid_, t))) {
        title = t;
        break;
      }
    }
    if (title == r) title = std::max(1, r - kPhraseLinesAfterTitle);
    for (int t = title; t <= std::min(rows_, title + kPhraseLinesAfterTitle); ++t) {
      const RowFields fields(grid_, t);
      if (t > title && IsColumnHeader(fields)) break;
      const RowFields above(grid_, t - 1);
      for (int k = 1; k <= fields.Last(); ++k) {
        const std::optional<PerQuantity> phrase = FindPerQuantity(fields[k], LastFilled(above));
        if (!phrase || NumberValue(phrase->figure) == 1 || NumberValue(phrase->figure) <= 0) continue;
        const Text current = IsBlank(quantity) ? Text(u"なし") : Trim(quantity);
        Add(r, col::kQuantity, FindingKind::kPerQuantity,
            u"単位数量が " + current + u" ですが、表題は「" + phrase->Phrase() + u"」です", phrase->Phrase());
        return;
      }
    }
  }

  // 4, 5, 7: the item itself: its name, its number, its quantity and unit.
  void ItemName(int r) {
    const TextView kind = grid_.GetTextView(r, col::kKind);
    const TextView name = grid_.GetTextView(r, col::kName);
    if (IsBlank(name)) return;
    const double kind_value = NumberValue(kind);
    if (kind_value == RowKindValue(RowKind::kProjectName) || kind_value == RowKindValue(RowKind::kProjectLocation)) return;  // project name and location
    if (MayHaveLeader(name) && WithoutLeader(name) != Trim(name)) {
      Add(r, col::kName, FindingKind::kLeader, u"品名に引出線が残っています: " + Trim(name), Trim(name));
    }
    if (!IsBlank(kind)) return;

    if (auto heading = heading_items_.find(r); heading != heading_items_.end()) {
      const Text level = RowKindCell(HeadingKind(heading->second.level));
      Add(r, col::kKind, FindingKind::kHeadingAsItem,
          u"見出し「" + Trim(name) + u"」が一式の項目として取り込まれています（" + Text(heading->second.reason) +
              u"）。修正で " + level + u" の見出しにします",
          level);
      return;
    }

    const TextView detail = grid_.GetTextView(r, col::kDetailNo);
    const double number = NumberValue(detail);
    const Text detail_text = number > in_.start_codes[kTemporaryStart] ? Trim(detail) : Text();
    const bool temporary = !detail_text.empty() && !labour_codes_.count(detail_text);
    if (temporary && IsHeadingName(Plain(name))) {
      Add(r, col::kDetailNo, FindingKind::kHeadingTemporary,
          u"見出し「" + Trim(name) + u"」に臨時単価番号 " + detail_text + u" が付いています", detail_text);
      return;
    }

    const bool no_quantity = IsBlank(grid_.GetTextView(r, col::kQuantity));
    const bool no_unit = IsBlank(grid_.GetTextView(r, col::kUnit));
    if (!no_quantity && !no_unit) return;
    const Text message = no_quantity && no_unit ? Text(u"数量と単位がありません")
                         : no_quantity           ? Text(u"数量がありません")
                                                 : Text(u"単位がありません");
    Add(r, no_quantity ? col::kQuantity : col::kUnit, FindingKind::kMissingQuantityOrUnit,
        message + u": " + Trim(name), Trim(name));
  }

  // A reference in a remarks cell that names no sheet of the document.
  void UnknownReference(int r, const RowFields& fields) {
    for (int k = 2; k <= fields.Last(); ++k) {
      const std::optional<Reference> ref = FindReference(fields[k], in_.start_codes);
      if (!ref || sheets_.count(ref->sheet)) continue;
      if (Contains(Plain(fields[1]), u"工事名")) return;  // the page head repeats the project name
      Add(r, col::Field(k), FindingKind::kUnknownReference, u"参照先の表がありません: " + ref->text, ref->text);
    }
  }

  const ReviewInput& in_;
  const Grid& grid_;
  const int rows_;
  int first_body_row_ = 1;
  // Lookups by hash: their cost stays the same however long the document.
  std::unordered_set<int64_t> sheets_;
  // The first two rows that refer to each number (enough to tell whether a
  // row other than a given one does).
  using ReferringRows = std::array<int, 2>;
  std::unordered_map<double, ReferringRows> referred_;
  std::unordered_map<double, std::vector<int>> rows_by_quantity_;  // rows ascending
  std::unordered_set<int> unlinked_;
  std::unordered_set<Text> labour_codes_;
  struct HeadingItem {
    int level;
    TextView reason;
  };
  std::unordered_map<int, HeadingItem> heading_items_;  // by row
  std::vector<Finding> findings_;
};

}  // namespace

int KindNumber(FindingKind kind) { return static_cast<int>(kind); }

std::optional<FindingKind> KindFromNumber(int number) {
  if (number < 1 || number > kFindingKindCount) return std::nullopt;
  return static_cast<FindingKind>(number);
}

TextView KindName(FindingKind kind) { return Info(kind).name; }
bool HasFix(FindingKind kind) { return Info(kind).fixable; }
bool BlocksConversion(FindingKind kind) { return Info(kind).blocks_conversion; }

int CountBlocking(std::span<const Finding> findings) {
  return static_cast<int>(
      std::count_if(findings.begin(), findings.end(), [](const Finding& f) { return BlocksConversion(f.kind); }));
}

Text WithoutLeader(TextView name) {
  Text t = Trim(ReplaceAll(name, u"\u3000", u" "));
  size_t begin = 0;
  while (begin < t.size() && (IsLeader(t[begin]) || t[begin] == u' ')) ++begin;
  size_t end = t.size();
  size_t run = 0;
  while (end > begin && (IsLeader(t[end - 1]) || t[end - 1] == u' ')) {
    --end;
    if (t[end] != u' ') ++run;
  }
  // One long vowel, hyphen or period at the end belongs to the word ("ｼﾝﾅｰ");
  // of a run of long vowels, the first does ("ﾛｰﾗｰｰｰ").
  if (run >= 1 && end < t.size()) {
    size_t last = t.size();
    while (last > end && t[last - 1] == u' ') --last;
    const TextView trailing = TextView(t).substr(end, last - end);
    const bool long_vowels = trailing.find_first_not_of(kLongVowels) == TextView::npos;
    if (run == 1 && kWordEndings.find(t[last - 1]) != TextView::npos) {
      end = last;
    } else if (long_vowels && end > begin) {
      ++end;
    }
  }
  if (begin >= end) return Trim(name);  // nothing but leader: leave it to the estimator
  return Trim(TextView(t).substr(begin, end - begin));
}

std::vector<Finding> ReviewGrid(const ReviewInput& input) {
  if (!input.grid) return {};
  return Reviewer(input).Run();
}

KindCounts CountByKind(std::span<const Finding> findings) {
  KindCounts counts{};
  for (const Finding& f : findings) ++counts[static_cast<size_t>(KindNumber(f.kind))];
  return counts;
}

Text ReviewSummaryLine(std::span<const Finding> findings) {
  if (findings.empty()) return u"review: no findings";
  const KindCounts counts = CountByKind(findings);
  Text line = u"review: " + IntText(static_cast<int64_t>(findings.size())) +
              (findings.size() == 1 ? u" finding: " : u" findings: ");
  bool first = true;
  for (const KindInfo& info : kKinds) {
    const int count = counts[static_cast<size_t>(KindNumber(info.kind))];
    if (count == 0) continue;
    if (!first) line += u", ";
    line += Text(info.name) + u" " + IntText(count);
    first = false;
  }
  return line;
}

GridEdit FixFinding(Grid& grid, const Finding& finding) {
  GridEdit edit;
  const int r = finding.row;
  if (r < 1 || r > grid.RowCount()) return edit;
  switch (finding.kind) {
    case FindingKind::kLeader:
      edit = SetCellText(grid, r, col::kName, WithoutLeader(grid.GetText(r, col::kName)));
      break;
    case FindingKind::kPerQuantity: {
      const std::optional<PerQuantity> q = FindPerQuantity(finding.evidence, u"");
      if (!q) break;
      edit = SetCellText(grid, r, col::kQuantity, FormatQuantity(NumberValue(q->figure)));
      if (!q->unit.empty()) edit.Append(SetCellText(grid, r, col::kUnit, NormalizeUnit(q->unit)));
      break;
    }
    case FindingKind::kHeadingAsItem: {
      const double level = NumberValue(finding.evidence);
      if (!IsHeadingKind(level)) break;
      edit = SetCellText(grid, r, col::kKind, Trim(finding.evidence));
      for (int c : {col::kQuantity, col::kUnit, col::kDetailNo}) edit.Append(SetCellText(grid, r, c, Text()));
      break;
    }
    case FindingKind::kHeadingTemporary:
      for (int c : {col::kKind, col::kName, col::kKikaku, col::kQuantity, col::kUnit, col::kDetailNo,
                    col::kSheetTitle}) {
        edit.Append(SetCellText(grid, r, c, Text()));
      }
      break;
    default:
      break;
  }
  return edit;
}

GridEdit FixAllOfKind(Grid& grid, std::span<const Finding> findings, FindingKind kind) {
  GridEdit edit;
  for (const Finding& f : findings)
    if (f.kind == kind) edit.Append(FixFinding(grid, f));
  return edit;
}

}  // namespace dz
