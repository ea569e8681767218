// The recognition pass (RecognizeRows): one walk down the import grid that
// decides what every row of a design document is. It is a scanner with a
// stage (ReadingStage, grid/row_kinds.h; column 7 records it for every row)
// and one pending item (RecognitionState::pending) that the procedures fill
// from one or a few rows and CommitPendingRow writes into a grid row.
//
// One row through the pass:
//
//   ReadRowFields        text fields, field count and the user's code (column 9)
//        |
//   kStageOverrides      tests read in order, each with the stages it applies in
//        |               and the stage it leads to; some end the row here
//        |               (code "0", 工種区分, a step back, a lettered heading)
//   DispatchRow          the handler of the stage:
//        |                 -3 -2 -1  HandleHeadRow        the document head
//        |                  0        HandleBreakdownRow   the breakdown (工事費内訳表)
//        |                  1        HandleSummaryRow     the cost summary
//        |                  2        HandleDirectCostRow  waiting for 請負工事費
//        |                  3        HandleSheetStartRow  a sheet's title
//        |                  4        HandleSheetLineRow   a sheet's lines
//        |                  5        nothing: 共通仕様書, the rest is not read
//   ApplyDecision        the RowDecision the override or the handler returned:
//        |               the next stage and how far the row pointer moves (past
//        |               rows a handler read with its own, or back)
//   FillModeColumn       the stage into column 7 of the row last written
//        |
//   the next row, until the last row or the row that holds "施工ﾊﾟｯｹｰｼﾞ区分一覧表".
//   Then FinishRecognition links the sheets to the items that refer to them
//   (after PromoteLevels once more when it meets a level below -3), and
//   CopySheetTitleNumbers fills in the numbers of the "SP…号表" titles.
//
// The stages and the procedures that move between them (each returns the move
// in its RowDecision):
//
//   -3 AwaitProjectName  --ReadProjectName (…設計書, 工事名 …)-->  -2 AwaitLocation
//   -2 AwaitLocation     --ReadLocation (工事箇所, 施工場所)-->  -1 AwaitDirectCostTotal
//   -3, -2, -1           --HandleHeadRow (a lone 本工事費内訳書, 直接工事費(…) …)-->  0 Breakdown
//    0 Breakdown         --ReadDirectCostTotal (直接工事費計, 共通仮設…)-->  1 CostSummary
//    0 Breakdown         --ReadBreakdownItem (A(…, 施工)-->  3 SheetExpected
//    2 AwaitContractCost --HandleDirectCostRow (請負工事費, 本工事費, 工事価格)-->  3 SheetExpected
//    3 SheetExpected     --ReadColumnHeaderLine, ReadDetailSheetLine (the column header
//                          under a sheet's title), ReadUnitPriceSheetHeading (T, C, B単…号),
//                          HandleSheetStartRow (a title with its quantity, a numbered
//                          name "1)", "(1)")-->  4 SheetLines
//    3 SheetExpected     --HandleSheetStartRow (共通仕様書)-->  5 GeneralConditions
//    4 SheetLines        --HandleSheetLineRow (the sheet's total 計, 合計)-->  3 SheetExpected
//    any                 --DetectLetteredLayout ("A(" after a lettered heading)-->  3
//
// and the overrides of kStageOverrides, in their order:
//
//    4   --the first 工種区分 row-->                                 1
//    4   --a new sheet's title ("円" under "金"; 明細表 第…号)-->      3
//    any --code 1, 2, 3, 5 of column 9-->                          0, 1, 3, 5
//    any --code -995 (請負工事費), -997 (直接工事費計)-->             3, 2
//    2   --"号" in text field 6: the row above is read again-->    1
//    1…5 --請負工事費 (in 2 also 本工事費 …)-->                       2, or -1 the second
//          time, with the part after the first contract cost read once more
//    any --共通仮設費計-->                                           2
//    4   --市単独工事, 整備促進工事, 附帯工事費-->                      -1
//    1   --単価番号-->                                               3
//    0   --a lone 補助工事, 本工事費-->                                -3
//    3   --工事明(1 (lettered)-->                                   -3
//    1   --A(1 (lettered)-->                                        3
//    1   --補助工事, 本工事費内訳書工種:, 本工事費-->                    2
#include <algorithm>
#include <array>
#include <optional>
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

