// The review panel (確認): a dockable list of the rows the estimator should
// check after a recognition (row, kind, message), sortable and filterable by
// kind. A click on a finding takes the grid to its cell; the fix buttons mend
// the kinds that have a mechanical fix, one finding or every finding of its
// kind, each as one undoable edit that the window records.
#pragma once

#include <QAbstractTableModel>
#include <QDockWidget>
#include <vector>

#include "app/session.h"
#include "app/user_interface.h"
#include "editing/grid_editing.h"

class QComboBox;
class QLabel;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;

namespace dz::gui {

// The findings as a table: 行, 種類, 内容.
class FindingsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kRowColumn = 0, kKindColumn = 1, kMessageColumn = 2, kColumnCount = 3 };
  // The kind's number, for the filter.
  static constexpr int kKindNumberRole = Qt::UserRole + 1;

  explicit FindingsModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

  void SetFindings(std::vector<Finding> findings);
  const std::vector<Finding>& findings() const { return findings_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  std::vector<Finding> findings_;
};

class ReviewPanel : public QDockWidget {
  Q_OBJECT

 public:
  ReviewPanel(DocumentSession& session, UserInterface& ui, QWidget* parent = nullptr);

  // Shows the session's findings as the last review left them.
  void ShowFindings();
  // Reviews the grid as it stands now and shows the findings.
  void Refresh();
  int count() const;
  // Another document: the list shows every kind again.
  void ShowAllKinds();

  // Before a conversion: reviews the grid again and, when findings of the
  // kinds that block a conversion remain (rows not taken in, per-quantities,
  // references, headings read as items), asks once whether to convert anyway
  // (No is the default). True to go on.
  bool ConfirmConversion();

  // After a recognition: one message box for the sheets no item refers to,
  // naming how many and pointing at this panel (none when there are none).
  void TellAboutUnlinkedSheets(int count);

  QTableView* table() const { return table_; }
  QComboBox* kindFilter() const { return kind_filter_; }
  QPushButton* fixButton() const { return fix_button_; }
  QPushButton* fixAllButton() const { return fix_all_button_; }
  // The finding of a row of the table as it is sorted and filtered.
  const Finding* FindingAt(int table_row) const;

  // Fixes the finding at a row of the table, or every finding of its kind.
  void FixAt(int table_row, bool all_of_kind);

 signals:
  // A finding was chosen: the grid should show this cell.
  void cellRequested(int row, int col);
  // A fix changed the grid (the session recorded it as a step of its history);
  // the window shows the new state.
  void editMade(dz::GridEdit edit);
  // The list changed (after a review or a fix).
  void findingsChanged(int count);

 private:
  void UpdateButtons();
  void UpdateTitle();
  int CurrentTableRow() const;

  DocumentSession& session_;
  UserInterface& ui_;
  FindingsModel* model_ = nullptr;
  QSortFilterProxyModel* proxy_ = nullptr;
  QTableView* table_ = nullptr;
  QComboBox* kind_filter_ = nullptr;
  QPushButton* fix_button_ = nullptr;
  QPushButton* fix_all_button_ = nullptr;
  QLabel* summary_ = nullptr;
};

}  // namespace dz::gui
