// The find window ("文字列検索"): modeless and above the other windows. It searches
// the import grid through the main window's TextFinder and shows each hit in
// the grid with a red border.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "app/session.h"
#include "app/user_interface.h"
#include "editing/find_text.h"
#include "grid/grid.h"

namespace dz::gui {

class GridView;

class FindWindow : public QWidget {
  Q_OBJECT

 public:
  FindWindow(DocumentSession& session, TextFinder& finder, UserInterface& ui, GridView* view, QWidget* parent = nullptr);

  // Puts a search text into the box (which starts the search afresh).
  void SetSearchText(const Text& text);
  QLineEdit* searchBox() const { return search_; }

  // "次を検索(&N)".
  FindResult FindNext();

 private:
  void SearchTextChanged(const QString& text);

  DocumentSession& session_;
  TextFinder& finder_;
  UserInterface& ui_;
  GridView* view_;
  QLineEdit* search_;
  QPushButton* find_next_;
  QLabel* row_label_;
  QLabel* column_label_;
};

}  // namespace dz::gui
