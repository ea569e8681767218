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

constexpr TextView kConsumptionTax = u"消費税相当額";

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

// True when any of columns 1 to 6 of the row, with its blanks removed, is
// neither empty nor ".".
}  // namespace

Text UnlinkedSheetTitle(int row) { return u"第 " + IntText(row) + u"行 該当データなし"; }
Text UnlinkedSheetText(TextView row_kind) { return u"明細No " + Text(row_kind) + u" "; }

void Recognizer::FinishRecognition(int& restart_flag) {
  Grid& grid = grid_;
  const int rows = grid.RowCount();
  const int temporary_start = ctx_.settings ? ctx_.settings->start_codes[kTemporaryStart]
                                            : kDefaultStartCodes[kTemporaryStart];
  std::vector<int>& flags = s_.separate_flags;
  if (flags.size() < static_cast<size_t>(rows) + 1) flags.resize(static_cast<size_t>(rows) + 1, 0);
  s_.separate_works_mode = s_.separate_works_seen ? 1 : 0;
  // A sweep that stops for the levels to be promoted is run again: only the
  // last sweep's findings stand.
  s_.unlinked_sheet_rows.clear();
  s_.warnings.clear();

  // Sweep 1: colours, sheet links and item codes.
  std::vector<char> used(static_cast<size_t>(rows) + 1, 0);
  RowIndex rows_by_detail;  // rows whose column 6 is above 0
  RowIndex rows_by_kind;    // rows whose column 1 is above 0
  for (int n = 1; n <= rows; ++n) {
    const double detail = NumberValue(grid.GetTextView(n, col::kDetailNo));
    if (detail > 0) rows_by_detail[detail].push_back(n);
    const double kind = NumberValue(grid.GetTextView(n, col::kKind));
    if (kind > 0) rows_by_kind[kind].push_back(n);
  }

  for (int i = 1; i <= rows; ++i) {
    if (i % 100 == 0 && ctx_.progress) ctx_.progress(i, rows);
    // A view, read only before the row's texts are written (a sheet that gets
    // no reference is not written at all; colours are kept apart from texts).
    const TextView kind_text = grid.GetTextView(i, col::kKind);
    const double kind = NumberValue(kind_text);
    if (kind == -4) {
      // A level below -3: the pass promotes the levels and runs this again.
      restart_flag = 1;
      return;
    }
    grid.SetBlockBackColor({i, col::kKind, i, col::kMode}, KindBackground(kind));
    grid.SetTextColor(i, col::kMode, flags[static_cast<size_t>(i)] == 1 ? colors::kRed : colors::kBlack);

    if (kind > 0) {
      // The first row of a sheet: find the items that refer to it.
      int references = 0;
      bool skip_earlier = false;
      auto group = rows_by_detail.find(kind);
      if (group != rows_by_detail.end()) {
        const std::vector<int>& candidates = group->second;  // not changed while linking
        for (int n : candidates) {
          if (n == i) continue;
          int& flag_n = flags[static_cast<size_t>(n)];
          if (used[static_cast<size_t>(n)]) {
            skip_earlier = true;
            continue;
          }
          if (flag_n <= 0 && n < i && skip_earlier) continue;
          if (grid.GetTextView(n, col::kName) == kConsumptionTax) continue;
          if (skip_earlier && flag_n <= 0) flag_n = 1;
          if (flag_n > 0) {
            int& flag_i = flags[static_cast<size_t>(i)];
            flag_i = flag_n;
            s_.separate_works_mode = 1;
            grid.SetTextColor(i, col::kMode, colors::kRed);
            if (references > 0) {
              flag_i = 2;
              grid.SetTextColor(i, col::kMode, colors::kMagenta);
            }
          }
          grid.SetText(i, col::kName, grid.GetText(n, col::kName));
          grid.SetText(i, col::kKikaku, grid.GetText(n, col::kKikaku));
          grid.SetText(i, col::kUnit, grid.GetText(n, col::kUnit));
          ++references;
          used[static_cast<size_t>(n)] = 1;
          if (s_.separate_works_mode == 0) break;  // the first reference wins
          // With separate works the same sheet number may come again further
          // down (the second project's sheet); that later sheet row takes the
          // further references.
          if (references == 1 && HasRowBelow(rows_by_kind, kind, n, i)) break;
        }
      }
      if (references == 0) {
        grid.SetBlockBackColor({i, col::kKind, i, col::kMode}, colors::kYellow);
        grid.SetActiveCell({i, col::kKind});
        s_.unlinked_sheet_rows.push_back(i);
        s_.warnings.push_back({UnlinkedSheetTitle(i), UnlinkedSheetText(kind_text)});
      }
    } else {
      if (grid.GetTextView(i, col::kDetailNo).empty() && TrimView(kind_text).empty()) {
        Text name = grid.GetText(i, col::kName);
        Text code;
        LookUpItemCode(name, code, grid.GetTextView(i, col::kUnit));
        const double code_value = NumberValue(code);
        if (code_value != 0) {
          grid.SetText(i, col::kDetailNo, code);
          if (code_value > 0) AddRow(rows_by_detail, code_value, i);
        }
      }
    }
  }

  // Sweep 2: temporary numbers for the items that refer to no sheet.
  s_.state = ReadingStage::kBreakdown;
  int64_t counter = temporary_start;
  auto assign_temporary = [&](int row) {
    ++counter;
    grid.SetInt(row, col::kDetailNo, counter);
    grid.SetTextColor(row, col::kMode, colors::kBlue);
  };
  for (int i = 1; i <= rows; ++i) {
    // Read before the row's column 6 is written.
    const TextView kind_text = grid.GetTextView(i, col::kKind);
    if (kind_text == u"0") continue;
    s_.current_row = i;
    if (!RowHasContent(grid, i) || grid.GetTextView(i, col::kMode).empty()) continue;
    const int64_t state = grid.GetInt(i, col::kMode);
    const TextView detail = grid.GetTextView(i, col::kDetailNo);
    if (state == StageValue(ReadingStage::kBreakdown)) {
      if (NumberValue(kind_text) == 0 && Compact(detail).empty()) assign_temporary(i);
    } else if (state == StageValue(ReadingStage::kCostSummary)) {
      if (NumberValue(kind_text) == 0 && detail.empty()) assign_temporary(i);
    } else if (state == StageValue(ReadingStage::kSheetExpected) || state == StageValue(ReadingStage::kSheetLines)) {
      const int64_t kind = grid.GetInt(i, col::kKind);
      if (kind > 0 || kind == RowKindValue(RowKind::kSheetTotal)) continue;
      const TextView name = grid.GetTextView(i, col::kName);
      if (name == u"計") continue;  // a subtotal line
      const Text bare_name = Compact(name);
      const bool lump_sum_sundry =
          (bare_name == u"諸雑費" || bare_name == u"雑品") && TrimView(grid.GetTextView(i, col::kUnit)) == u"式";
      if (lump_sum_sundry || kind != 0) continue;
      if (NumberValue(detail) == 0) assign_temporary(i);
      grid.SetTextColor(i, col::kMode, colors::kBlue);
    }
  }

  // Sweep 3: in the document mode "二重の明細番号の場合" the sheets' items may
  // carry small detail numbers that also number the breakdown's sheets.
  if (ctx_.document_mode != DocumentMode::kDoubleDetailNumbers) return;
  RowIndex breakdown_rows_by_detail;  // rows of state 0 by the value of column 6
  std::map<double, int> first_row_by_kind;  // first row of another state by the value of column 1
  for (int n = 1; n <= rows; ++n) {
    if (NumberValue(grid.GetTextView(n, col::kMode)) == StageValue(ReadingStage::kBreakdown)) {
      breakdown_rows_by_detail[NumberValue(grid.GetTextView(n, col::kDetailNo))].push_back(n);
    } else {
      first_row_by_kind.emplace(NumberValue(grid.GetTextView(n, col::kKind)), n);
    }
  }
  // Sweep 3 writes only column 6 of rows of state 4, which the indexes do not
  // hold, so they stay valid for the whole sweep.
  for (int i = 1; i <= rows; ++i) {
    if (grid.GetTextView(i, col::kMode).empty() || grid.GetInt(i, col::kMode) != StageValue(ReadingStage::kSheetLines)) continue;
    const int64_t r = grid.GetInt(i, col::kDetailNo);
    const auto sheet = first_row_by_kind.find(static_cast<double>(r));
    const int stop = sheet == first_row_by_kind.end() ? rows + 1 : sheet->second;
    if (r <= 10) {
      // Every breakdown row above the sheet with the same number renumbers the
      // item once more.
      auto group = breakdown_rows_by_detail.find(static_cast<double>(r));
      if (group != breakdown_rows_by_detail.end()) {
        const auto end = std::lower_bound(group->second.begin(), group->second.end(), stop);
        const int64_t renumbered = end - group->second.begin();
        if (renumbered > 0) {
          counter += renumbered;
          grid.SetInt(i, col::kDetailNo, counter);
        }
      }
    }
    if (sheet == first_row_by_kind.end() && r < 0 && r < temporary_start && grid.GetTextView(i, col::kUnit) != u"%") {
      grid.SetInt(i, col::kDetailNo, r + kSheetlessDetailOffset);
    }
  }
}

}  // namespace dz
