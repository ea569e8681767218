// The grid walk of the conversion: every row of the import grid becomes
// records of the project's data files according to its row kind (column 1)
// and the current mode (column 7). The walk writes into the in-memory images
// of the files (DataFiles); the conversion driver commits them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "config/settings.h"
#include "conversion/conversion_state.h"
#include "conversion/data_files.h"
#include "grid/grid.h"

namespace dz {

// What the conversion reads besides the data area.
struct ConversionInput {
  const Grid* grid = nullptr;
  const Settings* settings = nullptr;  // start codes, system kind, third value
  // Separate-works flag of every grid row (index = row); rows past its end
  // count as 0. May be null.
  const std::vector<int>* separate_flags = nullptr;
  int separate_works_mode = 0;  // 1: the rows flagged 1 are a second project
  bool lettered = false;        // lettered layout: unit prices get sheet codes
  Text pdf_path;                // companion PDF; its file name goes into the project record
  Text date;                    // day of the conversion, "yyyy/mm/dd"
};

// The project is written with the project number, base name and record numbers
// settled in `numbers` (and the second project's when the separate-works mode
// is 1). The failure names the file of the data area that cannot be read or
// cannot take the records; the images are then of no use.
Failure ConvertGrid(const ConversionInput& input, ProjectNumbers& numbers, DataFiles& files);

// The grid holds something recognised to convert: the project name row
// ("-999") or an item row (no row kind, a name).
bool HasSomethingToConvert(const Grid& grid);

// The work-type code of a name: the number of the first record of the KOSHU
// master of the system kind whose trimmed name occurs in it (both made
// narrow), 0 when none; the failure when the master cannot be read.
Result<int16_t> FindWorkTypeCode(const Text& name, const Text& system_kind, DataFiles& files);

}  // namespace dz
