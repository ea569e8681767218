#include "loading/text_loader.h"

namespace dz {

LoadResult LoadTextFile(const std::string&, Grid& grid, const LoadOptions&, FileSystem&) {
  grid.SetRowCount(0);
  return LoadResult();
}

LoadResult LoadText(TextView, Grid& grid, const LoadOptions&) {
  grid.SetRowCount(0);
  return LoadResult();
}

Text CompanionPdfPath(TextView) { return Text(); }

}  // namespace dz
