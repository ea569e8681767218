/*
 * Splits and joins paths, with "\" and "/" both separating folders; FolderPart and FileNamePart
 * cut at the same last separator, so joining their results gives the path back unchanged.
 */
#include "text/paths.h"

#include "platform/path_style.h"

namespace dz {

namespace {
size_t LastSeparator(TextView path) { return path.find_last_of(u"\\/"); }
bool IsSeparator(char16_t c) { return c == u'\\' || c == u'/'; }
}  // namespace

Text FileNamePart(TextView path) {
  size_t p = LastSeparator(path);
  return p == TextView::npos ? Text(path) : Text(path.substr(p + 1));
}

Text FolderPart(TextView path) {
  size_t p = LastSeparator(path);
  return p == TextView::npos ? Text() : Text(path.substr(0, p + 1));
}

Text WithTrailingSeparator(TextView folder) {
  if (!folder.empty() && IsSeparator(folder.back())) return Text(folder);
  return Text(folder) + NativeSeparator();
}

Text JoinPath(TextView folder, TextView name) {
  // An empty folder yields the bare name, never one with a leading separator.
  if (folder.empty()) return Text(name);
  return WithTrailingSeparator(folder) + Text(name);
}

}  // namespace dz
