// Internal to src/recognition and its tests; everything else uses
// recognition/recognition.h.
//
// The recognition pass: a state machine over the rows of the import grid
// that decides what every row of a design document is and writes its findings
// into columns 1 to 8 (recognize_rows.cpp draws it). The procedures share the
// pending item and the sheet's columns in the recognition state; the stage
// and the row pointer change only where the pass takes the RowDecision a
// procedure returns.
//
// The procedures are defined by family:
//   recognize_rows.cpp      the pass (RecognizeRows): its stages drawn, the override table
//   state_handlers.cpp      HandleHeadRow ... HandleSheetLineRow
//   head_and_totals.cpp     project name, location, totals, breakdown levels
//   item_lines.cpp          row fields, detail sheet titles, per-quantity, PromoteLevels
//   unit_price_headings.cpp unit-price headings and item fields
//   detail_rows.cpp         detail rows, sundry rates, lettered layout detection
//   commit_rows.cpp         commit, column headers, names and units
//   finish_recognition.cpp  the post-pass with its code tables (code_tables.cpp)
//   split_number_repair.cpp numbers the text tool split over two rows or cells
//   recognizer.cpp          the entry point (RecognizeGrid)
#pragma once

#include <optional>

#include "recognition/recognition.h"
#include "recognition/recognition_state.h"

namespace dz {

// The leader characters that may stand in front of a heading or an item
// name: the hyphen, the half-width and the full-width middle dot.
constexpr TextView kLeaderChars = u"\u2010\uFF65\u30FB";
// The longest leader run that is read as such.
constexpr size_t kLongestLeaderRun = 4;

// How many times the first character of `text`, when it is a leader
// character, repeats at its start, counted up to kLongestLeaderRun; 0 when
// the text does not begin with a leader.
size_t LeadingLeaderRun(TextView text);

// A sheet reference in the remarks ends in this mark ("第12号", "S単3号").
constexpr TextView kSheetReferenceMark = u"号";
// The unit of a lump-sum item ("1 式").
constexpr TextView kLumpSumUnit = u"式";
// The mark of a per-quantity text ("100m当り").
constexpr TextView kPer = u"当り";

// The code typed into column 9 that commits the row's item at once.
constexpr TextView kCommitNowCode = u"9";

// A line of a page's head or foot that every page repeats (事業名, 工事名 …),
// tested on the line's text without blanks.
bool IsPageFurniture(TextView compact);

// An "SP…号表" sheet title of the remarks.
bool IsSheetTitle(TextView text);

// Text field `position` of the row being read (empty for 0 and past the last).
const Text& FieldOf(const RecognitionState& state, int position);

// What the post-pass decided.
enum class FinishOutcome {
  kFinished,       // every sweep ran
  kPromoteLevels,  // a heading below level 3 stopped the first sweep: the
                   // levels are to be raised and the post-pass run again
};

// What a procedure of the pass decided about the row it was given. The pass
// applies it (ApplyDecision): no procedure changes the stage or moves the row
// pointer itself.
struct RowDecision {
  std::optional<ReadingStage> next;  // the stage from here on; none: it stays
  int move = 0;           // how far the row pointer moves: past the rows read after
                          // the given one, or back
  bool consumed = false;  // the row is taken: the handler's later rules pass it

  // This decision followed by a later one on the same row: the later stage
  // wins, the moves add up, a consumed row stays consumed.
  RowDecision& Then(const RowDecision& later) {
    if (later.next) next = later.next;
    move += later.move;
    consumed = consumed || later.consumed;
    return *this;
  }
};

struct RecognitionContext {
  Grid* grid = nullptr;
  const Settings* settings = nullptr;
  DocumentMode document_mode = DocumentMode::kNormal;
  int loaded_lines = 0;
  bool grid_visible = true;
  std::array<int, 3> detail_line_limits = kDetailLineLimits;
  ProgressFn progress;  // may be empty
};

class Recognizer {
 public:
  Recognizer(RecognitionState& state, const RecognitionContext& context);

  // The whole pass over the grid, with the post-pass. False when there is
  // nothing to recognise (no loaded lines, no rows, the grid not shown): the
  // grid and the state are left as they are.
  bool RecognizeRows();
  // Clears the result columns and the state for a new pass.
  void StartPass();
  // Hands the row to the handler of the current stage.
  RowDecision DispatchRow(int i);
  // Takes the decision's stage and moves the row pointer: the one place the
  // pass changes them.
  void ApplyDecision(const RowDecision& decision);
  // The stage a row is read in once `decision` is taken.
  ReadingStage StageAfter(const RowDecision& decision) const { return decision.next.value_or(s_.state); }