// A row as the override table sees it: the row as read, the recognizer and its
// state, and the text field 1 without blanks, taken when a test first needs it.
struct RowScan {
  RowScan(Recognizer& recognizer, RecognitionState& state, const Grid& g, int row, std::vector<char>& stepped)
      : rec(recognizer), s(state), grid(g), read_row(row), stepped_back(stepped) {}

  Recognizer& rec;
  RecognitionState& s;
  const Grid& grid;
  int read_row;  // the row as read (the row pointer may move on)
  // Rows from which the pass has already stepped back once.
  std::vector<char>& stepped_back;

  const Text& f(int k) const { return s.fields[static_cast<size_t>(k)]; }
  ReadingStage stage() const { return s.state; }
  // Text field 1 without blanks, once the user's codes have had their say.
  TextView compact() {
    if (!compact_taken) {
      compact_text = rec.CompactTextView(compact_storage);
      compact_taken = true;
    }
    return compact_text;
  }
  void FieldOneChanged() { compact_taken = false; }

 private:
  Text compact_storage;
  TextView compact_text;  // into text field 1 or compact_storage
  bool compact_taken = false;
};

// The stages an override applies in.
class Stages {
 public:
  static constexpr Stages Any() { return Stages(~0u); }
  static constexpr Stages Only(ReadingStage stage) { return Stages(Bit(stage)); }
  constexpr bool Has(ReadingStage stage) const { return (bits_ & Bit(stage)) != 0; }

 private:
  explicit constexpr Stages(unsigned bits) : bits_(bits) {}
  static constexpr unsigned Bit(ReadingStage stage) { return 1u << (StageValue(stage) + 3); }
  unsigned bits_;
};

// What else happens when an override's test holds, before its stage is taken.
enum class Effect {
  kNone,
  kEndRow,                 // the row goes no further (column 9 "0")
  kWorkTypeClass,          // the row is the work-type class row; it goes no further
  kClearHeaderLine,        // a new sheet: its column header is still to come
  kTakeSheetNumber,        // the plain sheet title's number becomes the pending kind
  kNewSheetNumber,         // … and a new sheet's column header is still to come
  kResetColumns,           // the column positions of the sheet before are forgotten
  kLabelContractCost,      // text field 1 reads as the row kind the user typed
  kLabelDirectCostTotal,
  kLabelProjectName,
  kLabelLocation,
  kStepBack,               // read the row above again, then this one
  kLeaveSeparateWorks,     // the contract cost: the separate works end
  kReadAgain,              // the contract cost again: read the part after the first once more
  kMarkRow,                // red text field 1
  kDetectLetteredLayout,   // DetectLetteredLayout; a lettered heading ends the row
  kBeginSeparateWorks,     // the row begins the separately accounted works
  kSeparateWorksMode,      // the rows from here belong to the separate works
  kNameFromField3,         // the name stands in text field 3
};

using Test = bool (*)(RowScan&);

// In the stages of `in`, when `test` holds for the row (or, for an override of
// a code, the row carries `code` in column 9), `effect` happens and the stage
// becomes `next` (none: it stays).
struct StageOverride {
  Stages in;
  Test test;
  std::optional<ReadingStage> next;
  Effect effect;
  TextView code = {};
};

// The override of a code the user typed into column 9, in any stage.
constexpr StageOverride ForCode(TextView code, std::optional<ReadingStage> next, Effect effect = Effect::kNone) {
  return {Stages::Any(), nullptr, next, effect, code};
}

bool Holds(const StageOverride& o, RowScan& r) { return o.test ? o.test(r) : r.s.code == o.code; }

using S = ReadingStage;

// The number of a plain sheet title among a sheet's lines, or nothing.
bool PlainSheetTitle(RowScan& r, Text& number) { return !r.s.lettered && DetailSheetNumber(r.f(1), number); }

// The contract cost's line.
bool IsContractCostLine(RowScan& r) {
  return (r.compact() == kContractCost && StageValue(r.stage()) > 0) ||
         (r.stage() == S::kAwaitContractCost && IsOneOf(r.f(1), kMainWorksTitles));
}

