// What the grid's columns 1, 7 and 9 hold besides plain numbers: the row kinds
// of column 1 (a sheet's number, or one of the codes below), the reading
// state that column 7 records for every row, and the codes a person types
// into column 9 to steer the recognition. The grid stores them as texts and
// numbers; the code names them here and converts at the grid's edge.
#pragma once

#include "text/strings.h"

namespace dz {

// Column 1 codes of the rows that are no sheet and no item.
enum class RowKind : int {
  kHeading1 = -1,  // breakdown heading, level 1
  kHeading2 = -2,
  kHeading3 = -3,
  kHeading4 = -4,  // typed by hand below level 3; raising the levels makes it level 3
  kSheetTotal = -994,        // "計" closing a sheet
  kContractCost = -995,      // "請負工事費"
  kWorkTypeClass = -996,     // "工種区分"
  kDirectCostTotal = -997,   // "直接工事費計"
  kProjectLocation = -998,   // "工事場所"
  kProjectName = -999,       // the project's name
};

constexpr int RowKindValue(RowKind kind) { return static_cast<int>(kind); }

// The code as column 1 holds it: "-999".
constexpr TextView RowKindText(RowKind kind) {
  switch (kind) {
    case RowKind::kHeading1: return u"-1";
    case RowKind::kHeading2: return u"-2";
    case RowKind::kHeading3: return u"-3";
    case RowKind::kHeading4: return u"-4";
    case RowKind::kSheetTotal: return u"-994";
    case RowKind::kContractCost: return u"-995";
    case RowKind::kWorkTypeClass: return u"-996";
    case RowKind::kDirectCostTotal: return u"-997";
    case RowKind::kProjectLocation: return u"-998";
    case RowKind::kProjectName: return u"-999";
  }
  return u"";
}

inline Text RowKindCell(RowKind kind) { return Text(RowKindText(kind)); }

// True when the cell's text is exactly the kind's code.
constexpr bool IsRowKind(TextView cell, RowKind kind) { return cell == RowKindText(kind); }

// The heading kind of level 1 to 3.
constexpr RowKind HeadingKind(int level) { return static_cast<RowKind>(-level); }

// True for the codes of the three heading levels, as text or as number.
constexpr bool IsHeadingKind(TextView cell) {
  return IsRowKind(cell, RowKind::kHeading1) || IsRowKind(cell, RowKind::kHeading2) ||
         IsRowKind(cell, RowKind::kHeading3);
}
constexpr bool IsHeadingKind(double value) { return value == -1 || value == -2 || value == -3; }

// Where the recognition believes it is in the document. Column 7 of every
// item row records the stage it was read in, and the conversion chooses the
// files by it.
enum class ReadingStage : int {
  kAwaitProjectName = -3,      // the head: waiting for the project's name
  kAwaitLocation = -2,         // the head: waiting for the location
  kAwaitDirectCostTotal = -1,  // the head: waiting for "直接工事費計"
  kBreakdown = 0,
  kCostSummary = 1,
  kAwaitContractCost = 2,   // waiting for the contract cost
  kSheetExpected = 3,       // a new sheet's title expected
  kSheetLines = 4,
  kGeneralConditions = 5,   // "共通仕様書": the rest is not read
};

constexpr int StageValue(ReadingStage stage) { return static_cast<int>(stage); }

// The codes of column 9 that force the reading stage of a row ("0" ends the
// reading at that row); the row-kind codes of column 9 name the row instead.
namespace stage_code {
constexpr TextView kEndReading = u"0";
constexpr TextView kBreakdown = u"1";
constexpr TextView kCostSummary = u"2";
constexpr TextView kSheetExpected = u"3";
constexpr TextView kGeneralConditions = u"5";
}  // namespace stage_code

// An item of the sheet lines whose negative detail number names no sheet
// keeps that number in column 6 raised by this offset; the conversion takes
// the offset off again and registers the item as a unit price.
constexpr int kSheetlessDetailOffset = 100000;

}  // namespace dz
