// The view of the import grid: a spreadsheet-like table with fixed row
// heights, the column widths of the program (or the user's), red borders
// round found cells, the whole text of a cut-off cell as its tooltip, and the
// keyboard of a spreadsheet (arrows, Enter, F2, Ctrl+C, Ctrl+V). It keeps the
// grid's active cell and last selected block up to date. A double-click on a
// column border fits the column to its texts.
#pragma once

#include <QStyledItemDelegate>
#include <QTableView>
#include <vector>

#include "app/gui/grid_model.h"

namespace dz::gui {

class GridView : public QTableView {
  Q_OBJECT

 public:
  explicit GridView(QWidget* parent = nullptr);

  // Sets the model and the widths of its columns.
  void SetGridModel(GridModel* model);
  GridModel* gridModel() const { return model_; }

  // Makes grid cell (row, col) current and scrolls only as far as needed to
  // show it (never to centre it: the columns on screen stay where they are).
  void GoToCell(int row, int col);

  // The widths of grid columns 1 to 32 in pixels; SetColumnWidths takes such
  // a list back (a list of another length is ignored).
  std::vector<int> ColumnWidths() const;
  // The width the view needs to show grid columns 1 to `last_col` whole,
  // with its row numbers and vertical scroll bar.
  int WidthToShowColumns(int last_col) const;
  void SetColumnWidths(const std::vector<int>& widths);

  // Where the view stands, to come back to after the model was reset (a
  // recognition rewrites the grid as a whole).
  struct Place {
    int row = 0;
    int col = 0;
    int top = 0;
    int left = 0;
  };
  Place CurrentPlace() const;
  void ReturnTo(const Place& place);

 signals:
  // Enter was pressed on the active cell (after an edit in it was committed).
  void enterPressed();
  void copyRequested();
  void pasteRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // F2 and a double-click continue the cell's text (the caret at its end); a
  // key typed on a cell replaces it.
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void ApplyColumnWidths();

  GridModel* model_ = nullptr;
};

// Draws a cell as usual and a solid red border round it when the find marked it.
class MarkedCellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 signals:
  void enterCommitted();

 protected:
  bool eventFilter(QObject* editor, QEvent* event) override;
};

// The initial width of each grid column in characters (columns 1 to 32).
double ColumnWidthInCharacters(int col);

}  // namespace dz::gui
