// The import grid: 32 columns of text cells with a text and a background
// colour per cell. Rows and columns are numbered from 1.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include "text/strings.h"

namespace dz {

using Rgb = uint32_t;
constexpr Rgb MakeRgb(int r, int g, int b) {
  return (static_cast<Rgb>(r) << 16) | (static_cast<Rgb>(g) << 8) | static_cast<Rgb>(b);
}
constexpr int RedOf(Rgb c) { return (c >> 16) & 0xFF; }
constexpr int GreenOf(Rgb c) { return (c >> 8) & 0xFF; }
constexpr int BlueOf(Rgb c) { return c & 0xFF; }

namespace colors {
constexpr Rgb kBlack = MakeRgb(0, 0, 0);
constexpr Rgb kWhite = MakeRgb(255, 255, 255);
constexpr Rgb kRed = MakeRgb(255, 0, 0);
constexpr Rgb kBlue = MakeRgb(0, 0, 255);
constexpr Rgb kMagenta = MakeRgb(255, 0, 255);
constexpr Rgb kYellow = MakeRgb(255, 255, 0);
}  // namespace colors

// Column numbers by meaning.
namespace col {
constexpr int kKind = 1;
constexpr int kName = 2;
constexpr int kKikaku = 3;
constexpr int kQuantity = 4;
constexpr int kUnit = 5;
constexpr int kDetailNo = 6;
constexpr int kReadingStage = 7;  // the reading stage the recognition was in at the row (header "mode")
constexpr int kSheetTitle = 8;
constexpr int kCode = 9;
constexpr int kFieldCount = 10;
constexpr int kFirstField = 11;  // text field k is column 10 + k
constexpr int kLastField = 32;
constexpr int kMaxTextFields = 22;  // text fields the grid holds per row
constexpr int kCount = 32;
constexpr int Field(int k) { return 10 + k; }
}  // namespace col

struct CellPos {
  int row = 1;
  int col = 1;
};

// A rectangle of cells, inclusive; row1 <= row2 and col1 <= col2.
struct Block {
  int row1 = 0;
  int col1 = 0;
  int row2 = 0;
  int col2 = 0;
  bool IsValid() const { return row1 >= 1 && col1 >= 1 && row2 >= row1 && col2 >= col1; }
};

// Told about changes, so that a view can follow the model. Bulk loads can
// detach the observer and reset the view once at the end.
class GridObserver {
 public:
  virtual ~GridObserver() = default;
  virtual void CellsChanged(int row1, int col1, int row2, int col2) = 0;
  virtual void RowCountChanged(int old_count, int new_count) = 0;
};

class Grid {
 public:
  static constexpr int kColumns = col::kCount;

  int RowCount() const { return static_cast<int>(rows_.size()); }
  // Keeps rows 1..n and drops the rest, or appends empty rows.
  void SetRowCount(int n);
  // Inserts `count` empty rows before `row` (RowCount()+1 appends).
  void InsertRows(int row, int count);
  // Removes rows row..row+count-1.
  void RemoveRows(int row, int count);

  // Reading outside the grid or a cell never written gives the empty text.
  Text GetText(int row, int col) const { return Text(GetTextView(row, col)); }
  // The same without a copy: a view into the grid's store, valid until that
  // row is written again, removed or moved by inserting or removing rows.
  TextView GetTextView(int row, int col) const;
  // Writing outside the columns is ignored; writing past the last row is ignored
  // (raise the row count first). The text may be a view into the grid itself.
  void SetText(int row, int col, TextView text);
  // Replaces the texts of the row: column k gets texts[k - 1], the columns
  // after the last text are emptied. For readers of whole rows (one
  // allocation instead of one per cell); colours stay.
  void SetRowTexts(int row, std::span<const TextView> texts);
  // The numeric value of the cell (empty reads as 0).
  double GetNumber(int row, int col) const;
  int64_t GetInt(int row, int col) const;
  void SetInt(int row, int col, int64_t value);

  // False when every cell of the row has the default colours.
  bool HasColors(int row) const { return row >= 1 && row <= RowCount() && rows_[static_cast<size_t>(row - 1)].colored_count > 0; }
  Rgb GetTextColor(int row, int col) const;
  Rgb GetBackColor(int row, int col) const;
  void SetTextColor(int row, int col, Rgb color);
  void SetBackColor(int row, int col, Rgb color);
  void SetBlockTextColor(const Block& block, Rgb color);
  void SetBlockBackColor(const Block& block, Rgb color);
  // Empties the texts of a block (colours stay).
  void ClearBlock(const Block& block);
  // Resets texts colours to black and backgrounds to white in a block.
  void ResetBlockColors(const Block& block);

