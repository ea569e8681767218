// The ignore-list editor ("行読込を無視するための文字列"): modeless, a
// one-column grid of the strings whose presence empties a loaded text field.
// Every change rebuilds the session's ignore list at once, so a load started
// while the editor is open uses the edits made so far; closing the editor
// saves the list to Zcut.ini.
#pragma once

#include <QTableWidget>
#include <QWidget>

#include "app/session.h"
#include "app/user_interface.h"

namespace dz::gui {

class IgnoreListEditor : public QWidget {
  Q_OBJECT

 public:
  IgnoreListEditor(DocumentSession& session, UserInterface& ui, QWidget* parent = nullptr);

  QTableWidget* table() const { return table_; }
  // Fills the grid from the current list (entries and one empty row).
  void Reload();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void CellChanged();

  DocumentSession& session_;
  UserInterface& ui_;
  QTableWidget* table_;
  bool filling_ = false;
};

}  // namespace dz::gui
