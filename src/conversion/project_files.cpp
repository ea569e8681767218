#include "conversion/project_files.h"

#include "text/numbers.h"
#include "text/paths.h"

namespace dz {

namespace {

const char16_t* const kLabels[6] = {u"工 事 名", u"工事期間", u"工事場所", u"支払条件", u"有効期限", u"そ の 他"};

}  // namespace

bool ReadTaxRate(DataFiles& files, int16_t& rate, std::string& error) {
  rate = kDefaultTaxRate;
  std::string reason;
  if (!files.Exists(kTaxMasterFileName, reason)) {
    if (!reason.empty()) {
      error = std::string("Could not read ") + kTaxMasterFileName + ": " + reason;
      return false;
    }
    return true;
  }
  std::string* image = OpenImage(files, kTaxMasterFileName, error);
  if (!image) return false;
  if (RecordCount(*image, 2) == 1) rate = static_cast<int16_t>(GetLe(*image, 0, 2));
  return true;
}

Record ClearProjectRecord() { return Record(ProjectLayout()); }

Record NewProjectRecord(int32_t project_number, int16_t tax_rate, const ProjectHeaderValues& values) {
  Record record = ClearProjectRecord();
  record.SetNumber("tax_rate", tax_rate, 1);
  record.SetNumber("sheets", -1, SheetEntryIndex(1, 7));
  record.SetNumber("sheets", -1, SheetEntryIndex(1, 8));
  record.SetNumber("project_number", project_number);
  record.SetText("system_kind", values.system_kind);
  record.SetNumber("third_value", values.third_value);
  record.SetText("pdf_name", FileNamePart(values.pdf_path));
  for (int i = 0; i < 6; ++i) record.SetText("labels", kLabels[i], i);
  return record;
}

bool WriteProjectRecord(DataFiles& files, const Record& record, bool overwrite, int32_t& record_number,
                        std::string& error) {
  const int length = ProjectLayout().length;
  std::string* image = OpenImage(files, kProjectFileName, error);
  if (!image) return false;
  if (!overwrite || record_number == 0) {
    int64_t count = RecordCount(*image, length);
    if (count >= kMaxProjectRecords) {
      error = std::string(kProjectFileName) + " holds " + std::to_string(count) +
              " projects already; it takes at most " + std::to_string(kMaxProjectRecords) + ".";
      return false;
    }
    record_number = static_cast<int32_t>(count + 1);
  }
  if (record_number < 1 || record_number > kMaxProjectRecords) {
    error = std::string(kProjectFileName) + ": project record " + std::to_string(record_number) + " is out of range.";
    return false;
  }
  PutRecord(*image, length, record_number, record.Bytes());
  return true;
}

bool SetProjectIndexSlot(DataFiles& files, int32_t record_number, int32_t project_number, std::string& error) {
  std::string* image = OpenImage(files, kProjectIndexFileName, error);
  if (!image) return false;
  PutSlot(*image, kProjectIndexSlots, record_number, SlotDigits(project_number, kProjectIndexSlots.slot_width));
  return true;
}

bool WriteProjectHeader(DataFiles& files, const ProjectHeaderValues& values, ConversionState& state,
                        std::string& error) {
  int16_t tax_rate = kDefaultTaxRate;
  if (!ReadTaxRate(files, tax_rate, error)) return false;

  // Room for the projects that are appended, checked before anything changes.
  std::string* image = OpenImage(files, kProjectFileName, error);
  if (!image) return false;
  int64_t appended = (!state.overwrite_first || state.project_record == 0) ? 1 : 0;
  if (state.second_project_number != 0 && (!state.overwrite_second || state.second_record == 0)) ++appended;
  int64_t count = RecordCount(*image, ProjectLayout().length);
  if (count + appended > kMaxProjectRecords) {
    error = std::string(kProjectFileName) + " holds " + std::to_string(count) + " projects; it takes at most " +
            std::to_string(kMaxProjectRecords) + ", so no new project can be added.";
    return false;
  }

  Record record = NewProjectRecord(state.project_number, tax_rate, values);
  if (!WriteProjectRecord(files, record, state.overwrite_first, state.project_record, error)) return false;
  if (!SetProjectIndexSlot(files, state.project_record, state.project_number, error)) return false;
  if (state.second_project_number == 0) return true;
  record.SetNumber("project_number", state.second_project_number);
  if (!WriteProjectRecord(files, record, state.overwrite_second, state.second_record, error)) return false;
  return SetProjectIndexSlot(files, state.second_record, state.second_project_number, error);
}

bool UpdateProjectRecord(DataFiles& files, int32_t record_number, const std::function<void(Record&)>& change,
                         std::string& error) {
  const RecordLayout& layout = ProjectLayout();
  std::string* image = OpenImage(files, kProjectFileName, error);
  if (!image) return false;
  std::string_view bytes = RecordAt(*image, layout.length, record_number);
  if (bytes.empty()) {
    error = std::string(kProjectFileName) + " has no project record " + std::to_string(record_number) + ".";
    return false;
  }
  Record record(layout, bytes);
  change(record);
  PutRecord(*image, layout.length, record_number, record.Bytes());
  return true;
}

bool SetProjectNames(DataFiles& files, int32_t record_number, const Text& name, const Text& second_name,
                     std::string& error) {
  return UpdateProjectRecord(
      files, record_number,
      [&](Record& r) {
        r.SetText("name", name);
        r.SetText("second_name", second_name);
      },
      error);
}

bool SetProjectLocation(DataFiles& files, int32_t record_number, const Text& location, std::string& error) {
  return UpdateProjectRecord(
      files, record_number, [&](Record& r) { r.SetText("location", location); }, error);
}

bool SetProjectWorkType(DataFiles& files, int32_t record_number, int16_t code, std::string& error) {
  return UpdateProjectRecord(
      files, record_number, [&](Record& r) { r.SetNumber("work_type", code); }, error);
}

bool SetProjectSheetEntry(DataFiles& files, int32_t record_number, int slot, int32_t value, std::string& error) {
  if (slot < 1 || slot > 9) {
    error = "Sheet entry " + std::to_string(slot) + " of the project record does not exist.";
    return false;
  }
  return UpdateProjectRecord(
      files, record_number, [&](Record& r) { r.SetNumber("sheets", value, SheetEntryIndex(1, slot)); }, error);
}

bool WriteCurrentProjectFile(DataFiles& files, int32_t record_number, std::string& error) {
  std::string* image = OpenImage(files, kCurrentProjectFileName, error);
  if (!image) return false;
  *image = std::to_string(record_number) + "\r\n";
  return true;
}

}  // namespace dz
