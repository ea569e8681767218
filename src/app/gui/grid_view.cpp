/*
 * Shows the grid model in a table view tuned for large grids: fixed row heights, column widths
 * given in character units, and tooltips only for texts a column cuts off. The view reports the
 * current cell and the last selection range back to the model in grid coordinates. Outside an
 * editor it turns Enter, copy and paste into its own signals, and it can save a place (current
 * cell and scroll positions) and return to it later. MarkedCellDelegate paints the red border for
 * cells the model marks, and it signals Enter in an editor only after the edit has been committed.
 */
#include "app/gui/grid_view.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

namespace dz::gui {

double ColumnWidthInCharacters(int col) {
  // Widths of columns 1 to 12, in widths of the digit 0.
  static constexpr double kWidths[] = {4.7, 13.4, 13.8, 6, 3.9, 5.6, 4.12, 5.75, 4.87, 5.25, 14.58, 12.7};
  if (col >= 1 && col <= 12) return kWidths[col - 1];
  // Beyond column 12, columns up to 16 get 9 characters and the rest get 7; any col below 1 also
  // gets 9.
  return col <= 16 ? 9 : 7;
}

GridView::GridView(QWidget* parent) : QTableView(parent) {
  setObjectName(QStringLiteral("importGrid"));
  auto* delegate = new MarkedCellDelegate(this);
  setItemDelegate(delegate);
  // Enter in an editor reaches the window as the same enterPressed signal as Enter outside one.
  connect(delegate, &MarkedCellDelegate::enterCommitted, this, [this] { emit enterPressed(); });
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setWordWrap(false);
  setTextElideMode(Qt::ElideRight);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  // Uniform fixed row heights keep scrolling through 100,000 rows cheap: the
  // view never measures rows.
  QHeaderView* rows = verticalHeader();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  // Row height is the font's line height plus 6 pixels.
  rows->setDefaultSectionSize(fontMetrics().height() + 6);
  rows->setMinimumSectionSize(fontMetrics().height() + 6);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  horizontalHeader()->setHighlightSections(true);
}

void GridView::SetGridModel(GridModel* model) {
  model_ = model;
  setModel(model);
  // Widths are set after setModel, because the columns exist only once a model is set.
  ApplyColumnWidths();
}

void GridView::ApplyColumnWidths() {
  // If a '0' is 7 pixels wide, column 2 gets 13.4 × 7 = 93.8, cut to 93, plus 8, which makes 101
  // pixels.
  const int char_width = fontMetrics().horizontalAdvance(QLatin1Char('0'));
  for (int col = 1; col <= Grid::kColumns; ++col) {
    setColumnWidth(col - 1, static_cast<int>(ColumnWidthInCharacters(col) * char_width) + 8);
  }
}

void GridView::GoToCell(int row, int col) {
  // A row outside the model is ignored, while a column out of range is clamped to 1..kColumns.
  if (!model_ || row < 1 || row > model_->rowCount()) return;
  col = std::clamp(col, 1, static_cast<int>(Grid::kColumns));
  const QModelIndex index = model_->index(row - 1, col - 1);
  setCurrentIndex(index);
  scrollTo(index, QAbstractItemView::EnsureVisible);
}

std::vector<int> GridView::ColumnWidths() const {
  std::vector<int> widths;
  for (int c = 0; c < Grid::kColumns; ++c) widths.push_back(columnWidth(c));
  return widths;
}

int GridView::WidthToShowColumns(int last_col) const {
  // Adds the frame on both sides, the row header and the vertical scroll bar, then the widths of
  // the first last_col columns.
  int width = 2 * frameWidth() + verticalHeader()->sizeHint().width() + verticalScrollBar()->sizeHint().width();
  for (int c = 0; c < std::min(last_col, static_cast<int>(Grid::kColumns)); ++c) width += columnWidth(c);
  return width;
}

void GridView::SetColumnWidths(const std::vector<int>& widths) {
  // A list of any other length is ignored entirely.
  if (widths.size() != static_cast<size_t>(Grid::kColumns)) return;
  for (int c = 0; c < Grid::kColumns; ++c) setColumnWidth(c, widths[static_cast<size_t>(c)]);
}

GridView::Place GridView::CurrentPlace() const {
  const QModelIndex current = currentIndex();
  // Row and column come out 1-based; with no current index they come out as 0, which ReturnTo
  // rejects.
  return {current.row() + 1, current.column() + 1, verticalScrollBar()->value(), horizontalScrollBar()->value()};
}

void GridView::ReturnTo(const Place& place) {
  if (!model_ || place.row < 1 || place.row > model_->rowCount()) return;
  setCurrentIndex(model_->index(place.row - 1, std::clamp(place.col, 1, static_cast<int>(Grid::kColumns)) - 1));
  // The scroll positions are set after the current cell, so the saved positions win over any
  // scrolling that setCurrentIndex caused.
  verticalScrollBar()->setValue(place.top);
  horizontalScrollBar()->setValue(place.left);
}

bool GridView::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    // Only a text that the column cuts off gets its tooltip: the whole text.
    auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString text = index.isValid() ? index.data().toString() : QString();
    const QRect rect = visualRect(index);
    constexpr int kCellMargins = 8;
    // A text counts as cut off when its width plus 8 margin pixels exceeds the cell width: a
    // 95-pixel text in a 100-pixel cell gets a tooltip.
    if (!text.isEmpty() && fontMetrics().horizontalAdvance(text) + kCellMargins > rect.width()) {
      QToolTip::showText(help->globalPos(), text, viewport(), rect);
    } else {
      QToolTip::hideText();
    }
    // Tooltip events are always consumed here, so the base class never shows a tooltip of its own.
    return true;
  }
  return QTableView::viewportEvent(event);
}