// The overrides of the stage before the stage's handler sees the row, read in
// this order: each sees the stage the ones before it left; an effect that ends
// the row stops the reading.
constexpr StageOverride kStageOverrides[] = {
    // The user's code "0": the row is not read.
    ForCode(stage_code::kEndReading, {}, Effect::kEndRow),
    // The first "工種区分" row of the pass; among a sheet's lines the cost summary follows.
    {Stages::Only(S::kSheetLines), [](RowScan& r) { return r.s.work_type_row == 0 && Contains(r.f(1), kWorkTypeClass); },
     S::kCostSummary, Effect::kWorkTypeClass},
    {Stages::Any(), [](RowScan& r) { return r.s.work_type_row == 0 && Contains(r.f(1), kWorkTypeClass); }, {},
     Effect::kWorkTypeClass},
    // Sheet titles that start a new sheet while a sheet's lines are read.
    {Stages::Only(S::kSheetLines),
     [](RowScan& r) {
       return r.s.lettered && StartsWith(r.f(1), kLetteredSheetYen) &&
              TrimView(r.grid.GetTextView(r.read_row - 1, col::Field(1))) == kLetteredSheetAbove;
     },
     S::kSheetExpected, Effect::kClearHeaderLine},
    {Stages::Only(S::kSheetLines),
     [](RowScan& r) {
       Text number;
       return PlainSheetTitle(r, number) && number != r.s.current_detail_sheet_number;
     },
     S::kSheetExpected, Effect::kNewSheetNumber},
    {Stages::Only(S::kSheetLines),
     [](RowScan& r) {
       Text number;
       return PlainSheetTitle(r, number);
     },
     {}, Effect::kTakeSheetNumber},
    // The user's code of column 9 forces a stage, or names the row's kind.
    ForCode(stage_code::kBreakdown, S::kBreakdown),
    ForCode(stage_code::kCostSummary, S::kCostSummary),
    ForCode(stage_code::kSheetExpected, S::kSheetExpected, Effect::kResetColumns),
    ForCode(stage_code::kGeneralConditions, S::kGeneralConditions, Effect::kResetColumns),
    ForCode(RowKindText(RowKind::kContractCost), S::kSheetExpected, Effect::kLabelContractCost),
    ForCode(RowKindText(RowKind::kDirectCostTotal), S::kAwaitContractCost, Effect::kLabelDirectCostTotal),
    ForCode(RowKindText(RowKind::kProjectName), {}, Effect::kLabelProjectName),
    ForCode(RowKindText(RowKind::kProjectLocation), {}, Effect::kLabelLocation),
    // A sheet reference while the contract cost is awaited: the summary goes
    // on; the row above is read again in the cost summary, then this one (once
    // per row, so that two rows cannot send the pass back and forth).
    {Stages::Only(S::kAwaitContractCost),
     [](RowScan& r) {
       return Contains(r.f(6), kSheetReferenceMark) && !r.stepped_back[static_cast<size_t>(r.read_row)];
     },
     S::kCostSummary, Effect::kStepBack},
    // The contract cost: the first time the sheets follow; again, the part
    // after the first one is read once more.
    {Stages::Any(), [](RowScan& r) { return IsContractCostLine(r) && r.s.restart_row == 0; }, S::kAwaitContractCost,
     Effect::kLeaveSeparateWorks},
    {Stages::Any(), [](RowScan& r) { return IsContractCostLine(r) && r.s.restart_row != 0; },
     S::kAwaitDirectCostTotal, Effect::kReadAgain},
    {Stages::Any(), [](RowScan& r) { return r.compact() == kCommonTemporaryTotal; }, S::kAwaitContractCost,
     Effect::kMarkRow},
    {Stages::Any(), [](RowScan&) { return true; }, {}, Effect::kDetectLetteredLayout},
    {Stages::Only(S::kSheetLines), [](RowScan& r) { return IsOneOf(Trim(r.f(1)), kSeparateWorksTitles); },
     S::kAwaitDirectCostTotal, Effect::kBeginSeparateWorks},
    {Stages::Only(S::kCostSummary), [](RowScan& r) { return r.f(1) == kUnitPriceNumberHeader; }, S::kSheetExpected,
     Effect::kResetColumns},
    {Stages::Only(S::kBreakdown),
     [](RowScan& r) { return IsOneOf(r.compact(), kBreakdownEndTitles) && r.rec.RestIsBlank(); },
     S::kAwaitProjectName, Effect::kNone},
    {Stages::Only(S::kSheetExpected),
     [](RowScan& r) { return r.s.lettered && StartsWith(r.compact(), kLetteredSecondPart); }, S::kAwaitProjectName,
     Effect::kSeparateWorksMode},
    {Stages::Only(S::kCostSummary),
     [](RowScan& r) { return r.s.lettered && StartsWith(r.compact(), kLetteredFirstSheet); }, S::kSheetExpected,
     Effect::kNone},
    {Stages::Only(S::kCostSummary), [](RowScan& r) { return IsOneOf(r.compact(), kMainWorksTitles); },
     S::kAwaitContractCost, Effect::kNone},
    {Stages::Only(S::kCostSummary), [](RowScan& r) { return r.f(1).empty() && !r.f(3).empty(); }, {},
     Effect::kNameFromField3},
};

