/*
 * Returns the version and build date defined by dz_build_info.h.
 */
#include "app/version.h"

#include "dz_build_info.h"

namespace dz {

const char* ProgramVersion() { return DZ_VERSION; }
const char* BuildDate() { return DZ_BUILD_DATE; }

}  // namespace dz
