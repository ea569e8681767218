// The project list of a data area and the project record of the conversion:
//   - N_KOJI.RDM, the project file: one ProjectRecord (931 bytes) per project;
//   - N_K-IXO.RDM, the project number index: slot k (seven digits, 42 slots of
//     a 300-character record) holds the project number of ProjectRecord k;
//   - N_kno.rdm, the current project file: the ProjectRecord number of the
//     project written last, as decimal digits and CR LF;
//   - zei.mas, the tax master: the tax rate when it holds exactly one 16-bit
//     record, else 8.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "conversion/conversion_state.h"
#include "conversion/data_files.h"
#include "conversion/record_layout.h"
#include "text/strings.h"

namespace dz {

constexpr const char* kProjectFileName = "N_KOJI.RDM";
constexpr const char* kProjectIndexFileName = "N_K-IXO.RDM";
constexpr const char* kCurrentProjectFileName = "N_kno.rdm";
constexpr const char* kTaxMasterFileName = "zei.mas";
constexpr int16_t kDefaultTaxRate = 8;

// The tax rate of zei.mas (`recedit`): its one record when the file is
// exactly 2 bytes long, else kDefaultTaxRate. Reading never creates the file.
Result<int16_t> ReadTaxRate(DataFiles& files);

// What the project record takes from the settings and the document.
struct ProjectHeaderValues {
  Text system_kind;     // second value of nowdata.ini
  int third_value = 0;  // third value of nowdata.ini
  Text pdf_path;        // companion PDF; only its file name is stored
};

// `ClearProjectRecord`: every field at its empty value (labels blank too).
Record ClearProjectRecord();
// The record written first for a project: the empty record with the tax rate,
// sheet entries (1, 7) and (1, 8) at -1, the project number, system kind,
// third value, PDF file name, and the six labels.
Record NewProjectRecord(int32_t project_number, int16_t tax_rate, const ProjectHeaderValues& values);

// Element index of sheet array entry (i, j), i = 0..1, j = 1..9.
inline int SheetEntryIndex(int i, int j) { return i * 9 + j - 1; }

// Writes the record at `record_number` when `overwrite` is set and it is not
// 0, else appends it at (records of the file) + 1 and sets `record_number` to
// that. Refuses (kFileFull), writing nothing, when the file holds
// kMaxProjectRecords records already.
Failure WriteProjectRecord(DataFiles& files, const Record& record, bool overwrite, int32_t& record_number);
// Slot `record_number` of the project number index := the project number.
Failure SetProjectIndexSlot(DataFiles& files, int32_t record_number, int32_t project_number);

// `WriteProjectHeader` without the deletion of an overwritten project's
// files (the driver deletes them): reads the tax rate, writes the first
// project's record and index slot and, when `projects.second_project_number`
// is not 0, the second project's (same record, its own number). Sets
// projects.project_record and projects.second_record.
Failure WriteProjectHeader(DataFiles& files, const ProjectHeaderValues& values, ProjectNumbers& projects);

// Reads ProjectRecord `record_number`, lets `change` edit it and writes it
// back at the same number. kNoSuchRecord when the record is not in the file.
Failure UpdateProjectRecord(DataFiles& files, int32_t record_number, const std::function<void(Record&)>& change);
// The fields the grid walk sets later; texts are stored as given, cut to
// their fields.
Failure SetProjectNames(DataFiles& files, int32_t record_number, const Text& name, const Text& second_name);
Failure SetProjectLocation(DataFiles& files, int32_t record_number, const Text& location);
Failure SetProjectWorkType(DataFiles& files, int32_t record_number, int16_t code);
// Sheet array entry (1, slot) (slot 1..9) of the project record.
Failure SetProjectSheetEntry(DataFiles& files, int32_t record_number, int slot, int32_t value);

// N_kno.rdm := the record number as decimal digits and CR LF.
Failure WriteCurrentProjectFile(DataFiles& files, int32_t record_number);

}  // namespace dz
