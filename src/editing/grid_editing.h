// Editing commands on the import grid: typing into a cell, the Enter rule of
// the code column, raising the breakdown levels, cutting and pasting a block as
// tab-separated text, and the undo/redo history of these edits.
//
// Every command applies itself to the grid at once and returns a GridEdit that
// lists the cells it changed with their texts before and after; the caller
// hands it to an EditHistory so that the edit can be undone. The edit
// commands leave colours alone; an edit made by comparing two states of the
// whole grid (a recognition) carries colours and the row count too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "grid/grid.h"
#include "text/strings.h"

namespace dz {

// The header text of a grid column as the view shows it ("No", "種別1", ...
// "ｺｰﾄﾞ", "項数", "1" to "22"); empty for column 0 and columns outside the grid.
Text ColumnHeader(int col);

struct CellChange {
  int row = 0;
  int col = 0;
  Text old_text;
  Text new_text;
};

struct ColorChange {
  int row = 0;
  int col = 0;
  Rgb old_text = colors::kBlack;
  Rgb old_back = colors::kWhite;
  Rgb new_text = colors::kBlack;
  Rgb new_back = colors::kWhite;
};

// What an edit changes of the document besides the grid (a recognition's
// results kept beside it). The layer that keeps that state derives from this;
// the history hands `before` or `after` back with the undone or redone edit.
struct EditAttachment {
  virtual ~EditAttachment() = default;
};

// One edit of the person using the grid. Changes are kept in the order they
// were made; a cell may appear more than once.
struct GridEdit {
  std::vector<CellChange> changes;
  std::vector<ColorChange> color_changes;
  // The row count before and after the edit, when it changed (else both -1).
  int rows_before = -1;
  int rows_after = -1;
  std::shared_ptr<const EditAttachment> before;
  std::shared_ptr<const EditAttachment> after;

  bool Empty() const { return changes.empty() && color_changes.empty() && rows_before == rows_after; }
  // Appends a later edit of cell texts, so that both are undone in one step.
  void Append(GridEdit later);
};

// The edit that turns grid `before` into grid `after`: every cell whose text
// or colours differ, and the row count when it differs (a row that only one of
// them has counts as empty and uncoloured in the other). For commands that
// rewrite the grid as a whole, such as a recognition.
GridEdit GridDifference(const Grid& before, const Grid& after);

// Writes `text` into one cell and records the change (nothing when the text is
// already there or the cell lies outside the grid).
GridEdit SetCellText(Grid& grid, int row, int col, Text text);

// The Enter key in the grid: the active cell loses its blanks at both ends; in
// the code column (9) the code of the row then completes or cleans its text
// fields so that the next recognition classifies the row as marked:
// "-1"/"-2"/"-3" give a heading "式" and "1" (and take them from a following
// row that only carries them), an empty code removes them and the total names,
// "-997"/"-995"/"-994" fill an empty text field 1 with the total's name.
GridEdit ApplyEnterKey(Grid& grid, CellPos active);

// "-2=>-1,-3=>-2に自動変更": from row 1 down to the first "-997" or "-995" row, "-2" becomes
// "-1" and "-3" becomes "-2" in column 1.
GridEdit RaiseLevels(Grid& grid);

// The texts of a block as tab-separated rows, each row ended by CR LF. A cell
// that holds a tab, a line break or begins with a double quote is written in
// double quotes with its quotes doubled, so that pasting gives it back.
Text BlockText(const Grid& grid, const Block& block);

struct CutResult {
  Text clipboard;  // the block's texts (BlockText)
  GridEdit edit;   // the emptied cells
};

// "選択範囲削除(&D)" after its question: the block's texts go to the clipboard text
// and its cells are emptied; rows stay. Cells of read-only columns are copied
// but keep their text. Nothing before any block was selected (invalid block).
CutResult CutBlock(Grid& grid, const Block& block);

// Splits clipboard text into rows of cells: rows end at CR LF, LF or CR (a
// final line end adds no row), cells are separated by tabs, quoted cells as
// BlockText writes them.
std::vector<std::vector<Text>> ParseClipboardText(TextView text);

// "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ貼付(&P)": writes the whole clipboard block from the top-left cell of the
// block; cells that fall outside the grid or into a read-only column are
// dropped. Nothing before any block was selected (invalid block).
GridEdit PasteText(Grid& grid, const Block& block, TextView clipboard);

// The undo/redo history of grid edits. It holds only the changed cells of each
// edit, never copies of the grid. Clear it whenever the grid is replaced or
// rewritten as a whole (a load, a recognition, opening a grid file).
class EditHistory {
 public:
  explicit EditHistory(size_t limit = 200) : limit_(limit) {}

  // Records an edit that was already applied; empty edits are ignored. The
  // redo list is dropped. The oldest edit goes when the limit is reached.
  void Record(GridEdit edit);
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  size_t UndoCount() const { return undo_.size(); }
  size_t RedoCount() const { return redo_.size(); }
  // The edit that Undo or Redo would take next; nullptr when there is none.
  const GridEdit* NextUndo() const { return undo_.empty() ? nullptr : &undo_.back().edit; }
  const GridEdit* NextRedo() const { return redo_.empty() ? nullptr : &redo_.back().edit; }
  // Puts the old texts of the last edit back; returns that edit (for the view
  // to show its cells) or nullptr when there is nothing to undo.
  const GridEdit* Undo(Grid& grid);
  // Applies the last undone edit again; nullptr when there is nothing.
  const GridEdit* Redo(Grid& grid);
  // Forgets every edit. The grid then counts as changed as a whole: a state
  // that no undo or redo reaches again.
  void Clear();

  // The clean mark: the state of the grid when it was last saved (or loaded).
  // Undo and redo that come back to that state make the grid clean again.
  void MarkClean() { clean_state_ = CurrentState(); }
  bool IsClean() const { return CurrentState() == clean_state_; }

 private:
  struct Entry {
    GridEdit edit;
    uint64_t state;  // the state the grid is in after this edit
  };
  uint64_t CurrentState() const;

  size_t limit_;
  std::deque<Entry> undo_;
  std::deque<Entry> redo_;
  uint64_t base_state_ = 0;  // the state before the oldest edit that is kept
  uint64_t next_state_ = 1;
  uint64_t clean_state_ = 0;
};

}  // namespace dz
