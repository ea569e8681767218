// The post-pass of the recognition: colours every row by its kind, links every
// sheet to the item that refers to it, gives labour, fuel and sundry items their
// codes and the remaining items temporary numbers, and in the document mode
// "二重の明細番号の場合" renumbers items whose detail numbers collide with the
// breakdown's.
//
// The links and the renumbering look up rows through indexes built once per
// run (rows by the value of column 6, rows by the value of column 1) instead of
// scanning every row for every sheet; the rows are visited in the same order,
// so the first match and the order of the side effects are those of a scan.
#include <algorithm>
#include <map>
#include <vector>

#include "recognition/code_tables.h"
#include "recognition/recognizer.h"
#include "text/numbers.h"

namespace dz {

namespace {

constexpr Rgb kHeadingBack = MakeRgb(200, 200, 250);
constexpr Rgb kBSheetBack = MakeRgb(230, 240, 220);
constexpr Rgb kTSheetBack = MakeRgb(200, 250, 200);
constexpr Rgb kCSheetBack = MakeRgb(250, 200, 200);
constexpr Rgb kSSheetBack = MakeRgb(200, 225, 225);

// An item of this name refers to no sheet.
constexpr TextView kConsumptionTax = u"消費税相当額";
// A sheet's total line, and the lump-sum sundry items that get no temporary number.
constexpr TextView kSheetTotalName = u"計";
constexpr TextView kLumpSumSundries[] = {u"諸雑費", u"雑品"};
constexpr TextView kPercent = u"%";
// In the document mode "二重の明細番号の場合", detail numbers up to this one may
// number both a sheet item and a breakdown sheet.
constexpr int64_t kLowestSharedDetailNumber = 10;

// A sheet row's colour tells its letter: the ranges lie between the built-in
// start numbers of the T, C and S sheets and of the temporary unit prices.
Rgb KindBackground(double kind) {
  if (IsHeadingKind(kind)) return kHeadingBack;
  const int t_start = kDefaultStartCodes[kTStart], c_start = kDefaultStartCodes[kCStart],
            s_start = kDefaultStartCodes[kSStart], temporary_start = kDefaultStartCodes[kTemporaryStart];
  if (kind >= 1 && kind <= t_start - 1) return kBSheetBack;
  if (kind >= t_start + 1 && kind <= c_start - 1) return kTSheetBack;
  if (kind >= c_start + 1 && kind <= s_start - 1) return kCSheetBack;
  if (kind >= s_start + 1 && kind <= temporary_start - 1) return kSSheetBack;
  return colors::kWhite;
}

// Rows grouped by the numeric value of one column, each group in ascending
// row order.
using RowIndex = std::map<double, std::vector<int>>;

void AddRow(RowIndex& index, double value, int row) {
  std::vector<int>& rows = index[value];
  rows.insert(std::upper_bound(rows.begin(), rows.end(), row), row);
}

// True when a row below `below` other than `except` is in the group.
bool HasRowBelow(const RowIndex& index, double value, int below, int except) {
  auto group = index.find(value);
  if (group == index.end()) return false;
  for (auto it = std::upper_bound(group->second.begin(), group->second.end(), below); it != group->second.end(); ++it) {
    if (*it != except) return true;
  }
  return false;
}

}  // namespace

Text UnlinkedSheetTitle(int row) { return u"第 " + IntText(row) + u"行 該当データなし"; }
Text UnlinkedSheetText(TextView row_kind) { return u"明細No " + Text(row_kind) + u" "; }

namespace {

// The sweeps of the post-pass over the grid after the row loop.
class PostPass {
 public:
  PostPass(Grid& grid, RecognitionState& state, const RecognitionContext& context)
      : grid_(grid), s_(state), ctx_(context), rows_(grid.RowCount()),
        temporary_start_(context.settings ? context.settings->start_codes[kTemporaryStart]
                                          : kDefaultStartCodes[kTemporaryStart]),
        used_(static_cast<size_t>(rows_) + 1, 0) {}

  // Sweep 1: colours, sheet links and item codes. False when it stopped at a
  // heading below level 3.
  bool LinkSheetsAndCodes();
  // Sweep 2: temporary numbers for the items that refer to no sheet.
  void AssignTemporaryNumbers();
  // Sweep 3: in the document mode "二重の明細番号の場合" the sheets' items may
  // carry small detail numbers that also number the breakdown's sheets.
  void RenumberDoubleDetailNumbers();

 private:
  int& FlagOf(int row) { return s_.separate_flags[static_cast<size_t>(row)]; }
  // The first row of a sheet: the items that refer to it give it their name.
  void LinkSheet(int i, double kind, TextView kind_text);
  // A row that is no sheet and has no detail number: its labour, fuel or sundry code.
  void GiveItemCode(int i);
  void AssignTemporary(int row);

