// The state of a conversion into the estimating system's data files.
#pragma once

namespace dz {

struct ConversionState {};

}  // namespace dz
