// The recognition pass: the start of the pass, the per-row tests in their fixed
// order, the dispatch to the state handlers, and the steps after the row loop.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "recognition/recognizer.h"
#include "text/numbers.h"

namespace dz {

namespace {

// The pass ends after the row that holds this title: the table below it is not
// part of the estimate.
constexpr TextView kPackageTable = u"施工ﾊﾟｯｹｰｼﾞ区分一覧表";
// The first row that holds this label names the work-type class.
constexpr TextView kWorkTypeClass = u"工種区分";
constexpr int kProgressEvery = 100;

// A plain detail sheet's title: "明細表" … "第" <number> "号".
constexpr TextView kDetailSheetTitle = u"明細表";
// A lettered sheet starts on a line "円…" below a line "金".
constexpr TextView kLetteredSheetYen = u"円";
constexpr TextView kLetteredSheetAbove = u"金";
// Text field 1 as the user's codes of column 9 make it: the row kind's label.
constexpr TextView kContractCostLabel = u"請負金額";
constexpr TextView kDirectCostTotalLabel = u"直接工事費";
constexpr TextView kProjectNameLabel = u"工事名";
constexpr TextView kProjectLocationLabel = u"工事場所";
// A sheet reference in text field 6 while the contract cost is awaited: the
// cost summary goes on.
constexpr TextView kSheetReferenceMark = u"号";

// The contract cost, in any stage after the breakdown, and the titles of the
// main works' breakdown while the contract cost is awaited: the contract cost
// (again).
constexpr TextView kContractCost = u"請負工事費";
constexpr TextView kMainWorksTitles[] = {u"本工事費内訳書工種:", u"本工事費", u"補助工事"};
// The total of the common temporary costs: the contract cost comes next.
constexpr TextView kCommonTemporaryTotal = u"共通仮設費計";
// Titles that begin the separately accounted works among a sheet's lines.
constexpr TextView kSeparateWorksTitles[] = {u"市単独工事", u"整備促進工事", u"附帯工事費"};
// The column header of the unit-price-number layout in the cost summary.
constexpr TextView kUnitPriceNumberHeader = u"単価番号";
// Titles that end the breakdown and send the pass back to the document head.
constexpr TextView kBreakdownEndTitles[] = {u"補助工事", u"本工事費"};
// Lettered layout: the second part's first detail line, and the summary's first sheet line.
constexpr TextView kLetteredSecondPart = u"工事明(1";
constexpr TextView kLetteredFirstSheet = u"A(1";

// The text between "第" and the following "号" of a "明細表" title, or nothing.
bool DetailSheetNumber(TextView field, Text& number) {
  const size_t table = field.find(kDetailSheetTitle);
  if (table == kNotFound) return false;
  const size_t dai = field.find(u'第', table + 1);
  if (dai == kNotFound) return false;
  const size_t go = field.find(u'号', dai + 1);
  if (go == kNotFound) return false;
  number = ToNarrow(field.substr(dai + 1, go - dai - 1));
  return true;
}

}  // namespace

void Recognizer::ClearPendingRecord() { s_.pending = PendingRecord{}; }

void Recognizer::CommitAt(int row) {
  s_.current_row = row;
  CommitPendingRow(s_.row);
}

void Recognizer::Flush(int i) {
  s_.current_row = i - 1;
  CommitPendingRow(i);
  s_.current_row = i;
}

void Recognizer::MarkRow(int row) { grid_.SetTextColor(row, col::Field(1), colors::kRed); }

void Recognizer::MarkNameCell(int row) {
  grid_.SetTextColor(row, col::Field(std::max(1, s_.columns.name)), colors::kRed);
}

// RemoveSpaces leaves no U+0020 for a trim to take.
Text Recognizer::CompactText() { return RemoveSpaces(s_.fields[1]); }

bool Recognizer::RestIsBlank() {
  const int last = std::min(s_.field_count, RecognitionState::kMaxReadFields);
  for (int k = 2; k <= last; ++k) {
    Text& field = s_.fields[k];
    std::replace(field.begin(), field.end(), u'\u3000', u' ');
    if (!IsBlank(field)) return false;
  }
  return true;
}

const Text& FieldOf(const RecognitionState& state, int position) {
  static const Text kEmpty;
  if (position < 1 || position > RecognitionState::kMaxReadFields) return kEmpty;
  return state.fields[static_cast<size_t>(position)];
}

const Text& Recognizer::FieldAt(int position) const { return FieldOf(s_, position); }

bool Recognizer::RecognizeRows() {
  if (ctx_.loaded_lines < 1 || grid_.RowCount() < 1 || !ctx_.grid_visible) return false;
  const int n = grid_.RowCount();

  // Start of the pass. Every pass begins from the same state, so that running
  // the recognition again on an unchanged grid gives the same result.
  s_ = RecognitionState();
  s_.separate_flags.assign(static_cast<size_t>(n) + 1, 0);
  s_.resplit_done = false;
  const Block results{1, col::kKind, n, col::kMode};
  grid_.ClearBlock(results);
  grid_.ResetBlockColors(results);

  s_.separate_works_seen = false;
  s_.lettered = false;
  s_.level_indents = {-1, 0, 0};
  s_.separate_works_mode = 0;
  s_.skip = 0;
  s_.reread_count = 0;
  s_.restart_row = 0;
  s_.work_type_row = 0;
  s_.heading_seen = false;
  s_.current_detail_sheet_number.clear();
  s_.sheet_kind = 0;
  s_.state = ReadingStage::kAwaitProjectName;
  ClearPendingRecord();
  ResetColumnIndexes();
  const std::array<int, 5>& codes = ctx_.settings ? ctx_.settings->start_codes : kDefaultStartCodes;
  s_.t_start = codes[kTStart];
  s_.c_start = codes[kCStart];
  s_.s_start = codes[kSStart];
  s_.last_row_kind_written.clear();
  s_.pending.row_kind.clear();

  // Rows from which the pass has already stepped back once (state 2 with "号"
  // in text field 6); a second time the row is taken as it is, so that two rows
  // cannot send the pass back and forth.
  std::vector<char> stepped_back(static_cast<size_t>(n) + 1, 0);
  const int total = ctx_.loaded_lines;

  int& i = s_.row;
  for (i = 1; i <= n; ++i) {
    if (ctx_.progress && i % kProgressEvery == 0) ctx_.progress(i, total);

    ReadRowFields(i);
    s_.separate_flags[static_cast<size_t>(i)] = s_.separate_works_mode;
    const int read_row = i;
    Text* f = s_.fields.data();

    bool to_end = s_.code == stage_code::kEndReading;
    // Text field 1 without blanks, taken once the user's codes have had their say.
    Text c;

    // Work-type class: the first "工種区分" row of the pass.
    if (!to_end && Contains(f[1], kWorkTypeClass) && s_.work_type_row == 0) {
      if (!s_.pending.name.empty()) Flush(i);
      s_.pending.row_kind = RowKindText(RowKind::kWorkTypeClass);
      s_.pending.name = From(f[1], f[1].find(kWorkTypeClass) + kWorkTypeClass.size());
      if (!f[2].empty()) s_.pending.name = f[2];
      CommitAt(i);
      s_.work_type_row = i;
      if (s_.state == ReadingStage::kSheetLines) s_.state = ReadingStage::kCostSummary;
      to_end = true;
    }

    if (!to_end) {
      // Sheet titles that start a new sheet while sheet lines are read.
      if (s_.state == ReadingStage::kSheetLines) {
        if (s_.lettered && StartsWith(f[1], kLetteredSheetYen)) {
          if (TrimView(grid_.GetTextView(i - 1, col::Field(1))) == kLetteredSheetAbove) {
            s_.state = ReadingStage::kSheetExpected;
            s_.header_line_text.clear();
          }
        } else if (!s_.lettered) {
          Text number;
          if (DetailSheetNumber(f[1], number)) {
            s_.pending.row_kind = number;
            if (number != s_.current_detail_sheet_number) {
              s_.state = ReadingStage::kSheetExpected;
              s_.header_line_text.clear();
            }
          }
        }
      }

      // The user's code of column 9 forces a decision.
      const Text& code = s_.code;
      if (code == stage_code::kBreakdown) {
        s_.state = ReadingStage::kBreakdown;
      } else if (code == stage_code::kCostSummary) {
        s_.state = ReadingStage::kCostSummary;
      } else if (code == stage_code::kSheetExpected) {
        s_.state = ReadingStage::kSheetExpected;
        ResetColumnIndexes();
      } else if (code == stage_code::kGeneralConditions) {
        s_.state = ReadingStage::kGeneralConditions;
        ResetColumnIndexes();
      } else if (IsRowKind(code, RowKind::kContractCost)) {
        f[1] = kContractCostLabel;
        s_.state = ReadingStage::kSheetExpected;
      } else if (IsRowKind(code, RowKind::kDirectCostTotal)) {
        f[1] = kDirectCostTotalLabel;
        s_.state = ReadingStage::kAwaitContractCost;
      } else if (IsRowKind(code, RowKind::kProjectName)) {
        f[1] = Text(kProjectNameLabel) + f[1];
      } else if (IsRowKind(code, RowKind::kProjectLocation)) {
        f[1] = Text(kProjectLocationLabel) + f[1];
      }

      // Global tests.
      if (s_.state == ReadingStage::kAwaitContractCost && Contains(f[6], kSheetReferenceMark) && !stepped_back[static_cast<size_t>(i)]) {
        // The summary goes on: read the row above again in state 1, then this one.
        stepped_back[static_cast<size_t>(i)] = 1;
        s_.state = ReadingStage::kCostSummary;
        i = std::max(i - 2, 0);
        to_end = true;
      }
    }

    if (!to_end) {
      c = CompactText();
      if ((c == kContractCost && StageValue(s_.state) > 0) ||
          (s_.state == ReadingStage::kAwaitContractCost && IsOneOf(f[1], kMainWorksTitles))) {
        if (s_.restart_row == 0) {
          s_.state = ReadingStage::kAwaitContractCost;
          s_.separate_works_mode = 0;
        } else {
          // The contract cost again: read the part after the first one once more.
          i = s_.restart_row;
          s_.reread_count += 1;
          s_.state = ReadingStage::kAwaitDirectCostTotal;
          s_.restart_row = 0;
          ClearPendingRecord();
        }
      }
      if (c == kCommonTemporaryTotal) {
        s_.state = ReadingStage::kAwaitContractCost;
        MarkRow(read_row);
      }
      DetectLetteredLayout(i);
      to_end = s_.heading_seen;
    }

    if (!to_end) {
      if (s_.state == ReadingStage::kSheetLines && IsOneOf(Trim(f[1]), kSeparateWorksTitles)) {
        s_.separate_works_mode = 1;
        s_.state = ReadingStage::kAwaitDirectCostTotal;
        s_.separate_works_seen = true;
        s_.separate_flags[static_cast<size_t>(read_row)] = 1;
      }
      if (f[1] == kUnitPriceNumberHeader && s_.state == ReadingStage::kCostSummary) {
        s_.state = ReadingStage::kSheetExpected;
        ResetColumnIndexes();
      }
      if (s_.state == ReadingStage::kBreakdown && IsOneOf(c, kBreakdownEndTitles) && RestIsBlank()) s_.state = ReadingStage::kAwaitProjectName;
      if (s_.lettered && s_.state == ReadingStage::kSheetExpected && StartsWith(c, kLetteredSecondPart)) {
        s_.state = ReadingStage::kAwaitProjectName;
        s_.separate_works_mode = 1;
      }
      if (s_.lettered && s_.state == ReadingStage::kCostSummary && StartsWith(c, kLetteredFirstSheet)) s_.state = ReadingStage::kSheetExpected;
      if (s_.state == ReadingStage::kCostSummary && IsOneOf(c, kMainWorksTitles)) s_.state = ReadingStage::kAwaitContractCost;
      if (s_.state == ReadingStage::kCostSummary && f[1].empty() && !f[3].empty()) f[1] = f[3];

      switch (s_.state) {
        case ReadingStage::kAwaitProjectName:
        case ReadingStage::kAwaitLocation:
        case ReadingStage::kAwaitDirectCostTotal:
          HandleHeadRow(i);
          break;
        case ReadingStage::kBreakdown:
          HandleBreakdownRow(i);
          break;
        case ReadingStage::kCostSummary:
          HandleSummaryRow(i);
          break;
        case ReadingStage::kAwaitContractCost:
          HandleDirectCostRow(i);
          break;
        case ReadingStage::kSheetExpected:
          HandleSheetStartRow(i);
          break;
        case ReadingStage::kSheetLines:
          HandleSheetLineRow(i);
          break;
        default:
          break;
      }
    }

    FillModeColumn();
    if (Contains(s_.fields[1], kPackageTable)) break;
  }

  // After the row loop.
  if (FinishRecognition() == FinishOutcome::kPromoteLevels) {
    PromoteLevels();
    FinishRecognition();
  }

  CopySheetTitleNumbers();
  return true;
}

void Recognizer::CopySheetTitleNumbers() {
  // One pass with the number of each title found so far: the same result as
  // copying forward from every row, without scanning the rows below each one.
  const int last = grid_.RowCount();
  const int total = ctx_.loaded_lines;
  std::unordered_map<Text, Text> numbers_by_title;
  for (int r = 1; r <= last; ++r) {
    if (ctx_.progress && r % kProgressEvery == 0) ctx_.progress(r, total);
    const Text title = Trim(grid_.GetText(r, col::kSheetTitle));
    if (!IsSheetTitle(title)) continue;
    auto known = numbers_by_title.find(title);
    if (known != numbers_by_title.end()) {
      grid_.SetText(r, col::kDetailNo, known->second);
      continue;
    }
    // The number is taken as a 16-bit value.
    const int64_t v = RoundToInt(grid_.GetNumber(r, col::kDetailNo));
    if (v > 0 && v <= 32767) numbers_by_title.emplace(title, IntText(v));
  }
}

}  // namespace dz
