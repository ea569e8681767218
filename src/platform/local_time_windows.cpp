/*
 * Reads the date from the Windows local clock on each call.
 */
#include "platform/local_time.h"

#include <windows.h>

namespace dz {

LocalDate Today() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay};
}

}  // namespace dz
