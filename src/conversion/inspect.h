// Readable text of the estimating system's files in a data area, record by
// record, decoded with the same record layouts the writers use: the project
// list (project file, project number index, current project file, tax
// master), or the files of one project.
#pragma once

#include <cstdint>
#include <string>

#include "conversion/data_files.h"
#include "text/strings.h"

namespace dz {

// The project list of the data area read through `read`, appended to `out`.
// The failure of a file that exists but cannot be read.
Failure InspectProjectList(const DataFiles::Loader& read, Text& out);

// The project record of the project number (found through the index) and
// every file of its base name.
Failure InspectProject(const DataFiles::Loader& read, int32_t project_number, Text& out);

}  // namespace dz
