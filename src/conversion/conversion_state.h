// What a conversion into the estimating system's data files settles before
// the grid walk: the project numbers, and the row being converted as the
// file writers take it.
#pragma once

#include <cstdint>

#include "text/strings.h"

namespace dz {

// The largest project number; numbers run from 1.
constexpr int32_t kMaxProjectNumber = 9999999;
// Project file record numbers are 16-bit: the project file holds at most this
// many projects.
constexpr int kMaxProjectRecords = 32767;

// The row being converted: the fields of the grid row that the file writers
// take (name, 規格, unit and sheet title as the cells hold them).
struct ConversionItem {
  Text name;
  Text kikaku;
  Text unit;
  Text sheet_title;      // column 8, blanks trimmed at both ends
  int32_t item_number = 0;
  float per_quantity = 0;  // of a unit-price sheet heading
};

// The project numbers of a conversion: the conversion command settles the
// numbers and whether an existing project is overwritten; writing the project
// headers settles the records.
struct ProjectNumbers {
  int32_t project_number = 0;
  Text base_name;             // seven digits of the project number and "n"
  // Record of N_KOJI.RDM (1..kMaxProjectRecords); 0 = not in the index yet.
  int32_t project_record = 0;
  bool overwrite_first = false;
  int32_t second_project_number = 0;  // project number + 1 with separate works, else 0
  Text second_base_name;
  int32_t second_record = 0;
  bool overwrite_second = false;
};

// The project base name: the number with seven digits, zero-padded, and "n".
Text ProjectBaseName(int32_t project_number);

}  // namespace dz
