/*
 * Adapts the session's grid to Qt's table model. Reads go straight to the grid, shifting Qt's
 * 0-based rows and columns to the grid's 1-based ones, and typed edits go through the session as
 * recorded edits. The model registers itself as the grid's observer and keeps rows_, the row count
 * the view has been told. Reports arriving through CellsChanged and RowCountChanged become
 * dataChanged and row insert or remove signals. BeginBulkChange and EndBulkChange nest; only the
 * outermost pair detaches the observer and resets the view, and it does so once.
 */
#include "app/gui/grid_model.h"

#include <QColor>

#include "app/gui/qt_text.h"
#include "editing/grid_editing.h"

namespace dz::gui {

// Splits a grid colour into its red, green and blue parts.
QColor ToQColor(Rgb rgb) { return QColor(RedOf(rgb), GreenOf(rgb), BlueOf(rgb)); }

GridModel::GridModel(DocumentSession& session, QObject* parent) : QAbstractTableModel(parent), session_(session) {
  // rows_ is taken from the grid before the model starts observing it.
  rows_ = grid().RowCount();
  session_.SetGridObserver(this);
}

GridModel::~GridModel() {
  // The model detaches only while it is still the observer, so it never cuts off an observer that
  // replaced it.
  if (grid().Observer() == this) session_.SetGridObserver(nullptr);
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Grid::kColumns; }

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  // Qt index (0, 0) is grid cell (1, 1).
  const int row = index.row() + 1;
  const int col = index.column() + 1;
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return Q(grid().GetText(row, col));
    case Qt::ForegroundRole:
      return ToQColor(grid().GetTextColor(row, col));
    case Qt::BackgroundRole:
      return ToQColor(grid().GetBackColor(row, col));
    case kMarkedRole:
      // Without a mark test, no cell is marked.
      return mark_test_ ? mark_test_(row, col) : false;
    default:
      return {};
  }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return Q(ColumnHeader(section + 1));
  return section + 1;
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Editability depends only on the column: any column the grid does not mark read-only can be
  // edited in every row.
  if (!grid().IsColumnReadOnly(index.column() + 1)) f |= Qt::ItemIsEditable;
  return f;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  // Other roles and read-only columns are refused before anything reaches the session, so no edit
  // is recorded for them.
  if (!index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
  const GridEdit edit = session_.Edit([&](Grid& grid) {
    return SetCellText(grid, index.row() + 1, index.column() + 1, T(value.toString()));
  });
  if (edit_handler_) edit_handler_(edit);
  // Returns true once the session has taken the edit, whatever the edit changed.
  return true;
}

void GridModel::BeginBulkChange() {
  // Only the outermost call acts: with two nested calls the depth goes 0, 1, 2, and only the first
  // call resets and detaches.
  if (bulk_depth_++ == 0) {
    beginResetModel();
    session_.SetGridObserver(nullptr);
  }
}

void GridModel::EndBulkChange() {
  // An End without a matching Begin is ignored, so the depth never goes negative.
  if (bulk_depth_ == 0) return;
  if (--bulk_depth_ == 0) {
    // rows_ is read again before the observer is reattached, so the view's count matches the grid
    // when the reset ends.
    rows_ = grid().RowCount();
    session_.SetGridObserver(this);
    endResetModel();
  }
}

void GridModel::RefreshAll() {
  // An empty grid emits nothing, because index(-1, ...) would be invalid.
  if (rows_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, Grid::kColumns - 1));
}

void GridModel::CellsChanged(int row1, int col1, int row2, int col2) {
  // The range is clamped to the rows the view knows and to the grid's columns: rows 0 to 10 with
  // rows_ at 5 become 1 to 5, and a range lying wholly outside emits nothing.
  row1 = std::max(row1, 1);
  row2 = std::min(row2, rows_);
  col1 = std::max(col1, 1);
  col2 = std::min(col2, static_cast<int>(Grid::kColumns));
  if (row1 > row2 || col1 > col2) return;
  emit dataChanged(index(row1 - 1, col1 - 1), index(row2 - 1, col2 - 1));
}

void GridModel::RowCountChanged(int old_count, int new_count) {
  // The grid has changed already; the view learns it as an insertion or a
  // removal at the end, and the rows that moved are then reported as changed.
  (void)old_count;
  // With rows_ at 3, a new count of 5 inserts Qt rows 3 and 4, while a new count of 1 removes Qt
  // rows 1 and 2; rows_ changes between begin and end as Qt requires.
  if (new_count > rows_) {
    beginInsertRows(QModelIndex(), rows_, new_count - 1);
    rows_ = new_count;
    endInsertRows();
  } else if (new_count < rows_) {
    beginRemoveRows(QModelIndex(), new_count, rows_ - 1);
    rows_ = new_count;
    endRemoveRows();
  }
}

}  // namespace dz::gui
