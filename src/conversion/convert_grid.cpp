/*
 * Turns the import grid into the records of a project's data files. GridWalk writes the project
 * headers once, then walks every grid row once per project; in separate-works mode 1 it walks
 * twice, and the separate-works flags split the breakdown and cost-summary rows between the two
 * projects. Each row is chosen by its kind in column 1 and by a reading stage carried in mode_
 * from column 7 of earlier rows. Its cells go into one pending ConversionItem and then through the
 * writers of each family (project, breakdown, unit price, detail) into the in-memory images of
 * DataFiles. After each row, the records no later row can change are settled, and the walk ends by
 * writing the current-project file.
 */
#include "conversion/convert_grid.h"

#include <array>
#include <limits>

#include "conversion/project_files.h"
#include "conversion/detail_files.h"
#include "conversion/unit_price_files.h"
#include "grid/row_kinds.h"
#include "conversion/breakdown_files.h"
#include "conversion/record_layout.h"
#include "text/cp932.h"
#include "text/numbers.h"

namespace dz {

namespace {

// Rounds with RoundToInt, then clamps, so an oversized cell value saturates instead of wrapping:
// 3e10 gives 2147483647.
int32_t ToInt32(double value) {
  int64_t v = RoundToInt(value);
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// The layout of a system kind's work-type master: file name, fixed record length in bytes, and how
// many leading records are looked at.
struct WorkTypeMaster {
  const char* name;
  size_t record_length;
  size_t last_record;
};

// The KOSHU master of a system kind ("1" to "4"), or null.
const WorkTypeMaster* MasterOf(const Text& system_kind) {
  static const std::array<WorkTypeMaster, 4> masters = {{
      {"KOSHU.MAS", 64, 21},
      {"KOSHU2.MAS", 84, 28},
      {"KOSHU3.MAS", 68, 2},
      {"KOSHU4.MAS", 462, 2},
  }};
  // Only the exact one-character texts "1" to "4" are accepted, and the digit picks the entry: "3"
  // gives masters[2].
  if (system_kind.size() != 1 || system_kind[0] < u'1' || system_kind[0] > u'4') return nullptr;
  return &masters[static_cast<size_t>(system_kind[0] - u'1')];
}

// Each master record begins with a name field of this many CP932 bytes.
constexpr size_t kWorkTypeNameBytes = 24;

// The trimmed, narrow work-type names of a master's considered records
// (index = record number - 1; empty names never match).
Failure ReadWorkTypeNames(const WorkTypeMaster& master, DataFiles& files, std::vector<Text>& names) {
  names.clear();
  // A missing master gives no names and no failure; only a failed read is passed on.
  const Result<const std::string*> image = files.Existing(master.name);
  if (image.failed()) return image.failure;
  const std::string* bytes = image.value;
  if (!bytes) return {};  // no master: no work-type code
  // Counts whole records only, capped at last_record: a 1300-byte image with 64-byte records gives
  // 20 records, and a trailing partial record is ignored.
  size_t records = std::min(bytes->size() / master.record_length, master.last_record);
  for (size_t i = 0; i < records; ++i) {
    // Whole records hold at least kWorkTypeNameBytes bytes, so the name field never runs past the
    // image.
    std::string_view field = std::string_view(*bytes).substr(i * master.record_length, kWorkTypeNameBytes);
    // Trimmed and made narrow, so that the names are compared on the same footing as the searched
    // name.
    names.push_back(ToNarrow(Trim(Cp932().Decode(field))));
  }
  return {};
}

}  // namespace

Result<int16_t> FindWorkTypeCode(const Text& name, const Text& system_kind, DataFiles& files) {
  // Both the numeric value and the exact text must name a kind from 1 to 4; if either check fails,
  // the result is code 0, not a failure.
  double kind = NumberValue(system_kind);
  if (kind != 1 && kind != 2 && kind != 3 && kind != 4) return int16_t{0};
  const WorkTypeMaster* master = MasterOf(system_kind);
  if (!master) return int16_t{0};
  std::vector<Text> names;
  if (Failure failure = ReadWorkTypeNames(*master, files, names); failure.failed()) return failure;
  Text narrow_name = ToNarrow(name);
  // The first containing master name wins, and its index plus one is the code: a match of names[2]
  // gives 3.
  for (size_t i = 0; i < names.size(); ++i) {
    if (!names[i].empty() && Contains(narrow_name, names[i])) return static_cast<int16_t>(i + 1);
  }
  return int16_t{0};
}

namespace {

// The walk over the grid with the state it carries from row to row.
class GridWalk {
 public:
  // The unit-price options are taken once and serve every unit-price write of both passes.
  GridWalk(const ConversionInput& input, ProjectNumbers& numbers, DataFiles& files)
      : in_(input), grid_(*input.grid), numbers_(numbers), files_(files) {
    options_.start_codes = input.settings->start_codes;
    options_.lettered = input.lettered;
    options_.date = input.date;
  }

