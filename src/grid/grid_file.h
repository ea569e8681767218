// The grid file: a recognised (or only loaded) grid saved as UTF-8 text, so
// that the command line, the tests and the desktop program can hand a
// document on and keep a day's corrections.
//
//   # dizidoviz grid<TAB>mode=0<TAB>loaded_lines=120<TAB>separate_works=0<TAB>lettered=0<TAB>pdf=...<TAB>pages=1,12,45
//   one line per grid row: the texts of columns 1 to 32, then the row's
//   separate-works flag (0, 1 or 2), 33 values separated by tabs.
//
// pages= gives the grid row at which each printed page begins; files written
// before the page map was kept lack it, and so does a grid without one.
//
// In texts a backslash is written \\, a tab \t, a line feed \n and a carriage
// return \r.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "grid/document_mode.h"
#include "grid/grid.h"
#include "grid/page_map.h"
#include "platform/failure.h"
#include "platform/file_system.h"

namespace dz {

struct GridFileHeader {
  DocumentMode mode = DocumentMode::kNormal;
  int loaded_lines = 0;
  bool separate_works = false;
  bool lettered = false;
  Text pdf;
  PageMap pages;
};

// A grid with what the grid file carries beside it. separate_flags[row] is
// the flag of grid row `row` (index 0 unused; size RowCount() + 1).
struct GridFileContent {
  GridFileHeader header;
  std::vector<int> separate_flags;
};

std::string FormatGridFile(const Grid& grid, const GridFileContent& content);
// Fills `grid` (replacing its rows) and `content`. A malformed file is
// kGridFileMalformed with the line and what is wrong with it (no file named),
// and leaves `grid` unchanged.
Failure ParseGridFile(std::string_view data, Grid& grid, GridFileContent& content);

// The largest grid file (and colours file) read: far beyond any real document.
inline constexpr uint64_t kMaxGridFileBytes = uint64_t{2} << 30;

// The failures name the file: kCannotWriteGridFile, kCannotReadGridFile,
// kNotRegularFile or kFileTooLarge (read before anything is read), or
// kGridFileMalformed as ParseGridFile gives it.
Failure WriteGridFile(const std::string& path, const Grid& grid, const GridFileContent& content, FileSystem& fs);
Failure ReadGridFile(const std::string& path, Grid& grid, GridFileContent& content, FileSystem& fs);

// The grid-file extension of both programs (with its dot).
inline constexpr char kGridFileExtension[] = ".dzgrid";
// Where a grid file of a text file goes unless the user says otherwise: the
// text file's path with its extension replaced by the grid-file extension.
std::string DefaultGridPath(const std::string& text_path);

std::string EscapeCell(TextView text);
bool UnescapeCell(std::string_view escaped, Text& text);

}  // namespace dz
