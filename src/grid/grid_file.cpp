#include "grid/grid_file.h"

#include <algorithm>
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

bool NeedsEscape(char16_t c) { return c == u'\\' || c == u'\t' || c == u'\n' || c == u'\r'; }

// The bytes the text takes in the grid file: its UTF-8 and a backslash for
// each escaped character.
size_t EscapedSize(TextView text) {
  size_t size = Utf8Size(text);
  for (char16_t c : text) size += NeedsEscape(c);
  return size;
}

// Writes the text in UTF-8 with the escapes of the grid file (EscapedSize
// bytes) and returns the end.
char* WriteEscaped(TextView text, char* out) {
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!NeedsEscape(text[i])) continue;
    out = WriteUtf8(text.substr(start, i - start), out);
    *out++ = '\\';
    switch (text[i]) {
      case u'\t': *out++ = 't'; break;
      case u'\n': *out++ = 'n'; break;
      case u'\r': *out++ = 'r'; break;
      default: *out++ = '\\';
    }
    start = i + 1;
  }
  return WriteUtf8(text.substr(start), out);
}

void AppendEscaped(std::string& out, TextView text) {
  const size_t old = out.size();
  out.resize(old + EscapedSize(text));
  WriteEscaped(text, out.data() + old);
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

bool ParseMode(std::string_view s, DocumentMode& mode) {
  int value = 0;
  const std::optional<DocumentMode> parsed = ParseInt(s, value) ? DocumentModeOf(value) : std::nullopt;
  if (parsed) mode = *parsed;
  return parsed.has_value();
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

// A line of the grid file that is wrong, and what is wrong with it.
Failure Malformed(size_t line, std::string what) {
  Failure failure;
  failure.code = FailureCode::kGridFileMalformed;
  failure.line = static_cast<int64_t>(line);
  failure.reason = std::move(what);
  return failure;
}

}  // namespace

std::string EscapeCell(TextView text) {
  std::string out;
  AppendEscaped(out, text);
  return out;
}

namespace {

// The cell's UTF-8 without the escapes of the grid file; false on a bad escape.
bool Unescape(std::string_view escaped, std::string& out) {
  out.clear();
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
  return true;
}

}  // namespace

bool UnescapeCell(std::string_view escaped, Text& text) {
  if (escaped.find('\\') == std::string_view::npos) {
    text = FromUtf8(escaped);
    return true;
  }
  std::string out;
  if (!Unescape(escaped, out)) return false;
  text = FromUtf8(out);
  return true;
}

std::string FormatGridFile(const Grid& grid, const GridFileContent& content) {
  const GridFileHeader& h = content.header;
  std::string out;
  out += kMagic;
  out += "\tmode=" + std::to_string(DocumentModeValue(h.mode));
  out += "\tloaded_lines=" + std::to_string(h.loaded_lines);
  out += std::string("\tseparate_works=") + (h.separate_works ? "1" : "0");
  out += std::string("\tlettered=") + (h.lettered ? "1" : "0");
  out += "\tpdf=" + EscapeCell(h.pdf);
  if (!h.pages.Empty()) out += "\tpages=" + h.pages.Format();
  out += '\n';
  // The rows are written into a buffer of their exact size.
  auto flag_of = [&](int r) { return static_cast<size_t>(r) < content.separate_flags.size() ? content.separate_flags[r] : 0; };
  char flag_text[16];
  auto format_flag = [&](int r) { return std::to_chars(flag_text, flag_text + sizeof flag_text, flag_of(r)).ptr; };
  size_t size = out.size();
  for (int r = 1; r <= grid.RowCount(); ++r) {
    for (int c = 1; c <= Grid::kColumns; ++c) size += EscapedSize(grid.GetTextView(r, c)) + 1;
    size += static_cast<size_t>(format_flag(r) - flag_text) + 1;
  }
  const size_t header_size = out.size();
  out.resize(size);
  char* at = out.data() + header_size;
  for (int r = 1; r <= grid.RowCount(); ++r) {
    for (int c = 1; c <= Grid::kColumns; ++c) {
      at = WriteEscaped(grid.GetTextView(r, c), at);
      *at++ = '\t';
    }
    const char* flag_end = format_flag(r);
    at = std::copy(static_cast<const char*>(flag_text), flag_end, at);
    *at++ = '\n';
  }
  return out;
}

Failure ParseGridFile(std::string_view data, Grid& grid, GridFileContent& content) {
  // The lines are taken one by one (LF or CR LF ends a line; a final line end
  // adds no empty line).
  size_t next = 0;
  auto next_line = [&]() {
    size_t nl = data.find('\n', next);
    if (nl == std::string_view::npos) nl = data.size();
    std::string_view line = data.substr(next, nl - next);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    next = nl + 1;
    return line;
  };
  const size_t line_count = static_cast<size_t>(std::count(data.begin(), data.end(), '\n')) +
                            (!data.empty() && data.back() != '\n' ? 1 : 0);
  const std::string_view first_line = line_count > 0 ? next_line() : std::string_view();
  if (line_count == 0 || first_line.substr(0, kMagic.size()) != kMagic) {
    return Malformed(1, "not a grid file (the first line must begin with \"# dizidoviz grid\")");
  }
  GridFileContent parsed;
  std::vector<std::string_view> header;
  SplitTabs(first_line, header);
  if (header[0] != kMagic) {
    return Malformed(1, "not a grid file (the first line must begin with \"# dizidoviz grid\")");
  }
  for (size_t i = 1; i < header.size(); ++i) {
    std::string_view pair = header[i];
    size_t eq = pair.find('=');
    if (eq == std::string_view::npos) {
      return Malformed(1, "header value without \"=\": " + std::string(pair));
    }
    std::string_view key = pair.substr(0, eq), value = pair.substr(eq + 1);
    bool ok = true;
    if (key == "mode") ok = ParseMode(value, parsed.header.mode);
    else if (key == "loaded_lines") ok = ParseInt(value, parsed.header.loaded_lines) && parsed.header.loaded_lines >= 0;
    else if (key == "separate_works") ok = ParseFlag(value, parsed.header.separate_works);
    else if (key == "lettered") ok = ParseFlag(value, parsed.header.lettered);
    else if (key == "pdf") ok = UnescapeCell(value, parsed.header.pdf);
    else if (key == "pages") ok = parsed.header.pages.Parse(value);
    // Other keys are kept for later versions and ignored here.
    if (!ok) {
      return Malformed(1, "bad value for " + std::string(key) + ": " + std::string(value));
    }
  }

  size_t row_count = line_count - 1;
  Grid loaded;
  loaded.SetRowCount(static_cast<int>(row_count));
  parsed.separate_flags.assign(row_count + 1, 0);
  std::vector<std::string_view> values;
  // A row's texts are decoded back to back and stored with one allocation.
  Text row_chars;
  std::string unescaped;
  uint32_t ends[Grid::kColumns];
  TextView texts[Grid::kColumns];
  for (size_t i = 1; i < line_count; ++i) {
    SplitTabs(next_line(), values);
    if (values.size() != Grid::kColumns + 1) {
      return Malformed(i + 1, "expected 33 tab-separated values, found " + std::to_string(values.size()));
    }
    row_chars.clear();
    for (int c = 1; c <= Grid::kColumns; ++c) {
      std::string_view value = values[static_cast<size_t>(c - 1)];
      if (value.find('\\') != std::string_view::npos) {
        if (!Unescape(value, unescaped)) {
          return Malformed(i + 1, "bad escape in column " + std::to_string(c));
        }
        value = unescaped;
      }
      AppendFromUtf8(row_chars, value);
      ends[c - 1] = static_cast<uint32_t>(row_chars.size());
    }
    for (int c = 0; c < Grid::kColumns; ++c) {
      const uint32_t start = c == 0 ? 0 : ends[c - 1];
      texts[c] = TextView(row_chars).substr(start, ends[c] - start);
    }
    loaded.SetRowTexts(static_cast<int>(i), texts);
    if (!ParseRowFlag(values[Grid::kColumns], parsed.separate_flags[i])) {
      return Malformed(i + 1, "the separate-works flag must be 0, 1 or 2");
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
  return {};
}

Failure WriteGridFile(const std::string& path, const Grid& grid, const GridFileContent& content, FileSystem& fs) {
  // Write beside the target and rename, so that a failure never leaves half a
  // file. A failure names the grid file the user asked for.
  const std::string temp = path + ".tmp";
  Failure failure = fs.WriteAll(temp, FormatGridFile(grid, content));
  if (failure.ok()) {
    failure = fs.Rename(temp, path);
    if (failure.failed()) IgnoreFailure(fs.Remove(temp));
  }
  if (failure.failed()) {
    failure.code = FailureCode::kCannotWriteGridFile;
    failure.file = path;
  }
  return failure;
}

Failure ReadGridFile(const std::string& path, Grid& grid, GridFileContent& content, FileSystem& fs) {
  Result<std::string> data = fs.ReadAll(path, kMaxGridFileBytes);
  if (data.failed()) {
    const FailureCode code = data.failure.code;
    const bool refused = code == FailureCode::kNotRegularFile || code == FailureCode::kFileTooLarge;
    return Failure{refused ? code : FailureCode::kCannotReadGridFile, path, data.failure.reason};
  }
  Failure failure = ParseGridFile(data.value, grid, content);
  failure.file = failure.failed() ? path : std::string();
  return failure;
}

std::string DefaultGridPath(const std::string& text_path) {
  const size_t name_start = text_path.find_last_of("/\\") + 1;  // 0 when there is no folder
  const size_t dot = text_path.rfind('.');
  const size_t stem_end = (dot == std::string::npos || dot < name_start || dot == name_start) ? text_path.size() : dot;
  return text_path.substr(0, stem_end) + kGridFileExtension;
}

}  // namespace dz