  bool Run() {
    if (!WriteProjectHeaders()) return false;
    // mode_ starts at 0, so rows before the first column-7 value reach the default case and write
    // nothing.
    mode_ = 0;
    // Two passes happen only when the mode is exactly 1; any other value converts one project.
    const bool two = in_.separate_works_mode == 1;
    for (int pass = 1; pass <= (two ? 2 : 1); ++pass) {
      // Each pass writes under its own project record and base name.
      project_record_ = pass == 1 ? numbers_.project_record : numbers_.second_record;
      base_name_ = pass == 1 ? numbers_.base_name : numbers_.second_base_name;
      // A detail line before the first sheet heading belongs to no sheet: not
      // to the last sheet of an earlier conversion, nor (in the second
      // project) to a record of the first project's unit-price file.
      sheet_number_ = 0;
      sheet_record_ = 0;
      if (!OpenBreakdown()) return false;
      // The four files that SettleWritten releases after every row of this pass.
      settled_files_ = {UnitPriceFileName(base_name_), DetailFileName(base_name_), BreakdownFileName(base_name_),
                        BreakdownExtraFileName(base_name_)};
      for (int r = 1; r <= grid_.RowCount(); ++r) {
        // With one project the pass argument is 0, so the separate-works flags are ignored.
        if (!ConvertRow(r, two ? pass : 0)) return false;
        // Settling after each row keeps only the part that later rows may still change open in
        // memory.
        if (!SettleWritten()) return false;
      }
      CloseBreakdown();
    }
    // project_record_ still holds the last pass's record, so with two projects the second one
    // becomes the current project.
    return WriteCurrentProject();
  }

  // Why the walk stopped.
  const Failure& Stopped() const { return failure_; }

 private:
  // True when the step succeeded; else the walk keeps its failure.
  bool Done(Failure failure) {
    // Keeps only the first failure, because the walk stops at it.
    if (failure.ok()) return true;
    failure_ = std::move(failure);
    return false;
  }

  TextView Cell(int row, int col) const { return grid_.GetTextView(row, col); }
  double Number(int row, int col) const { return NumberValue(Cell(row, col)); }
  // The quantity of a row: the value of column 4 when its leading number is
  // not 0.
  double Quantity(int row) const {
    const TextView text = Cell(row, col::kQuantity);
    // The leading number decides whether the cell counts at all; QuantityValue gives the value.
    return NumberValue(text) != 0 ? QuantityValue(text) : 0;
  }
  int Flag(int row) const {
    const std::vector<int>* flags = in_.separate_flags;
    // A null flag vector or a row past its end counts as flag 0.
    return flags && row >= 0 && static_cast<size_t>(row) < flags->size() ? (*flags)[static_cast<size_t>(row)] : 0;
  }
  int TemporaryStart() const { return in_.settings->start_codes[kTemporaryStart]; }
  // The bounds are exclusive: with a start code of 9000, a value of 9500 counts, but 9000 and
  // 10000 do not.
  bool IsTemporaryUnitPrice(double d) const { return d > TemporaryStart() && d < 10000; }

  // Resets every field, including item_number and sheet_title.
  void ClearPendingRecord() { item_ = ConversionItem(); }
  // Name, 規格, unit and sheet title of the row into the pending record.
  void TakeItemTexts(int row) {
    item_.name = Cell(row, col::kName);
    item_.kikaku = Cell(row, col::kKikaku);
    item_.unit = Cell(row, col::kUnit);
    // Only the sheet title is trimmed; the other texts stay as the cells hold them.
    item_.sheet_title = Trim(Cell(row, col::kSheetTitle));
  }

