// The import grid as a Qt table model. It reads the session's grid directly
// (no copies of the cells) and follows its changes through the GridObserver;
// a text typed into a cell is a correction of the session. Qt column c shows
// grid column c + 1; the vertical header shows row numbers.
#pragma once

#include <QAbstractTableModel>
#include <functional>

#include "app/session.h"
#include "grid/grid.h"

namespace dz::gui {

class GridModel : public QAbstractTableModel, public GridObserver {
  Q_OBJECT

 public:
  // True for a cell that the find marked; drawn with a red border.
  static constexpr int kMarkedRole = Qt::UserRole + 1;

  explicit GridModel(DocumentSession& session, QObject* parent = nullptr);
  ~GridModel() override;

  const Grid& grid() const { return session_.grid(); }
  // Where the user stands, as the view reports it.
  void SetActiveCell(CellPos pos) { session_.SetActiveCell(pos); }
  void SetSelection(const Block& block) { session_.SetSelection(block); }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // Typing into a cell is one step of the session's edit history;
  // `edit_handler`, when set, is then given the edit to show.
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

  using EditHandler = std::function<void(const GridEdit& edit)>;
  void SetEditHandler(EditHandler handler) { edit_handler_ = std::move(handler); }
  using MarkTest = std::function<bool(int row, int col)>;
  void SetMarkTest(MarkTest test) { mark_test_ = std::move(test); }

  // A command that rewrites much of the grid (a load, a recognition, opening a
  // grid file) detaches the model while it runs and resets the view once.
  void BeginBulkChange();
  void EndBulkChange();
  // Redraws every cell (for example after the find marks changed).
  void RefreshAll();

  // GridObserver
  void CellsChanged(int row1, int col1, int row2, int col2) override;
  void RowCountChanged(int old_count, int new_count) override;

 private:
  DocumentSession& session_;
  int rows_ = 0;  // the row count the view knows
  int bulk_depth_ = 0;
  EditHandler edit_handler_;
  MarkTest mark_test_;
};

// A grid colour as a Qt colour.
QColor ToQColor(Rgb rgb);

}  // namespace dz::gui