  Grid& grid_;
  RecognitionState& s_;
  const RecognitionContext& ctx_;
  const int rows_;
  const int temporary_start_;
  int64_t counter_ = 0;
  std::vector<char> used_;  // item rows whose reference a sheet took
  RowIndex rows_by_detail_;  // rows whose column 6 is above 0
  RowIndex rows_by_kind_;    // rows whose column 1 is above 0
};

bool PostPass::LinkSheetsAndCodes() {
  for (int n = 1; n <= rows_; ++n) {
    const double detail = NumberValue(grid_.GetTextView(n, col::kDetailNo));
    if (detail > 0) rows_by_detail_[detail].push_back(n);
    const double kind = NumberValue(grid_.GetTextView(n, col::kKind));
    if (kind > 0) rows_by_kind_[kind].push_back(n);
  }

  for (int i = 1; i <= rows_; ++i) {
    if (i % 100 == 0 && ctx_.progress) ctx_.progress(i, rows_);
    // A view, read only before the row's texts are written (a sheet that gets
    // no reference is not written at all; colours are kept apart from texts).
    const TextView kind_text = grid_.GetTextView(i, col::kKind);
    const double kind = NumberValue(kind_text);
    if (kind == RowKindValue(RowKind::kHeading4)) return false;
    grid_.SetBlockBackColor({i, col::kKind, i, col::kReadingStage}, KindBackground(kind));
    grid_.SetTextColor(i, col::kReadingStage, FlagOf(i) == 1 ? colors::kRed : colors::kBlack);
    if (kind > 0) {
      LinkSheet(i, kind, kind_text);
    } else {
      GiveItemCode(i);
    }
  }
  return true;
}

void PostPass::LinkSheet(int i, double kind, TextView kind_text) {
  int references = 0;
  bool skip_earlier = false;
  auto group = rows_by_detail_.find(kind);
  if (group != rows_by_detail_.end()) {
    const std::vector<int>& candidates = group->second;  // not changed while linking
    for (int n : candidates) {
      if (n == i) continue;
      int& flag_n = FlagOf(n);
      if (used_[static_cast<size_t>(n)]) {
        skip_earlier = true;
        continue;
      }
      if (flag_n <= 0 && n < i && skip_earlier) continue;
      if (grid_.GetTextView(n, col::kName) == kConsumptionTax) continue;
      if (skip_earlier && flag_n <= 0) flag_n = 1;
      if (flag_n > 0) {
        int& flag_i = FlagOf(i);
        flag_i = flag_n;
        s_.separate_works_mode = 1;
        grid_.SetTextColor(i, col::kReadingStage, colors::kRed);
        if (references > 0) {
          flag_i = 2;
          grid_.SetTextColor(i, col::kReadingStage, colors::kMagenta);
        }
      }
      grid_.SetText(i, col::kName, grid_.GetText(n, col::kName));
      grid_.SetText(i, col::kKikaku, grid_.GetText(n, col::kKikaku));
      grid_.SetText(i, col::kUnit, grid_.GetText(n, col::kUnit));
      ++references;
      used_[static_cast<size_t>(n)] = 1;
      if (s_.separate_works_mode == 0) break;  // the first reference wins
      // With separate works the same sheet number may come again further
      // down (the second project's sheet); that later sheet row takes the
      // further references.
      if (references == 1 && HasRowBelow(rows_by_kind_, kind, n, i)) break;
    }
  }
  if (references == 0) {
    grid_.SetBlockBackColor({i, col::kKind, i, col::kReadingStage}, colors::kYellow);
    grid_.SetActiveCell({i, col::kKind});
    s_.unlinked_sheet_rows.push_back(i);
    s_.warnings.push_back({UnlinkedSheetTitle(i), UnlinkedSheetText(kind_text)});
  }
}

void PostPass::GiveItemCode(int i) {
  if (!grid_.GetTextView(i, col::kDetailNo).empty() || !TrimView(grid_.GetTextView(i, col::kKind)).empty()) return;
  Text name = grid_.GetText(i, col::kName);
  Text code;
  LookUpItemCode(name, code, grid_.GetTextView(i, col::kUnit));
  const double code_value = NumberValue(code);
  if (code_value != 0) {
    grid_.SetText(i, col::kDetailNo, code);
    if (code_value > 0) AddRow(rows_by_detail_, code_value, i);
  }
}

void PostPass::AssignTemporary(int row) {
  ++counter_;
  grid_.SetInt(row, col::kDetailNo, counter_);
  grid_.SetTextColor(row, col::kReadingStage, colors::kBlue);
}

void PostPass::AssignTemporaryNumbers() {
  s_.state = ReadingStage::kBreakdown;
  counter_ = temporary_start_;
  for (int i = 1; i <= rows_; ++i) {
    // Read before the row's column 6 is written.
    const TextView kind_text = grid_.GetTextView(i, col::kKind);
    if (kind_text == u"0") continue;
    s_.current_row = i;
    if (!RowHasContent(grid_, i) || grid_.GetTextView(i, col::kReadingStage).empty()) continue;
    const int64_t state = grid_.GetInt(i, col::kReadingStage);
    const TextView detail = grid_.GetTextView(i, col::kDetailNo);
    if (state == StageValue(ReadingStage::kBreakdown)) {
      if (NumberValue(kind_text) == 0 && Compact(detail).empty()) AssignTemporary(i);
    } else if (state == StageValue(ReadingStage::kCostSummary)) {
      if (NumberValue(kind_text) == 0 && detail.empty()) AssignTemporary(i);
    } else if (state == StageValue(ReadingStage::kSheetExpected) || state == StageValue(ReadingStage::kSheetLines)) {
      const int64_t kind = grid_.GetInt(i, col::kKind);
      if (kind > 0 || kind == RowKindValue(RowKind::kSheetTotal)) continue;
      const TextView name = grid_.GetTextView(i, col::kName);
      if (name == kSheetTotalName) continue;  // a subtotal line
      const Text bare_name = Compact(name);
      const bool lump_sum_sundry = IsOneOf(bare_name, kLumpSumSundries) &&
                                   TrimView(grid_.GetTextView(i, col::kUnit)) == kLumpSumUnit;
      if (lump_sum_sundry || kind != 0) continue;
      if (NumberValue(detail) == 0) AssignTemporary(i);
      grid_.SetTextColor(i, col::kReadingStage, colors::kBlue);
    }
  }
}

void PostPass::RenumberDoubleDetailNumbers() {
  if (ctx_.document_mode != DocumentMode::kDoubleDetailNumbers) return;
  RowIndex breakdown_rows_by_detail;  // rows of state 0 by the value of column 6
  std::map<double, int> first_row_by_kind;  // first row of another state by the value of column 1
  for (int n = 1; n <= rows_; ++n) {
    if (NumberValue(grid_.GetTextView(n, col::kReadingStage)) == StageValue(ReadingStage::kBreakdown)) {
      breakdown_rows_by_detail[NumberValue(grid_.GetTextView(n, col::kDetailNo))].push_back(n);
    } else {
      first_row_by_kind.emplace(NumberValue(grid_.GetTextView(n, col::kKind)), n);
    }
  }
  // This sweep writes only column 6 of rows of state 4, which the indexes do
  // not hold, so they stay valid for the whole sweep.
  for (int i = 1; i <= rows_; ++i) {
    if (grid_.GetTextView(i, col::kReadingStage).empty() ||
        grid_.GetInt(i, col::kReadingStage) != StageValue(ReadingStage::kSheetLines))
      continue;
    const int64_t r = grid_.GetInt(i, col::kDetailNo);
    const auto sheet = first_row_by_kind.find(static_cast<double>(r));
    const int stop = sheet == first_row_by_kind.end() ? rows_ + 1 : sheet->second;
    if (r <= kLowestSharedDetailNumber) {
      // Every breakdown row above the sheet with the same number renumbers the
      // item once more.
      auto group = breakdown_rows_by_detail.find(static_cast<double>(r));
      if (group != breakdown_rows_by_detail.end()) {
        const auto end = std::lower_bound(group->second.begin(), group->second.end(), stop);
        const int64_t renumbered = end - group->second.begin();
        if (renumbered > 0) {
          counter_ += renumbered;
          grid_.SetInt(i, col::kDetailNo, counter_);
        }
      }
    }
    if (sheet == first_row_by_kind.end() && r < 0 && r < temporary_start_ && grid_.GetTextView(i, col::kUnit) != kPercent) {
      grid_.SetInt(i, col::kDetailNo, r + kSheetlessDetailOffset);
    }
  }
}

}  // namespace

FinishOutcome Recognizer::FinishRecognition() {
  std::vector<int>& flags = s_.separate_flags;
  const int rows = grid_.RowCount();
  if (flags.size() < static_cast<size_t>(rows) + 1) flags.resize(static_cast<size_t>(rows) + 1, 0);
  s_.separate_works_mode = s_.separate_works_seen ? 1 : 0;
  // A sweep that stops for the levels to be promoted is run again: only the
  // last sweep's findings stand.
  s_.unlinked_sheet_rows.clear();
  s_.warnings.clear();

  PostPass post_pass(grid_, s_, ctx_);
  if (!post_pass.LinkSheetsAndCodes()) return FinishOutcome::kPromoteLevels;
  post_pass.AssignTemporaryNumbers();
  post_pass.RenumberDoubleDetailNumbers();
  return FinishOutcome::kFinished;
}

}  // namespace dz
