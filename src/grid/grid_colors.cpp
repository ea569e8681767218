/*
 * Saves the non-default cell colours to a file beside the grid file and restores them from it; the
 * file's name is the grid path plus ".colors". Each row with colours becomes one line: the row
 * number, then a tab and "col:text:back" for each coloured cell, with the colours in hexadecimal.
 * Reading skips any line or cell that does not parse and only adds colours on top of the grid. The
 * grid's rows must therefore exist before the colours are applied.
 */
#include "grid/grid_colors.h"

#include <charconv>
#include <string>

#include "grid/grid_file.h"

namespace dz {

namespace {

// Splits `s` at `sep`; every piece, empty ones too.
template <typename Fn>
void ForEachPiece(std::string_view s, char sep, Fn&& fn) {
  // An empty input or a trailing separator yields an empty piece; for example, "a\n" gives "a" and
  // "".
  size_t start = 0;
  for (;;) {
    const size_t end = s.find(sep, start);
    fn(s.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

template <typename T>
bool ReadWhole(std::string_view s, T& value, int base = 10) {
  // The whole piece must be a number, so a '+', leading blanks or a "0x" prefix make it fail.
  if (s.empty()) return false;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, base);
  return ec == std::errc() && end == s.data() + s.size();
}

// "col:text:back" onto `row`.
void ApplyCell(std::string_view cell, int row, Grid& grid) {
  std::string_view parts[3];
  int count = 0;
  bool too_many = false;
  ForEachPiece(cell, ':', [&](std::string_view piece) {
    if (count < 3) {
      parts[count++] = piece;
    } else {
      too_many = true;
    }
  });
  int col = 0;
  uint32_t text = 0, back = 0;
  // A cell needs exactly three parts, and its colours keep only their low 24 bits.
  if (too_many || count != 3 || !ReadWhole(parts[0], col) || !ReadWhole(parts[1], text, 16) ||
      !ReadWhole(parts[2], back, 16)) {
    return;
  }
  if (col < 1 || col > Grid::kColumns) return;
  grid.SetTextColor(row, col, text & 0xFFFFFF);
  grid.SetBackColor(row, col, back & 0xFFFFFF);
}

}  // namespace

std::string GridColorsPath(const std::string& grid_path) { return grid_path + ".colors"; }

namespace {
// The colour as six hexadecimal digits at least, as "%06x" writes it.
void AppendHex(std::string& out, Rgb color) {
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, color, 16).ptr;
  const size_t length = static_cast<size_t>(end - digits);
  // Pads to six digits; for example, 0xFF gives "0000ff".
  if (length < 6) out.append(6 - length, '0');
  out.append(digits, length);
}
}  // namespace

std::string FormatGridColors(const Grid& grid) {
  std::string out;
  std::string line;
  for (int r = 1; r <= grid.RowCount(); ++r) {
    if (!grid.HasColors(r)) continue;
    line.clear();
    for (int c = 1; c <= Grid::kColumns; ++c) {
      const Rgb text = grid.GetTextColor(r, c);
      const Rgb back = grid.GetBackColor(r, c);
      if (text == colors::kBlack && back == colors::kWhite) continue;
      // Only non-default cells are written; for example, red text in column 2 of row 3 gives the
      // line "3\t2:ff0000:ffffff".
      line += '\t';
      line += std::to_string(c);
      line += ':';
      AppendHex(line, text);
      line += ':';
      AppendHex(line, back);
    }
    if (!line.empty()) out += std::to_string(r) + line + "\n";
  }
  return out;
}

void ApplyGridColors(std::string_view data, Grid& grid) {
  ForEachPiece(data, '\n', [&](std::string_view line) {
    // A CR before the LF is dropped so both kinds of line end read the same; rows outside the
    // current row count are skipped.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t tab = line.find('\t');
    if (tab == std::string_view::npos) return;
    int row = 0;
    if (!ReadWhole(line.substr(0, tab), row) || row < 1 || row > grid.RowCount()) return;
    ForEachPiece(line.substr(tab + 1), '\t', [&](std::string_view cell) { ApplyCell(cell, row, grid); });
  });
}

Failure WriteGridColors(const std::string& grid_path, const Grid& grid, FileSystem& fs) {
  Failure failure = fs.WriteAll(GridColorsPath(grid_path), FormatGridColors(grid));
  // Keeps the failure but reports it under the code for a grid file that cannot be written.
  if (failure.failed()) failure.code = FailureCode::kCannotWriteGridFile;
  return failure;
}

bool ReadGridColors(const std::string& grid_path, Grid& grid, FileSystem& fs) {
  const Result<std::string> data = fs.ReadAll(GridColorsPath(grid_path), kMaxGridFileBytes);
  if (data.failed()) return false;
  ApplyGridColors(data.value, grid);
  return true;
}

}  // namespace dz
