// The texts both programs show for what the core reports by a code.
#pragma once

#include "loading/file_kind.h"
#include "text/strings.h"

namespace dz {

// Why a file the loader refused is no design-document text: what it looks
// like. Empty for the kinds that load.
Text RefusedFileText(FileKind kind);

// A conversion refused because the grid holds nothing recognised.
Text NothingToConvertText();

}  // namespace dz