// An override's effect on the row; a consumed row goes no further.
RowDecision ApplyEffect(Effect effect, RowScan& r) {
  constexpr RowDecision kGoOn;
  constexpr RowDecision kRowDone{.next = {}, .consumed = true};
  Recognizer& rec = r.rec;
  RecognitionState& s = r.s;
  Text& f1 = s.fields[1];
  switch (effect) {
    case Effect::kNone:
      return kGoOn;
    case Effect::kEndRow:
      return kRowDone;
    case Effect::kWorkTypeClass:
      if (!s.pending.name.empty()) rec.Flush(s.row);
      s.pending.row_kind = RowKindText(RowKind::kWorkTypeClass);
      s.pending.name = From(f1, f1.find(kWorkTypeClass) + kWorkTypeClass.size());
      if (!r.f(2).empty()) s.pending.name = r.f(2);
      rec.CommitAt(s.row, s.row);
      s.work_type_row = s.row;
      return kRowDone;
    case Effect::kClearHeaderLine:
      s.header_line_text.clear();
      return kGoOn;
    case Effect::kNewSheetNumber:
    case Effect::kTakeSheetNumber: {
      Text number;
      DetailSheetNumber(f1, number);
      s.pending.row_kind = number;
      if (effect == Effect::kNewSheetNumber) s.header_line_text.clear();
      return kGoOn;
    }
    case Effect::kResetColumns:
      rec.ResetColumnIndexes();
      return kGoOn;
    case Effect::kLabelContractCost:
      f1 = kContractCostLabel;
      break;
    case Effect::kLabelDirectCostTotal:
      f1 = kDirectCostTotalLabel;
      break;
    case Effect::kLabelProjectName:
      f1.insert(0, kProjectNameLabel);
      break;
    case Effect::kLabelLocation:
      f1.insert(0, kProjectLocationLabel);
      break;
    case Effect::kStepBack:
      r.stepped_back[static_cast<size_t>(r.read_row)] = 1;
      return {.next = {}, .move = std::max(s.row - 2, 0) - s.row, .consumed = true};
    case Effect::kLeaveSeparateWorks:
      s.separate_works_mode = 0;
      return kGoOn;
    case Effect::kReadAgain: {
      const RowDecision back{.next = {}, .move = s.restart_row - s.row};
      s.reread_count += 1;
      s.restart_row = 0;
      rec.ClearPendingRecord();
      return back;
    }
    case Effect::kMarkRow:
      rec.MarkRow(r.read_row);
      return kGoOn;
    case Effect::kDetectLetteredLayout: {
      RowDecision layout = rec.DetectLetteredLayout(s.row);
      layout.consumed = s.heading_seen;
      return layout;
    }
    case Effect::kBeginSeparateWorks:
      s.separate_works_mode = 1;
      s.separate_works_seen = true;
      s.separate_flags[static_cast<size_t>(r.read_row)] = 1;
      return kGoOn;
    case Effect::kSeparateWorksMode:
      s.separate_works_mode = 1;
      return kGoOn;
    case Effect::kNameFromField3:
      f1 = r.f(3);
      break;
  }
  r.FieldOneChanged();
  return kGoOn;
}