  // --- pass driver and shared definitions (recognize_rows.cpp)
  void ClearPendingRecord();
  // After the post-pass: the first row of an "SP…号表" sheet title with a number
  // in column 6 gives that number to every later row of the same title.
  void CopySheetTitleNumbers();
  // Makes `row` the grid's current row and commits the pending record there
  // (column 7 coloured by the separate-works flag of row i, the row being read).
  void CommitAt(int row, int i);
  // Commits at the row above the row pointer, then makes the row pointer's
  // row current again.
  void Flush(int i);
  // Red text in the text field 1 cell of the row.
  void MarkRow(int row);
  // Red text in the row's cell at the name position.
  void MarkNameCell(int row);
  // Trim(RemoveSpaces(text field 1)); the full-width blanks of text field 1
  // become half-width blanks.
  Text CompactText();
  // The same without a copy when text field 1 has no blanks: a view into text
  // field 1 or `storage`, valid until either changes.
  TextView CompactTextView(Text& storage);
  // Every text field from 2 to the field count is empty after its blanks are
  // removed (a row with one field counts as blank); like Compact with the side
  // effect of RemoveSpaces on those fields.
  bool RestIsBlank();
  // The current row's text field at a column position (empty for 0).
  const Text& FieldAt(int position) const;

  // --- state handlers (state_handlers.cpp); each reads row i in the current stage
  RowDecision HandleHeadRow(int i);
  RowDecision HandleBreakdownRow(int i);
  // An item line of the breakdown sheet (`compact`: its text field 1 without blanks).
  RowDecision ReadBreakdownItem(int i, const Text& compact);
  // A lump-sum line ("式 1") without a sheet reference becomes a heading; true
  // when it did.
  bool ReadLumpSumHeading(int i);
  RowDecision HandleSummaryRow(int i);
  RowDecision HandleDirectCostRow(int i);
  RowDecision HandleSheetStartRow(int i);
  RowDecision HandleSheetLineRow(int i);

  // --- document head and totals (head_and_totals.cpp); `stage` is the stage
  // the row is read in so far
  RowDecision ReadProjectName(int i, ReadingStage stage);
  RowDecision ReadLocation(int i, ReadingStage stage);
  RowDecision ReadDirectCostTotal(int i);
  RowDecision ReadLeaderLevel(int i);
  void AssignIndentLevel();

  // --- item lines (item_lines.cpp)
  void ReadRowFields(int i);
  RowDecision ReadDetailSheetLine(int i, ReadingStage stage);
  // The per-quantity figure of a text ("100m当り") into the pending quantity.
  void ReadPerQuantityFigure(TextView t);
  // The unit of a per-quantity text into the pending unit.
  void SplitPerQuantityUnit(TextView t);
  void PromoteLevels();

  // --- unit-price sheet headings and item fields (unit_price_headings.cpp)
  RowDecision ReadUnitPriceSheetHeading(int i, ReadingStage stage);
  // The first row from `row` on whose text field 1 is blank, made current.
  int SkipFilledRows(int row);
  void ReadItemFields();
  // Cleans the pending quantity: no blanks, half-width, no group separators.
  void NormalizeQuantityText();
  static int CountLeadingSpaces(TextView text);

  // --- detail rows, sundry rates, lettered layout (detail_rows.cpp)
  void AccumulateDetailRow(int i);
  void AccumulateLetteredDetailRow(int i);
  RowDecision ReadSundryRate(int i);
  RowDecision DetectLetteredLayout(int i);

  // --- commit, column headers, names and units (commit_rows.cpp)
  // Writes the pending record into the grid while row i is read, recorded in
  // `stage` (column 7), and clears it.
  void CommitPendingRow(int i, ReadingStage stage);
  void CommitPendingRow(int i) { CommitPendingRow(i, s_.state); }
  RowDecision ReadColumnHeaderLine(int i, ReadingStage stage);
  void ResetColumnIndexes();
  void FillModeColumn();
  // Breaks a long pending name into name and 規格 (limits in cp932 bytes).
  void SplitLongName();

  // --- post-pass (finish_recognition.cpp)
  FinishOutcome FinishRecognition();

 private:
  RecognitionState& s_;
  RecognitionContext ctx_;
  Grid& grid_;
};

}  // namespace dz
