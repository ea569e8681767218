// A grid built by a test as the session's document: written as a grid file
// and opened through the session, so that the session holds it as it holds
// any document just opened (nothing to undo, nothing unsaved). The document
// mode, the loaded lines and the PDF path stay as the session had them.
#pragma once

#include <string>
#include <vector>

#include "app/session.h"
#include "grid/grid_file.h"

namespace dz::testing {

inline Failure OpenTestGrid(DocumentSession& session, const Grid& grid, const std::string& path) {
  GridFileContent content;
  content.header.mode = session.document_mode();
  content.header.loaded_lines = session.loaded_lines();
  content.header.pdf = session.pdf_path();
  content.separate_flags.assign(static_cast<size_t>(grid.RowCount()) + 1, 0);
  if (Failure failure = WriteGridFile(path, grid, content, session.file_system()); failure.failed()) return failure;
  return session.OpenGrid(path);
}

}  // namespace dz::testing