void GridView::keyPressEvent(QKeyEvent* event) {
  // While an editor is open, every key goes to the base class and the editor handles it.
  if (state() != QAbstractItemView::EditingState) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      emit enterPressed();
      event->accept();
      return;
    }
    if (event->matches(QKeySequence::Copy)) {
      emit copyRequested();
      event->accept();
      return;
    }
    if (event->matches(QKeySequence::Paste)) {
      emit pasteRequested();
      event->accept();
      return;
    }
  }
  QTableView::keyPressEvent(event);
}

bool GridView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
  // The base class runs first; editing is true only when an editor was opened.
  const bool editing = QTableView::edit(index, trigger, event);
  // The view opens its editor with the whole text selected, which suits a
  // typed key only.
  if (editing && (trigger == EditKeyPressed || trigger == DoubleClicked)) {
    if (auto* line = qobject_cast<QLineEdit*>(indexWidget(index))) {
      line->deselect();
      // Puts the cursor at the end with nothing selected, so after a double click or the edit key,
      // typing extends the text instead of replacing it.
      line->end(false);
    }
  }
  return editing;
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  // The model passes this on as the session's active cell, in 1-based coordinates.
  if (model_ && current.isValid()) model_->SetActiveCell({current.row() + 1, current.column() + 1});
}

void GridView::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
  QTableView::selectionChanged(selected, deselected);
  if (!model_ || !selectionModel()) return;
  // The last selected block: the latest range of the selection.
  const QItemSelection selection = selectionModel()->selection();
  if (selection.isEmpty()) return;
  // Only the last range counts: with several Ctrl-selected blocks, the latest one becomes the
  // session's selection.
  const QItemSelectionRange& range = selection.last();
  model_->SetSelection(Block{range.top() + 1, range.left() + 1, range.bottom() + 1, range.right() + 1});
}

void MarkedCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
  QStyledItemDelegate::paint(painter, option, index);
  // An unmarked cell is painted by the base class alone.
  if (!index.data(GridModel::kMarkedRole).toBool()) return;
  painter->save();
  QPen pen(QColor(255, 0, 0));
  pen.setWidth(2);
  painter->setPen(pen);
  painter->setBrush(Qt::NoBrush);
  // Inset by one pixel so that the 2-pixel pen stays inside the cell.
  painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
  painter->restore();
}

bool MarkedCellDelegate::eventFilter(QObject* editor, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      // The base class commits the editor's text through a queued call; the
      // Enter rule is queued behind it so that it sees the committed text.
      const bool handled = QStyledItemDelegate::eventFilter(editor, event);
      QMetaObject::invokeMethod(this, [this] { emit enterCommitted(); }, Qt::QueuedConnection);
      // Returns the base class's answer, so the editor's own handling of Enter stays as it was.
      return handled;
    }
  }
  return QStyledItemDelegate::eventFilter(editor, event);
}

}  // namespace dz::gui