  bool IsColumnReadOnly(int col) const;
  void SetColumnReadOnly(int col, bool read_only);

  CellPos ActiveCell() const { return active_; }
  void SetActiveCell(CellPos pos) { active_ = pos; }
  // The last selected block (invalid before any selection).
  Block Selection() const { return selection_; }
  void SetSelection(const Block& block) { selection_ = block; }

  void SetObserver(GridObserver* observer) { observer_ = observer; }
  GridObserver* Observer() const { return observer_; }

 private:
  static constexpr uint32_t kMostNarrowOffset = 0xFFFF;
  struct CellColors {
    Rgb text = colors::kBlack;
    Rgb back = colors::kWhite;
    bool IsDefault() const { return text == colors::kBlack && back == colors::kWhite; }
  };
  // The colours of one cell that differs from the defaults.
  struct ColoredCell {
    uint8_t col = 0;
    CellColors colors;
  };
  // The texts of a row's columns 1..cols back to back in one block (24 bytes
  // a row besides it): first `cols` end offsets (2 bytes each, 4 once the block holds more than 65535
  // characters), then the characters. Rows without text have no block. Only
  // the cells whose colours differ from the defaults keep their colours, in
  // column order.
  struct Row {
    Row() = default;
    Row(const Row& other);
    Row& operator=(const Row& other);
    Row(Row&&) noexcept = default;
    Row& operator=(Row&&) noexcept = default;

    TextView Cell(int col) const;
    void SetCell(int col, TextView text);
    void SetCells(std::span<const TextView> texts);
    // True when the text lies in this row's block.
    bool Holds(TextView text) const;
    CellColors ColorsOf(int col) const;
    void SetColors(int col, CellColors colors);
    void ResetColors(int col1, int col2);

    // Characters in use: the end of the last column.
    uint32_t Size() const { return cols > 0 ? End(cols) : 0; }

    std::unique_ptr<std::byte[]> block;
    std::unique_ptr<ColoredCell[]> colored;
    uint32_t capacity = 0;  // characters the block holds
    uint8_t cols = 0;       // columns 1..cols are stored
    uint8_t colored_count = 0;
    uint8_t colored_capacity = 0;

   private:
    bool WideOffsets() const { return capacity > kMostNarrowOffset; }
    size_t OffsetBytes() const { return static_cast<size_t>(cols) * (WideOffsets() ? 4 : 2); }
    uint32_t End(int col) const;  // end offset of column col (1..cols)
    char16_t* Chars() const;
  };
  bool InRange(int row, int col) const { return row >= 1 && row <= RowCount() && col >= 1 && col <= kColumns; }
  void Notify(int row1, int col1, int row2, int col2) {
    if (observer_) observer_->CellsChanged(row1, col1, row2, col2);
  }
  Block Clip(const Block& block) const;
  void SetBlockColor(const Block& block, Rgb color, Rgb CellColors::*which);

  std::vector<Row> rows_;
  bool read_only_[kColumns + 1] = {};
  CellPos active_;
  Block selection_;
  GridObserver* observer_ = nullptr;
};

// Reading cells is the grid's most frequent operation: it stays inline.
inline uint32_t Grid::Row::End(int col) const {
  const std::byte* at = block.get() + static_cast<size_t>(col - 1) * (WideOffsets() ? 4 : 2);
  if (WideOffsets()) {
    uint32_t end;
    std::memcpy(&end, at, sizeof end);
    return end;
  }
  uint16_t end;
  std::memcpy(&end, at, sizeof end);
  return end;
}

inline char16_t* Grid::Row::Chars() const { return reinterpret_cast<char16_t*>(block.get() + OffsetBytes()); }

inline TextView Grid::Row::Cell(int col) const {
  if (col > cols) return TextView();
  const uint32_t start = col == 1 ? 0 : End(col - 1);
  return TextView(Chars() + start, End(col) - start);
}

inline TextView Grid::GetTextView(int row, int col) const {
  if (!InRange(row, col)) return TextView();
  return rows_[static_cast<size_t>(row - 1)].Cell(col);
}

// True when any of the result columns 1 to 6 of the row, without its
// half-width and full-width blanks, is neither empty nor ".": the row carries
// something the recognition or the user put there.
bool RowHasContent(const Grid& grid, int row);

}  // namespace dz