// Reads the override table in order for the row, each decision taken before
// the next test; true when the row goes no further.
bool ApplyStageOverrides(RowScan& r) {
  for (const StageOverride& o : kStageOverrides) {
    if (!o.in.Has(r.s.state) || !Holds(o, r)) continue;
    RowDecision decision = ApplyEffect(o.effect, r);
    if (o.next) decision.next = o.next;
    r.rec.ApplyDecision(decision);
    if (decision.consumed) return true;
  }
  return false;
}

// The row holds a text in a result column, or any cell of it a colour other
// than the defaults.
bool HasResultCells(const Grid& grid, int row) {
  if (grid.HasColors(row)) return true;
  for (int c = col::kKind; c <= col::kReadingStage; ++c) {
    if (!grid.GetTextView(row, c).empty()) return true;
  }
  return false;
}

}  // namespace

void Recognizer::ClearPendingRecord() { s_.pending = PendingRecord{}; }

void Recognizer::CommitAt(int row, int i) {
  s_.current_row = row;
  CommitPendingRow(i);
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

TextView Recognizer::CompactTextView(Text& storage) {
  Text& field1 = s_.fields[1];
  std::replace(field1.begin(), field1.end(), u'\u3000', u' ');
  return CompactView(field1, storage);
}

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

void Recognizer::StartPass() {
  // Every pass begins from the same state, so that running the recognition
  // again on an unchanged grid gives the same result.
  const int n = grid_.RowCount();
  s_ = RecognitionState();
  s_.separate_flags.assign(static_cast<size_t>(n) + 1, 0);
  // A freshly loaded grid has nothing in the result columns: only the rows
  // from the first to the last one holding a result text or colour are cleared.
  int first = 0, last = 0;
  for (int r = 1; r <= n; ++r) {
    if (!HasResultCells(grid_, r)) continue;
    if (first == 0) first = r;
    last = r;
  }
  if (first > 0) {
    const Block results{first, col::kKind, last, col::kReadingStage};
    grid_.ClearBlock(results);
    grid_.ResetBlockColors(results);
  }
  const std::array<int, 5>& codes = ctx_.settings ? ctx_.settings->start_codes : kDefaultStartCodes;
  s_.t_start = codes[kTStart];
  s_.c_start = codes[kCStart];
  s_.s_start = codes[kSStart];
}

RowDecision Recognizer::DispatchRow(int i) {
  switch (s_.state) {
    case ReadingStage::kAwaitProjectName:
    case ReadingStage::kAwaitLocation:
    case ReadingStage::kAwaitDirectCostTotal:
      return HandleHeadRow(i);
    case ReadingStage::kBreakdown:
      return HandleBreakdownRow(i);
    case ReadingStage::kCostSummary:
      return HandleSummaryRow(i);
    case ReadingStage::kAwaitContractCost:
      return HandleDirectCostRow(i);
    case ReadingStage::kSheetExpected:
      return HandleSheetStartRow(i);
    case ReadingStage::kSheetLines:
      return HandleSheetLineRow(i);
    case ReadingStage::kGeneralConditions:
      break;
  }
  return {};
}

void Recognizer::ApplyDecision(const RowDecision& decision) {
  if (decision.next) s_.state = *decision.next;
  s_.row += decision.move;
}

bool Recognizer::RecognizeRows() {
  if (ctx_.loaded_lines < 1 || grid_.RowCount() < 1 || !ctx_.grid_visible) return false;
  const int n = grid_.RowCount();
  StartPass();
  std::vector<char> stepped_back(static_cast<size_t>(n) + 1, 0);

  for (s_.row = 1; s_.row <= n; ++s_.row) {
    const int i = s_.row;
    if (ctx_.progress && i % kProgressEvery == 0) ctx_.progress(i, ctx_.loaded_lines);
    ReadRowFields(i);
    s_.separate_flags[static_cast<size_t>(i)] = s_.separate_works_mode;
    RowScan scan{*this, s_, grid_, i, stepped_back};
    if (!ApplyStageOverrides(scan)) ApplyDecision(DispatchRow(s_.row));
    FillModeColumn();
    if (Contains(s_.fields[1], kPackageTable)) break;
  }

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
