// The texts both programs show for what the core reports by a code.
#pragma once

#include "loading/file_kind.h"
#include "loading/text_loader.h"
#include "platform/failure.h"
#include "text/strings.h"

namespace dz {

// Why a file the loader refused is no design-document text: what it looks
// like. Empty for the kinds that load.
Text RefusedFileText(FileKind kind);

// A conversion refused because the grid holds nothing recognised.
Text NothingToConvertText();

// A failure of the data area or the conversion: what failed, the file and
// the system's reason.
Text FailureMessage(const Failure& failure);

// The title and the text of the message of a text file that was not loaded
// (lines separated by CR, as the message box shows them).
inline constexpr TextView kLoadFailureTitle = u"ｴﾗｰ";
Text LoadFailureText(const LoadResult& result);

}  // namespace dz
