// The breakdown files of a project: "<base>.UCH" holds one BreakdownRecord
// (104 bytes) per line of the breakdown sheets in document order, and
// "<base>.UC2" one BreakdownExtraRecord (316 bytes) at the same record number.
// The conversion opens them at the start of each project pass, appends one
// record pair per breakdown line and closes them at the end of the pass.
#pragma once

#include <cstdint>
#include <string>

#include "conversion/data_files.h"
#include "text/strings.h"

namespace dz {

// "<base>.UCH" and "<base>.UC2".
std::string BreakdownFileName(const Text& base_name);
std::string BreakdownExtraFileName(const Text& base_name);

// Opens both files (an image of each, created empty when missing) and pads
// .UC2 with empty records up to the record count of .UCH. The failure names
// the file whose image cannot be read.
Failure OpenBreakdownFiles(DataFiles& files, const Text& base_name);

// One breakdown line: code (-1/-2/-3 for a heading level, the item number of
// an item line, 0 otherwise), its quantity, and for a heading its name (cut to
// 24 bytes; pass an empty name for every other line). Appended at
// (records of .UCH) + 1 in .UCH, with an empty record at the same number of
// .UC2.
Failure AppendBreakdownRecord(DataFiles& files, const Text& base_name, int32_t code, double quantity,
                              const Text& heading_name);

// Nothing is held open between lines; kept for the order of the pass.
inline void CloseBreakdownFiles() {}

}  // namespace dz
