/*
 * Produces readable text for the data area's files by reading them directly through a Loader, not
 * through DataFiles, so nothing is cached or changed. InspectProjectList reads the tax master, the
 * current project file, the project number index and the project file. InspectProject checks the
 * number, finds the project's record through the index, then describes the record files of the
 * project's base name. It then describes the slot files, using the record counts it found to tell
 * used slots from the rest.
 */
#include "conversion/inspect.h"

#include "conversion/project_files.h"
#include "conversion/detail_files.h"
#include "conversion/unit_price_files.h"
#include "conversion/breakdown_files.h"
#include "conversion/conversion_state.h"
#include "conversion/record_layout.h"
#include "text/cp932.h"
#include "text/numbers.h"
#include "text/utf.h"

namespace dz {

namespace {

Text T(const std::string& utf8) { return FromUtf8(utf8); }

// A file of the data area: its content, nullopt when there is none.
Result<std::optional<std::string>> ReadFile(const DataFiles::Loader& read, const std::string& name) {
  Result<std::optional<std::string>> file = read(name);
  // Gives a loader failure the file's name when it has none, as DataFiles::Load does.
  if (file.failed() && file.failure.file.empty()) file.failure.file = name;
  return file;
}

// The content of a file read, empty when there is none.
const std::string& Bytes(const std::optional<std::string>& file) {
  // A static empty string keeps the returned reference valid when the file is missing.
  static const std::string none;
  return file ? *file : none;
}

// "name: N records of L bytes" (and the bytes of a partial record).
Text FileHeading(const std::string& name, const std::string& bytes, int length, const char* what) {
  // Only whole records are counted; the remainder is reported separately, e.g. 160 bytes of
  // 76-byte records give 2 records and 8 bytes.
  int64_t count = RecordCount(bytes, length);
  Text out = T(name) + u": " + IntText(count) + u" " + T(what) + u" of " + IntText(length) + u" bytes";
  size_t tail = bytes.size() % static_cast<size_t>(length);
  if (tail) out += u", and " + IntText(static_cast<int64_t>(tail)) + u" bytes that make no whole record";
  return out + u"\n";
}

void DescribeRecords(const std::string& name, const std::string& bytes, const RecordLayout& layout, Text& out) {
  out += FileHeading(name, bytes, layout.length, layout.name);
  for (int64_t k = 1; k <= RecordCount(bytes, layout.length); ++k) {
    out += u"  record " + IntText(k) + u":";
    Text fields = DescribeRecord(layout, RecordAt(bytes, layout.length, k), u"    ");
    // A record whose description comes back empty is shown as "empty" on its own line.
    out += fields.empty() ? u" empty\n" : u"\n" + fields;
  }
}

// Slots 1 .. `used` one per line; other slots only when they hold more than
// "0" characters.
void DescribeSlots(const std::string& name, const std::string& bytes, const SlotLayout& slots, int64_t used,
                   Text& out) {
  out += FileHeading(name, bytes, slots.record_length, "slot records");
  // Every slot of every whole slot record is visited, whether or not a record refers to it.
  int64_t total = RecordCount(bytes, slots.record_length) * slots.slots_per_record;
  const std::string unused(slots.slot_width, '0');
  for (int64_t k = 1; k <= total; ++k) {
    std::string value = SlotAt(bytes, slots, k);
    // Slots past `used` that hold only '0' are skipped: with used 3, a slot 5 holding "00000" is
    // not shown, while one holding "00012" is shown with a note.
    if (k > used && value == unused) continue;
    SlotPlace place = SlotPlaceOf(slots, k);
    out += u"  slot " + IntText(k) + u" (record " + IntText(place.record) + u", position " + IntText(place.position) +
           u"): \"" + Cp932().Decode(value) + u"\"" + (k > used ? u"  (beyond the records)" : u"") + u"\n";
  }
  // Characters after the last slot of each record.
  int tail = slots.record_length - slots.slots_per_record * slots.slot_width;
  if (tail > 0) {
    for (int64_t r = 1; r <= RecordCount(bytes, slots.record_length); ++r) {
      // The tail of record r ends at r times the record length, so it starts tail characters
      // before that point.
      std::string rest = bytes.substr(static_cast<size_t>(r) * slots.record_length - tail, tail);
      if (rest != std::string(tail, '0'))
        out += u"  record " + IntText(r) + u" ends in \"" + Cp932().Decode(rest) + u"\"\n";
    }
  }
}

// True (and says so) when the file read is not there.
bool Missing(const std::string& name, const std::optional<std::string>& file, Text& out) {
  // A missing file gets one line, and the caller skips describing it.
  if (!file) out += T(name) + u": missing\n";
  return !file;
}

}  // namespace

Failure InspectProjectList(const DataFiles::Loader& read, Text& out) {
  // All four files are read before anything is appended, so a read failure leaves out unchanged.
  const auto projects_file = ReadFile(read, kProjectFileName);
  if (projects_file.failed()) return projects_file.failure;
  const auto index_file = ReadFile(read, kProjectIndexFileName);
  if (index_file.failed()) return index_file.failure;
  const auto current_file = ReadFile(read, kCurrentProjectFileName);
  if (current_file.failed()) return current_file.failure;
  const auto tax_file = ReadFile(read, kTaxMasterFileName);
  if (tax_file.failed()) return tax_file.failure;
  const std::string& projects = Bytes(projects_file.value);
  const std::string& index = Bytes(index_file.value);
  const std::string& tax = Bytes(tax_file.value);

  out += T(kTaxMasterFileName) + u": ";
  // A missing tax master or one not exactly 2 bytes long shows the default rate; otherwise its 2
  // bytes are read little-endian as a signed 16-bit rate.
  if (!tax_file.value)
    out += u"missing, tax rate " + IntText(kDefaultTaxRate) + u"\n";
  else if (tax.size() == 2)
    out += u"2 bytes, tax rate " + IntText(static_cast<int16_t>(GetLe(tax, 0, 2))) + u"\n";
  else
    out += IntText(static_cast<int64_t>(tax.size())) + u" bytes (not one record), tax rate " +
           IntText(kDefaultTaxRate) + u"\n";
  if (!Missing(kCurrentProjectFileName, current_file.value, out)) {
    Text text = Cp932().Decode(*current_file.value);
    // CR and LF are shown as escapes so the content stays on one line.
    out += T(kCurrentProjectFileName) + u": \"" + ReplaceAll(ReplaceAll(text, u"\r", u"\\r"), u"\n", u"\\n") + u"\"\n";
  }
  const int length = ProjectLayout().length;
  // The project record count bounds the used slots of the index.
  int64_t records = RecordCount(projects, length);
  if (!Missing(kProjectIndexFileName, index_file.value, out))
    DescribeSlots(kProjectIndexFileName, index, kProjectIndexSlots, records, out);
  if (!Missing(kProjectFileName, projects_file.value, out))
    DescribeRecords(kProjectFileName, projects, ProjectLayout(), out);
  return {};
}

Failure InspectProject(const DataFiles::Loader& read, int32_t project_number, Text& out) {
  // Numbers outside 1 to kMaxProjectNumber fail before any file is read.
  if (project_number < 1 || project_number > kMaxProjectNumber) {
    Failure failure;
    failure.code = FailureCode::kProjectNumberOutOfRange;
    return failure;
  }
  const auto projects_file = ReadFile(read, kProjectFileName);
  if (projects_file.failed()) return projects_file.failure;
  const auto index_file = ReadFile(read, kProjectIndexFileName);
  if (index_file.failed()) return index_file.failure;
  const std::string& projects = Bytes(projects_file.value);
  const std::string& index = Bytes(index_file.value);

  // The project's record through the index: the first slot holding its number.
  const std::string key = SlotDigits(project_number, kProjectIndexSlots.slot_width);
  const int64_t slots = RecordCount(index, kProjectIndexSlots.record_length) * kProjectIndexSlots.slots_per_record;
  int64_t record = 0;
  // The scan stops at the first slot holding the key, and that slot's number is taken as the
  // project record's number.
  for (int64_t k = 1; k <= slots && record == 0; ++k)
    if (SlotAt(index, kProjectIndexSlots, k) == key) record = k;
  const Text base = ProjectBaseName(project_number);
  out += u"Project " + IntText(project_number) + u", files " + base + u".*\n";
  if (record == 0) {
    out += T(kProjectIndexFileName) + u": the number is in no slot\n";
  } else {
    out += T(kProjectIndexFileName) + u": slot " + IntText(record) + u"\n";
    std::string_view bytes = RecordAt(projects, ProjectLayout().length, record);
    // An empty view means the index points past the project file's whole records.
    if (bytes.empty()) {
      out += T(kProjectFileName) + u": there is no record " + IntText(record) + u"\n";
    } else {
      out +=
          T(kProjectFileName) + u" record " + IntText(record) + u":\n" + DescribeRecord(ProjectLayout(), bytes, u"  ");
    }
  }

  struct RecordFile {
    std::string name;
    const RecordLayout* layout;
  };
  const RecordFile record_files[] = {{BreakdownFileName(base), &BreakdownLayout()},
                                     {BreakdownExtraFileName(base), &BreakdownExtraLayout()},
                                     {DetailFileName(base), &DetailLayout()},
                                     {UnitPriceFileName(base), &UnitPriceLayout()}};
  int64_t details = 0, unit_prices = 0;
  for (const RecordFile& f : record_files) {
    const auto file = ReadFile(read, f.name);
    if (file.failed()) return file.failure;
    const std::string& bytes = Bytes(file.value);
    // Compares addresses, so DetailLayout and UnitPriceLayout must return the same object on every
    // call; a missing file counts 0 records.
    if (f.layout == &DetailLayout()) details = RecordCount(bytes, f.layout->length);
    if (f.layout == &UnitPriceLayout()) unit_prices = RecordCount(bytes, f.layout->length);
    if (!Missing(f.name, file.value, out)) DescribeRecords(f.name, bytes, *f.layout, out);
  }
  struct SlotFile {
    std::string name;
    const SlotLayout* slots;
    int64_t used;
  };
  // The two detail slot files use the detail record count as their used slots; the other three use
  // the unit-price record count.
  const SlotFile slot_files[] = {{DetailCodeFileName(base), &kDetailCodeSlots, details},
                                 {DetailSheetFileName(base), &kDetailSheetSlots, details},
                                 {UnitPriceCodeFileName(base), &kUnitPriceCodeSlots, unit_prices},
                                 {SheetCodeFileName(base), &kSheetCodeSlots, unit_prices},
                                 {SecondCodeFileName(base), &kSecondCodeSlots, unit_prices}};
  for (const SlotFile& f : slot_files) {
    const auto file = ReadFile(read, f.name);
    // A failure here returns after earlier files were already appended, so out may hold part of
    // the description.
    if (file.failed()) return file.failure;
    if (!Missing(f.name, file.value, out)) DescribeSlots(f.name, Bytes(file.value), *f.slots, f.used, out);
  }
  return {};
}

}  // namespace dz
