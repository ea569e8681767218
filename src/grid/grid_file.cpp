#include "grid/grid_file.h"

#include <charconv>

#include "text/utf.h"

namespace dz {

namespace {

constexpr std::string_view kMagic = "# dizidoviz grid";

// Splits into `parts` (reused from line to line, so that no line allocates).
void SplitTabs(std::string_view line, std::vector<std::string_view>& parts) {
  parts.clear();
  size_t start = 0;
  while (true) {
    size_t tab = line.find('\t', start);
    if (tab == std::string_view::npos) {
      parts.push_back(line.substr(start));
      break;
    }
    parts.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

// Appends the text in UTF-8 with the escapes of the grid file.
void AppendEscaped(std::string& out, TextView text) {
  if (text.find_first_of(u"\\\t\n\r") == TextView::npos) {
    AppendUtf8(out, text);
    return;
  }
  for (char c : ToUtf8(text)) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
}

bool ParseInt(std::string_view s, int& value) {
  auto res = std::from_chars(s.data(), s.data() + s.size(), value);
  return res.ec == std::errc() && res.ptr == s.data() + s.size();
}

bool ParseFlag(std::string_view s, bool& value) {
  if (s == "0" || s == "1") {
    value = s == "1";
    return true;
  }
  return false;
}

// A row's separate-works flag: 0 first project, 1 second project, 2 a later
// reference of a sheet of the separate works (it belongs to both projects).
bool ParseRowFlag(std::string_view s, int& value) {
  if (s.size() == 1 && s[0] >= '0' && s[0] <= '2') {
    value = s[0] - '0';
    return true;
  }
  return false;
}

std::string LineError(int* error_line, size_t line, const std::string& what) {
  if (error_line) *error_line = static_cast<int>(line);
  return "grid file line " + std::to_string(line) + ": " + what;
}

}  // namespace

std::string EscapeCell(TextView text) {
  std::string out;
  AppendEscaped(out, text);
  return out;
}

bool UnescapeCell(std::string_view escaped, Text& text) {
  if (escaped.find('\\') == std::string_view::npos) {
    text = FromUtf8(escaped);
    return true;
  }
  std::string out;
  out.reserve(escaped.size());
  for (size_t i = 0; i < escaped.size(); ++i) {
    char c = escaped[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= escaped.size()) return false;
    switch (escaped[i]) {
      case '\\': out += '\\'; break;
      case 't': out += '\t'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: return false;
    }
  }
  text = FromUtf8(out);
  return true;
}

std::string FormatGridFile(const Grid& grid, const GridFileContent& content) {
  const GridFileHeader& h = content.header;
  std::string out;
  out += kMagic;
  out += "\tmode=" + std::to_string(h.mode);
  out += "\tloaded_lines=" + std::to_string(h.loaded_lines);
  out += std::string("\tseparate_works=") + (h.separate_works ? "1" : "0");
  out += std::string("\tlettered=") + (h.lettered ? "1" : "0");
  out += "\tpdf=" + EscapeCell(h.pdf);
  if (!h.pages.Empty()) out += "\tpages=" + h.pages.Format();
  out += '\n';
  for (int r = 1; r <= grid.RowCount(); ++r) {
    for (int c = 1; c <= Grid::kColumns; ++c) {
      AppendEscaped(out, grid.GetTextView(r, c));
      out += '\t';
    }
    int flag = static_cast<size_t>(r) < content.separate_flags.size() ? content.separate_flags[r] : 0;
    out += std::to_string(flag);
    out += '\n';
  }
  return out;
}

bool ParseGridFile(std::string_view data, Grid& grid, GridFileContent& content, std::string& error,
                   int* error_line) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < data.size()) {
    size_t nl = data.find('\n', start);
    if (nl == std::string_view::npos) nl = data.size();
    std::string_view line = data.substr(start, nl - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = nl + 1;
  }
  if (lines.empty() || lines[0].substr(0, kMagic.size()) != kMagic) {
    error = LineError(error_line, 1, "not a grid file (the first line must begin with \"# dizidoviz grid\")");
    return false;
  }
  GridFileContent parsed;
  std::vector<std::string_view> header;
  SplitTabs(lines[0], header);
  if (header[0] != kMagic) {
    error = LineError(error_line, 1, "not a grid file (the first line must begin with \"# dizidoviz grid\")");
    return false;
  }
  for (size_t i = 1; i < header.size(); ++i) {
    std::string_view pair = header[i];
    size_t eq = pair.find('=');
    if (eq == std::string_view::npos) {
      error = LineError(error_line, 1, "header value without \"=\": " + std::string(pair));
      return false;
    }
    std::string_view key = pair.substr(0, eq), value = pair.substr(eq + 1);
    bool ok = true;
    if (key == "mode") ok = ParseInt(value, parsed.header.mode) && parsed.header.mode >= 0 && parsed.header.mode <= 2;
    else if (key == "loaded_lines") ok = ParseInt(value, parsed.header.loaded_lines) && parsed.header.loaded_lines >= 0;
    else if (key == "separate_works") ok = ParseFlag(value, parsed.header.separate_works);
    else if (key == "lettered") ok = ParseFlag(value, parsed.header.lettered);
    else if (key == "pdf") ok = UnescapeCell(value, parsed.header.pdf);
    else if (key == "pages") ok = parsed.header.pages.Parse(value);
    // Other keys are kept for later versions and ignored here.
    if (!ok) {
      error = LineError(error_line, 1, "bad value for " + std::string(key) + ": " + std::string(value));
      return false;
    }
  }

  size_t row_count = lines.size() - 1;
  Grid loaded;
  loaded.SetRowCount(static_cast<int>(row_count));
  parsed.separate_flags.assign(row_count + 1, 0);
  std::vector<std::string_view> values;
  for (size_t i = 1; i < lines.size(); ++i) {
    SplitTabs(lines[i], values);
    if (values.size() != Grid::kColumns + 1) {
      error = LineError(error_line, i + 1, "expected 33 tab-separated values, found " + std::to_string(values.size()));
      return false;
    }
    for (int c = 1; c <= Grid::kColumns; ++c) {
      Text text;
      if (!UnescapeCell(values[static_cast<size_t>(c - 1)], text)) {
        error = LineError(error_line, i + 1, "bad escape in column " + std::to_string(c));
        return false;
      }
      if (!text.empty()) loaded.SetText(static_cast<int>(i), c, std::move(text));
    }
    if (!ParseRowFlag(values[Grid::kColumns], parsed.separate_flags[i])) {
      error = LineError(error_line, i + 1, "the separate-works flag must be 0, 1 or 2");
      return false;
    }
  }
  // Keep the caller's observer, read-only columns, active cell and selection;
  // replace the rows (moved, not copied).
  GridObserver* observer = grid.Observer();
  int old_count = grid.RowCount();
  for (int c = 1; c <= Grid::kColumns; ++c) loaded.SetColumnReadOnly(c, grid.IsColumnReadOnly(c));
  loaded.SetActiveCell(grid.ActiveCell());
  loaded.SetSelection(grid.Selection());
  grid = std::move(loaded);
  grid.SetObserver(observer);
  if (observer) {
    observer->RowCountChanged(old_count, grid.RowCount());
    if (grid.RowCount() > 0) observer->CellsChanged(1, 1, grid.RowCount(), Grid::kColumns);
  }
  content = std::move(parsed);
  return true;
}

bool WriteGridFile(const std::string& path, const Grid& grid, const GridFileContent& content, FileSystem& fs,
                   std::string& error) {
  // Write beside the target and rename, so that a failure never leaves half a file.
  std::string temp = path + ".tmp";
  if (!fs.WriteAll(temp, FormatGridFile(grid, content), error)) {
    error = "cannot write " + temp + ": " + error;
    return false;
  }
  if (!fs.Rename(temp, path, error)) {
    std::string ignored;
    fs.Remove(temp, ignored);
    error = "cannot write " + path + ": " + error;
    return false;
  }
  return true;
}

bool ReadGridFile(const std::string& path, Grid& grid, GridFileContent& content, FileSystem& fs,
                  std::string& error) {
  std::string data;
  if (!fs.ReadAll(path, data, error)) {
    error = "cannot read " + path + ": " + error;
    return false;
  }
  if (!ParseGridFile(data, grid, content, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

std::string DefaultGridPath(const std::string& text_path) {
  const size_t name_start = text_path.find_last_of("/\\") + 1;  // 0 when there is no folder
  const size_t dot = text_path.rfind('.');
  const size_t stem_end = (dot == std::string::npos || dot < name_start || dot == name_start) ? text_path.size() : dot;
  return text_path.substr(0, stem_end) + kGridFileExtension;
}

}  // namespace dz
