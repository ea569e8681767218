// Loading a design-document text (UTF-16, one printed line per line, fields
// separated by tabs) into the import grid: the reading turns the lines into
// rows, the joining puts split rows together, the cleaning narrows and
// rewrites every cell.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "grid/document_mode.h"
#include "grid/grid.h"
#include "grid/page_map.h"
#include "grid/progress.h"
#include "loading/file_kind.h"
#include "platform/failure.h"
#include "platform/file_system.h"

namespace dz {

struct LoadOptions {
  DocumentMode document_mode = DocumentMode::kNormal;
  int water_works_offset = 300;  // start code 4
  std::vector<Text> ignore_list;
  // Every 100 lines of the reading (lines read of the file's lines) and every
  // 100 rows of the cleaning (rows cleaned of the grid's rows).
  ProgressFn progress;
};

struct LoadResult {
  // The file was loaded: there is no failure.
  bool ok() const { return failure.ok(); }
  // Why the file was not loaded: kTextFileMissing, kTextFileIsFolder,
  // kTextFileDenied or kCannotReadTextFile (file: the path; reason: the
  // system's), or kNotDocumentText when it is no UTF-16 text (see `kind`).
  Failure failure;
  FileKind kind = FileKind::kEmpty;  // what the file looks like
  int rows = 0;  // rows in the grid after the load
  // The discarded texts, each followed by LF CR, as the frame "無視した文字列" shows them.
  Text ignored_strings;
  int ignored_count = 0;
  // Where each printed page begins (page-number lines, page marks and the
  // office line that heads every page tell).
  PageMap pages;
};

// The largest design-document text read: far beyond any real document.
inline constexpr uint64_t kMaxTextFileBytes = uint64_t{1} << 30;

// Empties the grid and fills it from the file. A file that cannot be read,
// that is no regular file (a device, a FIFO: kNotRegularFile) or larger than
// kMaxTextFileBytes (kFileTooLarge), or that is no UTF-16 text (see
// file_kind.h), leaves the grid as it was.
LoadResult LoadTextFile(const std::string& path, Grid& grid, const LoadOptions& options, FileSystem& fs);
// Same, from the file's content already decoded to text.
LoadResult LoadText(TextView content, Grid& grid, const LoadOptions& options);

// The text file path up to and including the last "." of its file name,
// followed by "pdf"; empty when the file name has no ".".
Text CompanionPdfPath(TextView text_file_path);

}  // namespace dz
