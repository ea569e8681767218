// Path helpers. Both "\" and "/" separate folders, since settings written on
// Windows name folders with "\".
#pragma once

#include "text/strings.h"

namespace dz {

// The text after the last separator (the whole text when there is none).
Text FileNamePart(TextView path);
// The text up to and including the last separator (empty when there is none).
Text FolderPart(TextView path);
// The folder with a separator at its end (the system's own when it has none).
Text WithTrailingSeparator(TextView folder);
// Joins a folder and a file name, adding a separator when needed.
Text JoinPath(TextView folder, TextView name);

}  // namespace dz
