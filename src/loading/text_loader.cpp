#include "loading/text_loader.h"

#include <array>
#include <span>
#include <utility>

#include "loading/field_rules.h"
#include "loading/page_breaks.h"
#include "text/numbers.h"
#include "text/paths.h"
#include "text/utf.h"

namespace dz {

namespace {

constexpr int kProgressEvery = 100;

// The end of a sheet title "第…号表" and a per-quantity phrase "…当り".
constexpr TextView kSheetTitleEnd = u"号表";
constexpr TextView kPerQuantity = u"当り";
// A per-quantity phrase padded into the last 50 characters of the first
// field, the first 30 of them blanks.
constexpr size_t kPaddedPhraseWidth = 50;
constexpr size_t kPhrasePadding = 30;
// A water-works title "平成…年度".
constexpr TextView kEraName = u"平成";
constexpr TextView kFiscalYear = u"年度";

// Splits the text into lines: CR LF, a lone LF and a lone CR each end a line;
// a final line end adds no empty line.
std::vector<TextView> SplitLines(TextView content) {
  std::vector<TextView> lines;
  size_t start = 0;
  const size_t n = content.size();
  for (size_t i = 0; i < n; ++i) {
    char16_t c = content[i];
    if (c != u'\r' && c != u'\n') continue;
    lines.push_back(content.substr(start, i - start));
    if (c == u'\r' && i + 1 < n && content[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < n) lines.push_back(content.substr(start));
  return lines;
}

// Splits a line at its tabs into `fields` (emptied first); an empty line has
// no fields.
void SplitTabs(TextView line, std::vector<TextView>& fields) {
  fields.clear();
  if (line.empty()) return;
  size_t start = 0;
  while (true) {
    size_t tab = line.find(u'\t', start);
    if (tab == TextView::npos) {
      fields.push_back(line.substr(start));
      break;
    }
    fields.push_back(line.substr(start, tab - start));
    start = tab + 1;
  }
}

class Loader {
 public:
  Loader(Grid& grid, const LoadOptions& options, LoadResult& result)
      : grid_(grid), options_(options), result_(result), ignore_list_(options.ignore_list) {
    rules_.document_mode = options.document_mode;
    rules_.water_works_offset = options.water_works_offset;
    rules_.ignore_list = &ignore_list_;
    rules_.ignored_strings = &result.ignored_strings;
    rules_.ignored_count = &result.ignored_count;
  }

  void Run(TextView content) {
    const std::vector<TextView> lines = SplitLines(content);
    const std::vector<int> line_pages = PagesOfLines(lines);
    const int total = static_cast<int>(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      line_page_ = line_pages[i];
      ReadLine(lines[i]);
      const int done = static_cast<int>(i) + 1;
      if (done % kProgressEvery == 0 && options_.progress) options_.progress(done, total);
    }
    JoinSplitRows();
    CleanCells();
    result_.rows = grid_.RowCount();
    result_.pages = PageMap::FromRowPages(row_pages_);
  }

 private:
  int AddRow() {
    ++counter_;
    row_pages_.push_back(line_page_);
    grid_.SetRowCount(counter_);
    return counter_;
  }

  // The reading: one line becomes a row (two or three when a sheet title or a
  // per-quantity phrase shares the line), written into the grid at once.
  void ReadLine(TextView line) {
    SplitTitleBeforePerQuantity(line);
    const int row = AddRow();
    SplitTabs(line, fields_);
    const size_t kept = std::min<size_t>(fields_.size(), col::kMaxTextFields);
    // Columns 1 to 9 of a new row are empty.
    std::array<TextView, col::kCount> cells{};
    field_count_text_ = IntText(static_cast<int64_t>(kept));
    cells[col::kFieldCount - 1] = field_count_text_;
    for (size_t k = 1; k <= fields_.size(); ++k) {
      // The fields past the grid's last text column are read for what the
      // rules discard, not kept.
      Text& storage = k <= kept ? cleaned_[k - 1] : dropped_field_;
      const TextView field = CleanAsRead(TrimRightView(fields_[k - 1]), storage);
      if (k <= kept) cells[static_cast<size_t>(col::Field(static_cast<int>(k)) - 1)] = field;
    }
    grid_.SetRowTexts(row, std::span<const TextView>(cells.data(), static_cast<size_t>(col::kFirstField - 1) + kept));
    SplitPaddedPerQuantityPhrase(row);
  }

  // A field as the rules read it: the field itself when they leave it as it
  // is (it is empty, or a figure), else the rewritten text kept in `storage`.
  TextView CleanAsRead(TextView field, Text& storage) {
    if (field.empty() || IsFigure(field)) return field;
    storage.assign(field);
    storage = CleanFieldAsRead(std::move(storage), rules_);
    return storage;
  }

  // A sheet title "第…号表" in front of a per-quantity phrase "…当り" becomes
  // a row of its own; `line` is left with the text after the title.
  void SplitTitleBeforePerQuantity(TextView& line) {
    const size_t title_end = line.find(kSheetTitleEnd);
    const size_t per = line.find(kPerQuantity);
    if (title_end == kNotFound || per == kNotFound || title_end >= per) return;
    const size_t first = line.rfind(u'第', title_end);
    if (first == kNotFound) return;
    const int row = AddRow();
    grid_.SetInt(row, col::kFieldCount, 1);
    const size_t after = title_end + kSheetTitleEnd.size();
    grid_.SetText(row, col::kFirstField, Text(line.substr(first, after - first)));
    line = line.substr(after);
  }

  // A per-quantity phrase padded to the end of the first field goes to a row of its own.
  void SplitPaddedPerQuantityPhrase(int row) {
    const TextView first = grid_.GetTextView(row, col::kFirstField);
    if (first.size() < kPaddedPhraseWidth || !EndsWith(first, kPerQuantity)) return;
    const TextView tail = first.substr(first.size() - kPaddedPhraseWidth);
    if (tail.substr(0, kPhrasePadding).find_first_not_of(u' ') != kNotFound) return;
    Text phrase = Compact(tail);
    grid_.SetText(row, col::kFirstField, Trim(first.substr(0, first.size() - kPaddedPhraseWidth)));
    const int split = AddRow();
    grid_.SetText(split, col::kFirstField, std::move(phrase));
    grid_.SetInt(split, col::kFieldCount, 1);
  }

  // The joining: rows the text tool split are put together.
  void JoinSplitRows() {
    const int rows = grid_.RowCount();
    for (int r = 1; r <= rows; ++r) {
      JoinLonePerQuantity(r);
      if (options_.document_mode == DocumentMode::kWaterWorks && r < rows && JoinFiscalYearTitle(r)) ++r;
    }
  }

  // A lone "当り" belongs to the first field of the row above.
  void JoinLonePerQuantity(int r) {
    if (r < 2 || TrimRightView(grid_.GetTextView(r, col::kFirstField)) != kPerQuantity) return;
    grid_.SetText(r - 1, col::kFirstField, grid_.GetText(r - 1, col::kFirstField) + Text(kPerQuantity));
    grid_.SetText(r, col::kFirstField, Text());
  }

  // Water works: a title "平成…年度" followed by a row with "工事" is one title.
  bool JoinFiscalYearTitle(int r) {
    const TextView here = grid_.GetTextView(r, col::kFirstField);
    const size_t era = here.find(kEraName);
    if (era == kNotFound || here.find(kFiscalYear, era + kEraName.size()) == kNotFound) return false;
    if (!Contains(grid_.GetTextView(r + 1, col::kFirstField), u"工事")) return false;
    grid_.SetText(r, col::kFirstField, Text(here) + grid_.GetText(r + 1, col::kFirstField));
    grid_.SetText(r + 1, col::kFirstField, Text());
    return true;
  }

  // The cleaning: every text field is trimmed, made narrow and rewritten.
  void CleanCells() {
    const int rows = grid_.RowCount();
    for (int r = 1; r <= rows; ++r) {
      if (r % kProgressEvery == 0 && options_.progress) options_.progress(r, rows);
      int fields = static_cast<int>(grid_.GetInt(r, col::kFieldCount));
      for (int k = 1; k <= fields && k <= col::kMaxTextFields; ++k) {
        const TextView cell = grid_.GetTextView(r, col::Field(k));
        if (cell.empty()) continue;  // the rules leave an empty field empty and touch nothing else
        if (CleanGridCell(cell, k, r, grid_, rules_, cleaned_cell_)) grid_.SetText(r, col::Field(k), cleaned_cell_);
      }
    }
  }

  Grid& grid_;
  const LoadOptions& options_;
  LoadResult& result_;
  const IgnoreList ignore_list_;
  FieldRuleContext rules_;
  // Reused from line to line and cell to cell, so that reading allocates
  // only for the grid.
  std::vector<TextView> fields_;
  std::array<Text, col::kMaxTextFields> cleaned_;
  Text dropped_field_;
  Text field_count_text_;
  Text cleaned_cell_;
  int counter_ = 0;
  int line_page_ = 1;            // the printed page of the line being read
  std::vector<int> row_pages_;  // the printed page of every row
};

LoadResult NotLoaded(FailureCode code, const std::string& path, std::string reason = {}) {
  LoadResult result;
  result.failure = Failure{code, path, std::move(reason)};
  return result;
}

}  // namespace

LoadResult LoadText(TextView content, Grid& grid, const LoadOptions& options) {
  LoadResult result;
  grid.SetRowCount(0);
  Loader(grid, options, result).Run(content);
  return result;
}

LoadResult LoadTextFile(const std::string& path, Grid& grid, const LoadOptions& options, FileSystem& fs) {
  const Result<PathKind> kind_of_path = fs.Look(path);
  if (kind_of_path.failed()) return NotLoaded(FailureCode::kCannotReadTextFile, path, kind_of_path.failure.reason);
  if (kind_of_path.value == PathKind::kFolder) return NotLoaded(FailureCode::kTextFileIsFolder, path);
  Result<std::string> read = fs.ReadAll(path, kMaxTextFileBytes);
  if (read.failed()) {
    FailureCode code = FailureCode::kCannotReadTextFile;
    if (kind_of_path.value == PathKind::kMissing)
      code = FailureCode::kTextFileMissing;
    else if (read.failure.code == FailureCode::kAccessDenied)
      code = FailureCode::kTextFileDenied;
    else if (read.failure.code == FailureCode::kNotRegularFile || read.failure.code == FailureCode::kFileTooLarge)
      code = read.failure.code;
    return NotLoaded(code, path, read.failure.reason);
  }
  std::string bytes = std::move(read.value);
  const FileKind kind = JudgeFileKind(bytes);
  if (!IsLoadable(kind)) {
    LoadResult result = NotLoaded(FailureCode::kNotDocumentText, path);
    result.kind = kind;
    return result;
  }
  const Text content = kind == FileKind::kUtf16Be ? DecodeUtf16Be(bytes) : DecodeUtf16Le(bytes);
  std::string().swap(bytes);  // the raw bytes are not needed once decoded
  LoadResult result = LoadText(content, grid, options);
  result.kind = kind;
  return result;
}

Text CompanionPdfPath(TextView text_file_path) {
  Text name = FileNamePart(text_file_path);
  size_t dot = name.rfind(u'.');
  if (dot == Text::npos) return Text();
  size_t cut = text_file_path.size() - name.size() + dot + 1;
  return Text(text_file_path.substr(0, cut)) + u"pdf";
}

}  // namespace dz
