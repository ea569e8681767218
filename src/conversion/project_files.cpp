/*
 * Builds project records and writes them, the project number index and the current project file
 * into DataFiles images. WriteProjectHeader reads the tax rate and checks for room first. It then
 * writes the first project's record and index slot and, when a second number is given, the same
 * record under that number. UpdateProjectRecord reads one existing record, applies a change and
 * writes it back; the Set functions go through it.
 */
#include "conversion/project_files.h"

#include "text/numbers.h"
#include "text/paths.h"

namespace dz {

namespace {

const char16_t* const kLabels[6] = {u"工 事 名", u"工事期間", u"工事場所", u"支払条件", u"有効期限", u"そ の 他"};

}  // namespace

Result<int16_t> ReadTaxRate(DataFiles& files) {
  const Result<const std::string*> image = files.Existing(kTaxMasterFileName);
  if (image.failed()) return image.failure;
  // The tax master counts only when it holds exactly one 2-byte record, read little-endian;
  // otherwise the default rate is used.
  if (image.value && RecordCount(*image.value, 2) == 1) return static_cast<int16_t>(GetLe(*image.value, 0, 2));
  return kDefaultTaxRate;
}

Record ClearProjectRecord() { return Record(ProjectLayout()); }

Record NewProjectRecord(int32_t project_number, int16_t tax_rate, const ProjectHeaderValues& values) {
  Record record = ClearProjectRecord();
  record.SetNumber("tax_rate", tax_rate, 1);
  // These two sheet entries start at -1; every other field keeps the cleared record's value.
  record.SetNumber("sheets", -1, SheetEntryIndex(1, 7));
  record.SetNumber("sheets", -1, SheetEntryIndex(1, 8));
  record.SetNumber("project_number", project_number);
  record.SetText("system_kind", values.system_kind);
  record.SetNumber("third_value", values.third_value);
  record.SetText("pdf_name", FileNamePart(values.pdf_path));
  for (int i = 0; i < 6; ++i) record.SetText("labels", kLabels[i], i);
  return record;
}

namespace {

// The project file holds `count` records and cannot take one more.
Failure ProjectFileFull(int64_t count) {
  Failure failure;
  failure.code = FailureCode::kFileFull;
  failure.file = kProjectFileName;
  failure.record = count;
  return failure;
}

Failure NoProjectRecord(int32_t record_number, std::string what) {
  Failure failure;
  failure.code = FailureCode::kNoSuchRecord;
  failure.file = kProjectFileName;
  failure.record = record_number;
  failure.reason = std::move(what);
  return failure;
}

}  // namespace

Failure WriteProjectRecord(DataFiles& files, const Record& record, bool overwrite, int32_t& record_number) {
  const int length = ProjectLayout().length;
  const Result<std::string*> image = files.Open(kProjectFileName);
  if (image.failed()) return image.failure;
  // Appends when not overwriting or when no record number is given, and returns the new number
  // through record_number: with 12 records it becomes 13.
  if (!overwrite || record_number == 0) {
    int64_t count = RecordCount(*image.value, length);
    if (count >= kMaxProjectRecords) return ProjectFileFull(count);
    record_number = static_cast<int32_t>(count + 1);
  }
  // A number given for overwriting is range-checked here, so a negative or too large number fails
  // without writing.
  if (record_number < 1 || record_number > kMaxProjectRecords) return NoProjectRecord(record_number, "project record");
  PutRecord(*image.value, length, record_number, record.Bytes());
  return {};
}

Failure SetProjectIndexSlot(DataFiles& files, int32_t record_number, int32_t project_number) {
  const Result<std::string*> image = files.Open(kProjectIndexFileName);
  if (image.failed()) return image.failure;
  // Slot k of the index is paired with project record k, which is how InspectProject finds a
  // project's record.
  PutSlot(*image.value, kProjectIndexSlots, record_number,
          SlotDigits(project_number, kProjectIndexSlots.slot_width));
  return {};
}

Failure WriteProjectHeader(DataFiles& files, const ProjectHeaderValues& values, ProjectNumbers& projects) {
  const Result<int16_t> tax_rate = ReadTaxRate(files);
  if (tax_rate.failed()) return tax_rate.failure;

  // Room for the projects that are appended, checked before anything changes.
  const Result<std::string*> image = files.Open(kProjectFileName);
  if (image.failed()) return image.failure;
  // Counts the records that will be appended, e.g. overwriting record 5 and appending a second
  // project gives 1, so a full file fails before anything changes.
  int64_t appended = (!projects.overwrite_first || projects.project_record == 0) ? 1 : 0;
  if (projects.second_project_number != 0 && (!projects.overwrite_second || projects.second_record == 0)) ++appended;
  int64_t count = RecordCount(*image.value, ProjectLayout().length);
  if (count + appended > kMaxProjectRecords) return ProjectFileFull(count);

  Record record = NewProjectRecord(projects.project_number, tax_rate.value, values);
  if (Failure f = WriteProjectRecord(files, record, projects.overwrite_first, projects.project_record); f.failed()) return f;
  if (Failure f = SetProjectIndexSlot(files, projects.project_record, projects.project_number); f.failed()) return f;
  if (projects.second_project_number == 0) return {};
  // The second project's record copies the first one's fields, with only the project number
  // replaced.
  record.SetNumber("project_number", projects.second_project_number);
  if (Failure f = WriteProjectRecord(files, record, projects.overwrite_second, projects.second_record); f.failed()) return f;
  return SetProjectIndexSlot(files, projects.second_record, projects.second_project_number);
}

Failure UpdateProjectRecord(DataFiles& files, int32_t record_number, const std::function<void(Record&)>& change) {
  const RecordLayout& layout = ProjectLayout();
  const Result<std::string*> image = files.Open(kProjectFileName);
  if (image.failed()) return image.failure;
  std::string_view bytes = RecordAt(*image.value, layout.length, record_number);
  // A record beyond the file fails with its number, and nothing is written.
  if (bytes.empty()) return NoProjectRecord(record_number, "project record");
  Record record(layout, bytes);
  change(record);
  PutRecord(*image.value, layout.length, record_number, record.Bytes());
  return {};
}

Failure SetProjectNames(DataFiles& files, int32_t record_number, const Text& name, const Text& second_name) {
  return UpdateProjectRecord(files, record_number, [&](Record& r) {
    r.SetText("name", name);
    r.SetText("second_name", second_name);
  });
}

Failure SetProjectLocation(DataFiles& files, int32_t record_number, const Text& location) {
  return UpdateProjectRecord(files, record_number, [&](Record& r) { r.SetText("location", location); });
}

Failure SetProjectWorkType(DataFiles& files, int32_t record_number, int16_t code) {
  return UpdateProjectRecord(files, record_number, [&](Record& r) { r.SetNumber("work_type", code); });
}

Failure SetProjectSheetEntry(DataFiles& files, int32_t record_number, int slot, int32_t value) {
  // Only entries 1 to 9 are accepted; others fail without opening the file.
  if (slot < 1 || slot > 9) return NoProjectRecord(record_number, "sheet entry " + std::to_string(slot));
  return UpdateProjectRecord(files, record_number,
                             [&](Record& r) { r.SetNumber("sheets", value, SheetEntryIndex(1, slot)); });
}

Failure WriteCurrentProjectFile(DataFiles& files, int32_t record_number) {
  const Result<std::string*> image = files.Open(kCurrentProjectFileName);
  if (image.failed()) return image.failure;
  *image.value = std::to_string(record_number) + "\r\n";
  return {};
}

}  // namespace dz
