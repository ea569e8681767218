// The colours file of a saved grid: the grid file keeps the texts, the colours
// file beside it ("<grid file>.colors") the cell colours that the recognition
// painted, so that a reopened grid looks as it did.
//
//   one line per row with any cell off the default colours:
//   row<TAB>col:text:back<TAB>col:text:back...   (colours as six hex digits)
#pragma once

#include <string>
#include <string_view>

#include "grid/grid.h"
#include "platform/failure.h"
#include "platform/file_system.h"

namespace dz {

// Where a grid file keeps its colours.
std::string GridColorsPath(const std::string& grid_path);

std::string FormatGridColors(const Grid& grid);
// Paints the colours onto the grid. Lines and cells that do not fit the grid
// or cannot be read are skipped: a damaged colours file costs colours, never
// texts.
void ApplyGridColors(std::string_view data, Grid& grid);

// kCannotWriteGridFile naming the colours file when it cannot be written.
Failure WriteGridColors(const std::string& grid_path, const Grid& grid, FileSystem& fs);
// Without a colours file the grid keeps the default colours (false).
bool ReadGridColors(const std::string& grid_path, Grid& grid, FileSystem& fs);

}  // namespace dz