  // pass: 0 with one project, else 1 or 2.
  bool ConvertRow(int r, int pass) {
    const TextView kind = Cell(r, col::kKind);
    // Kind "0" is matched as exact text and skips the row before its column 7 is read.
    if (kind == u"0") return true;
    // An empty row is skipped before its reading stage is read, so it cannot change the mode.
    if (!RowHasContent(grid_, r)) return true;
    ClearPendingRecord();
    item_.per_quantity = 0;
    // A non-empty column 7 sets the mode for this row and every row after it.
    if (!Cell(r, col::kReadingStage).empty()) mode_ = ToInt32(Number(r, col::kReadingStage));

    // Header rows are written whatever the mode, in each pass, to that pass's project record.
    if (IsRowKind(kind, RowKind::kProjectName) || IsRowKind(kind, RowKind::kProjectLocation) ||
        IsRowKind(kind, RowKind::kWorkTypeClass)) {
      if (!HeaderRow(r, kind)) return false;
    }

    switch (mode_) {
      case StageValue(ReadingStage::kBreakdown):
      case StageValue(ReadingStage::kCostSummary):
        // Pass 1 drops rows flagged 1, and pass 2 drops rows flagged below 1, so a row flagged 2
        // goes to both projects.
        if (pass == 1 && Flag(r) == 1) return true;
        if (pass == 2 && Flag(r) < 1) return true;
        return mode_ == StageValue(ReadingStage::kBreakdown) ? BreakdownLine(r) : SheetArrayEntry(r);
      // Sheet stages do not look at the flags: with two projects, their rows are written in both
      // passes.
      case StageValue(ReadingStage::kSheetExpected):
      case StageValue(ReadingStage::kSheetLines):
        return DetailSteps(r);
      default:
        return true;
    }
  }

  bool HeaderRow(int r, TextView kind) {
    if (IsRowKind(kind, RowKind::kProjectName)) {
      // Only the project name and its second name are trimmed; spaces are also removed from the
      // name before it is written.
      item_.name = Trim(Cell(r, col::kName));
      item_.kikaku = Trim(Cell(r, col::kKikaku));
      Text name = item_.name;
      return SetProjectNames(RemoveSpaces(name), item_.kikaku);
    }
    if (IsRowKind(kind, RowKind::kProjectLocation)) {
      item_.name = Cell(r, col::kName);
      Text name = item_.name;
      return SetProjectLocation(RemoveSpaces(name));
    }
    item_.name = Cell(r, col::kName);
    // A work-type class row with an empty name, or with no matching master name (code 0), writes
    // nothing.
    if (item_.name.empty()) return true;
    const Result<int16_t> found = FindWorkTypeCode(item_.name, in_.settings->system_kind, files_);
    if (!Done(found.failure)) return false;
    const int16_t code = found.value;
    return code > 0 ? SetProjectWorkType(code) : true;
  }

  bool BreakdownLine(int r) {
    int32_t code = 0;
    Text heading;
    double v = Number(r, col::kKind);
    // A nonzero kind that is not a heading still appends a record, with code 0 and no heading.
    if (v != 0) {
      if (IsHeadingKind(v)) {
        // Heading codes are truncated; detail numbers go through ToInt32 and are rounded.
        code = static_cast<int32_t>(v);
        item_.name = Cell(r, col::kName);
        heading = item_.name;
      }
    } else {
      double d = Number(r, col::kDetailNo);
      if (IsTemporaryUnitPrice(d)) {
        item_.item_number = ToInt32(d);
        TakeItemTexts(r);
        if (!EnsureUnitPrice()) return false;
        // The code is read back from item_ after EnsureUnitPrice, not taken from the cell.
        code = item_.item_number;
      } else {
        code = ToInt32(d);
      }
    }
    return AppendBreakdown(code, Quantity(r), heading);
  }

  bool SheetArrayEntry(int r) {
    // The slot is chosen from the name before the kind check: names containing 準備 go to slot 6 and
    // all others to slot 1.
    const int slot = Contains(Cell(r, col::kName), u"準備") ? 6 : 1;
    // Only rows with kind 0 enter the sheet array.
    if (Number(r, col::kKind) != 0) return true;
    double d = Number(r, col::kDetailNo);
    int32_t entry = ToInt32(d);
    if (IsTemporaryUnitPrice(d)) {
      item_.item_number = entry;
      TakeItemTexts(r);
      if (!EnsureUnitPrice()) return false;
      entry = item_.item_number;
    }
    return SetSheetEntry(slot, entry);
  }

