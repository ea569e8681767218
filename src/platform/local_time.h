// The clock of this machine, in its local time zone.
#pragma once

namespace dz {

struct LocalDate {
  int year = 0;   // e.g. 2026
  int month = 0;  // 1-12
  int day = 0;    // 1-31
};

// Today's date in local time.
LocalDate Today();

}  // namespace dz
