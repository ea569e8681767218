// The review list: after every recognition, the rows of the import grid that
// the estimator should check before converting, each with a short Japanese
// message and the evidence that raised it. The review reads the grid and the
// recognition's results and never changes them; the fixes below are separate
// operations that return the edit they made, so that it can be undone.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "config/settings.h"
#include "editing/grid_editing.h"
#include "grid/grid.h"
#include "text/strings.h"

namespace dz {

// The kinds of findings; the numbers are the ones the command line prints.
enum class FindingKind {
  kUnlinkedSheet = 1,       // 該当データなし: a sheet no item refers to
  kMissedRow = 2,           // 取り込まれていない行: quantity and unit, but no result
  kPerQuantity = 3,         // 単位数量: per-quantity 1 while the title says otherwise
  kLeader = 4,              // 引出線: an item name keeps leader characters
  kHeadingTemporary = 5,    // 見出しの臨時単価: a heading got a temporary unit-price number
  kUnknownReference = 6,    // 参照先なし: a reference names no sheet of the document
  kMissingQuantityOrUnit = 7,  // 数量・単位なし: an item without quantity or unit
  kHeadingAsItem = 8,          // 項目になった見出し: a lump-sum line that heads the lines below it
};
constexpr int kFindingKindCount = 8;

int KindNumber(FindingKind kind);
// The kind of a number 1..kFindingKindCount; none for any other number.
std::optional<FindingKind> KindFromNumber(int number);
// The kind's name as the lists show it ("単位数量").
TextView KindName(FindingKind kind);
// True for the kinds that have a mechanical fix (引出線, 単位数量, 見出しの臨時単価,
// 項目になった見出し).
bool HasFix(FindingKind kind);
// The kinds that are asked about (desktop program) or refused (command line
// with --strict) before a conversion: rows lost, per-quantities, references,
// headings that would become unit-price records.
bool BlocksConversion(FindingKind kind);

struct Finding {
  int row = 0;
  int col = 0;
  FindingKind kind = FindingKind::kUnlinkedSheet;
  Text message;   // short, Japanese, for the list
  Text evidence;  // what raised it (the per-quantity phrase, the reference, ...)
};

// How many findings are of the kinds that are asked about before a conversion.
int CountBlocking(std::span<const Finding> findings);

struct ReviewInput {
  const Grid* grid = nullptr;
  // The sheets the recognition's post-pass warned about (rows), when the grid
  // comes straight from a recognition; sheets that no row of the grid refers
  // to are found without it too.
  std::span<const int> unlinked_sheet_rows;
  // The start numbers of the settings (temporary unit prices, T, C, S sheets).
  std::array<int, 5> start_codes = kDefaultStartCodes;
};

// Every finding, ordered by row, then kind. The cost is linear in the grid's
// size.
std::vector<Finding> ReviewGrid(const ReviewInput& input);

// Findings per kind; index = kind number (index 0 unused).
using KindCounts = std::array<int, kFindingKindCount + 1>;
KindCounts CountByKind(std::span<const Finding> findings);
// "review: 12 findings: 単位数量 9, 引出線 3", or "review: no findings".
Text ReviewSummaryLine(std::span<const Finding> findings);

// Applies the fix of one finding to the grid and returns the edit (empty when
// the kind has no fix or the grid already holds the fixed texts):
//   引出線 strips the leader from the name, 単位数量 writes the figure and unit
//   of the phrase as the sheet's per-quantity, 見出しの臨時単価 clears the
//   row's result (columns 1 to 6 and 8), 項目になった見出し makes the row a
//   heading of the level in the finding's evidence ("-2") and clears its
//   quantity, unit and temporary number.
GridEdit FixFinding(Grid& grid, const Finding& finding);
// Fixes every finding of one kind, as one edit.
GridEdit FixAllOfKind(Grid& grid, std::span<const Finding> findings, FindingKind kind);

// An item name without the leader runs at its start and end (blanks trimmed).
Text WithoutLeader(TextView name);

}  // namespace dz