  bool DetailSteps(int r) {
    int32_t k = ToInt32(Number(r, col::kKind));
    if (k >= 1) {
      item_.name = Cell(r, col::kName);
      item_.kikaku = Cell(r, col::kKikaku);
      double per_quantity = Number(r, col::kQuantity);
      // A per-quantity of 0 becomes 1.
      item_.per_quantity = per_quantity != 0 ? static_cast<float>(per_quantity) : 1.0f;
      item_.unit = Cell(r, col::kUnit);
      item_.item_number = k;
      // Opens a new sheet; the detail lines that follow are linked to it.
      return StartSheet();
    }
    if (k == RowKindValue(RowKind::kSheetTotal)) {
      // Only the sheet record is cleared: later detail lines keep sheet_number_, but no sundry
      // mark can reach the closed sheet.
      sheet_record_ = 0;
      return true;
    }
    int32_t d = ToInt32(Number(r, col::kDetailNo));
    item_.name = Cell(r, col::kName);
    item_.kikaku = Cell(r, col::kKikaku);
    item_.unit = Cell(r, col::kUnit);
    item_.item_number = d;
    const double quantity = Quantity(r);
    if (d > 0) {
      if (IsTemporaryUnitPrice(d)) {
        item_.sheet_title = Trim(Cell(r, col::kSheetTitle));
        if (!EnsureUnitPrice()) return false;
      }
      // A number above kSheetlessDetailOffset is written with the offset taken off, after its
      // unit-price record is ensured.
      if (d > kSheetlessDetailOffset) {
        item_.item_number = d - kSheetlessDetailOffset;
        item_.sheet_title = Trim(Cell(r, col::kSheetTitle));
        if (!EnsureUnitPrice()) return false;
      }
      return WriteDetail(item_.item_number, quantity);
    }
    if (d == 0) {
      Text name = item_.name;
      // A sundry line marks its sheet; before the first sheet heading or
      // after a total row there is no sheet to mark.
      if (RemoveSpaces(name) == u"諸雑費" && item_.unit == u"式" && sheet_record_ != 0)
        return MarkSundry(sheet_record_);
      return true;
    }
    // Negative detail numbers are written as the cell holds them, after EnsureUnitPrice.
    if (!EnsureUnitPrice()) return false;
    return WriteDetail(d, quantity);
  }

  // The records written so far that no row changes again: every detail and
  // breakdown record, and the unit-price records before the current sheet's
  // (only it may still get its sundry mark).
  bool SettleWritten() {
    // With no open sheet, the whole unit-price file settles; otherwise only the bytes before the
    // current sheet's record do. With sheet_record_ 3, that is two records' length.
    const uint64_t unit_prices = sheet_record_ == 0 ? UINT64_MAX
                                                   : static_cast<uint64_t>(sheet_record_ - 1) * UnitPriceLayout().length;
    if (!Done(files_.Settle(settled_files_[0], unit_prices))) return false;
    for (size_t i = 1; i < settled_files_.size(); ++i)
      if (!Done(files_.Settle(settled_files_[i], UINT64_MAX))) return false;
    return true;
  }

  // --- the files of the project (the writers of each family)
  bool WriteProjectHeaders();
  void DeleteProjectFiles(const Text& base_name);
  bool SetProjectNames(const Text& name, const Text& second_name);
  bool SetProjectLocation(const Text& location);
  bool SetProjectWorkType(int16_t code);
  bool SetSheetEntry(int slot, int32_t value);
  bool OpenBreakdown();
  bool AppendBreakdown(int32_t code, double quantity, const Text& heading);
  void CloseBreakdown();
  bool EnsureUnitPrice();
  bool StartSheet();
  bool MarkSundry(int32_t record);
  bool WriteDetail(int32_t code, double quantity);
  bool WriteCurrentProject();

  // References into the caller's input, numbers and files: they must outlive the walk.
  const ConversionInput& in_;
  const Grid& grid_;
  ProjectNumbers& numbers_;
  DataFiles& files_;
  Failure failure_;
  // One unit-price index serves both passes of the walk.
  UnitPriceIndex unit_prices_;
  UnitPriceOptions options_;

