// The detail files of a project: "<base>.REI" holds one DetailRecord (76
// bytes) per detail line of the unit-price and detail sheets; the slot files
// "<base>.REO" and "<base>.REM" hold, in slot k, the code and the parent
// sheet of DetailRecord k as five digits ("00012").
#pragma once

#include <cstdint>
#include <string>

#include "conversion/data_files.h"
#include "text/strings.h"

namespace dz {

std::string DetailFileName(const Text& base_name);       // .REI
std::string DetailCodeFileName(const Text& base_name);   // .REO
std::string DetailSheetFileName(const Text& base_name);  // .REM

// Appends a DetailRecord (code, parent sheet, quantity) at (records of .REI)
// + 1 and sets that record's slots of .REO and .REM; the record's number. The
// failure names the file whose image cannot be read.
Result<int64_t> WriteDetailRecord(DataFiles& files, const Text& base_name, int32_t code, int32_t parent_sheet,
                                  double quantity);

}  // namespace dz