  // Carried from row to row.
  int32_t project_record_ = 0;  // the project being written (the second in the second pass)
  Text base_name_;
  int mode_ = 0;                // the reading stage of the rows (column 7)
  int32_t sheet_number_ = 0;    // the sheet whose detail lines follow; 0: none
  int32_t sheet_record_ = 0;    // its unit-price record; 0 after a total row
  std::array<std::string, 4> settled_files_;  // .RDM, .REI, .UCH, .UC2 of the project being written
  ConversionItem item_;         // the row being converted
};

}  // namespace

// ---- the writers of each family of files

bool GridWalk::WriteProjectHeaders() {
  ProjectHeaderValues values;
  values.system_kind = in_.settings->system_kind;
  values.third_value = in_.settings->third_value;
  values.pdf_path = in_.pdf_path;
  if (!Done(WriteProjectHeader(files_, values, numbers_))) return false;
  // Deletions run after the header is written, and only for projects being overwritten; the second
  // project is deleted only when it exists.
  if (numbers_.overwrite_first) DeleteProjectFiles(numbers_.base_name);
  if (numbers_.second_project_number != 0 && numbers_.overwrite_second) DeleteProjectFiles(numbers_.second_base_name);
  return true;
}

// The files of an overwritten project go; its .UC2 file stays.
void GridWalk::DeleteProjectFiles(const Text& base_name) {
  for (const std::string& name :
       {BreakdownFileName(base_name), DetailFileName(base_name), DetailCodeFileName(base_name),
        DetailSheetFileName(base_name), UnitPriceFileName(base_name), UnitPriceCodeFileName(base_name),
        SheetCodeFileName(base_name), SecondCodeFileName(base_name)}) {
    // The result of Delete is not checked.
    files_.Delete(name);
  }
}

// Each wrapper passes the current pass's record or base name to its family writer and keeps any
// failure through Done.
bool GridWalk::SetProjectNames(const Text& name, const Text& second_name) {
  return Done(dz::SetProjectNames(files_, project_record_, name, second_name));
}
bool GridWalk::SetProjectLocation(const Text& location) {
  return Done(dz::SetProjectLocation(files_, project_record_, location));
}
bool GridWalk::SetProjectWorkType(int16_t code) {
  return Done(dz::SetProjectWorkType(files_, project_record_, code));
}
bool GridWalk::SetSheetEntry(int slot, int32_t value) {
  return Done(SetProjectSheetEntry(files_, project_record_, slot, value));
}
bool GridWalk::OpenBreakdown() { return Done(OpenBreakdownFiles(files_, base_name_)); }
bool GridWalk::AppendBreakdown(int32_t code, double quantity, const Text& heading) {
  return Done(AppendBreakdownRecord(files_, base_name_, code, quantity, heading));
}
void GridWalk::CloseBreakdown() { CloseBreakdownFiles(); }
bool GridWalk::EnsureUnitPrice() {
  return Done(EnsureUnitPriceRecord(files_, unit_prices_, base_name_, item_, options_).failure);
}
bool GridWalk::StartSheet() {
  const Result<int32_t> record = StartUnitPriceSheet(files_, unit_prices_, base_name_, item_, options_);
  if (!Done(record.failure)) return false;
  sheet_number_ = item_.item_number;
  // The sheet number and record are kept for the detail lines and the sundry mark that follow.
  sheet_record_ = record.value;
  return true;
}
bool GridWalk::MarkSundry(int32_t record) { return Done(MarkSundryLine(files_, base_name_, record)); }
bool GridWalk::WriteDetail(int32_t code, double quantity) {
  // Detail records are linked to sheet_number_, which is 0 before the first sheet heading.
  return Done(WriteDetailRecord(files_, base_name_, code, sheet_number_, quantity).failure);
}
bool GridWalk::WriteCurrentProject() { return Done(WriteCurrentProjectFile(files_, project_record_)); }

Failure ConvertGrid(const ConversionInput& input, ProjectNumbers& numbers, DataFiles& files) {
  GridWalk walk(input, numbers, files);
  // When the walk fails, the images may be partly written; the failure is the first one met.
  if (walk.Run()) return {};
  return walk.Stopped();
}

bool HasSomethingToConvert(const Grid& grid) {
  for (int r = 1; r <= grid.RowCount(); ++r) {
    const Text& kind = grid.GetText(r, col::kKind);
    // An item row needs an empty kind and a name that is not blank: kind "" with name "   " does
    // not count.
    if (IsRowKind(kind, RowKind::kProjectName) || (kind.empty() && !IsBlank(grid.GetText(r, col::kName)))) return true;
  }
  return false;
}

}  // namespace dz
