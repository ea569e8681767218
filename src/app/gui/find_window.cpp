/*
 * Builds the tool window that searches the session's grid: a search box, find and stop buttons,
 * and two labels for the last hit. Every change of the search text resets the shared TextFinder
 * and repaints the whole grid so that old marks disappear. Each find goes through FindNextCommand;
 * a hit updates the labels, moves the view to the cell and repaints that cell so its red border is
 * drawn.
 */
#include "app/gui/find_window.h"

#include <QGridLayout>

#include "app/edit_commands.h"
#include "app/gui/grid_view.h"
#include "app/gui/qt_text.h"

namespace dz::gui {

FindWindow::FindWindow(DocumentSession& session, TextFinder& finder, UserInterface& ui, GridView* view,
                       QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), session_(session), finder_(finder), ui_(ui), view_(view) {
  setObjectName(QStringLiteral("findWindow"));
  setWindowTitle(QStringLiteral("文字列検索"));

  auto* caption = new QLabel(QStringLiteral("検索文字列"), this);
  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("searchBox"));
  find_next_ = new QPushButton(QStringLiteral("次を検索(&N)"), this);
  find_next_->setObjectName(QStringLiteral("findNext"));
  find_next_->setAutoDefault(true);
  auto* stop = new QPushButton(QStringLiteral("中止"), this);
  stop->setObjectName(QStringLiteral("closeFind"));
  stop->setAutoDefault(true);
  row_label_ = new QLabel(this);
  row_label_->setObjectName(QStringLiteral("hitRow"));
  column_label_ = new QLabel(this);
  column_label_->setObjectName(QStringLiteral("hitColumn"));

  auto* layout = new QGridLayout(this);
  layout->addWidget(caption, 0, 0);
  layout->addWidget(search_, 0, 1, 1, 2);
  layout->addWidget(row_label_, 1, 0);
  layout->addWidget(column_label_, 1, 1);
  layout->addWidget(find_next_, 2, 1);
  layout->addWidget(stop, 2, 2);
  // Only the middle column grows when the window is widened.
  layout->setColumnStretch(1, 1);

  connect(search_, &QLineEdit::textChanged, this, &FindWindow::SearchTextChanged);
  // Enter in the box finds the next hit; the focus stays there for the next Enter.
  connect(search_, &QLineEdit::returnPressed, this, [this] { FindNext(); });
  connect(find_next_, &QPushButton::clicked, this, [this] { FindNext(); });
  // Stop only hides the window; the finder keeps its search text and position.
  connect(stop, &QPushButton::clicked, this, &QWidget::hide);
  resize(420, 120);
}

void FindWindow::SetSearchText(const Text& text) {
  search_->setText(Q(text));
  // setText emits textChanged only when the text differs, so the handler is called by hand to
  // reset the finder every time.
  SearchTextChanged(search_->text());  // also when the text was already there
}

void FindWindow::SearchTextChanged(const QString& text) {
  // A new text removes every mark and starts again at row 1, column 1.
  finder_.SetSearchText(T(text));
  // The view may be absent or may have no model yet; the finder is reset either way.
  if (view_ && view_->gridModel()) view_->gridModel()->RefreshAll();
}

FindResult FindWindow::FindNext() {
  FindResult result = FindNextCommand(session_, finder_, ui_);
  // On a miss the labels and the view stay as they were, because FindNextCommand has already shown
  // the message.
  if (result.outcome != FindResult::Outcome::kFound) return result;
  row_label_->setText(Q(result.row_label));
  column_label_->setText(Q(result.column_label));
  if (view_) {
    view_->GoToCell(result.row, result.col);
    // Repaints just the hit cell so that its mark is drawn.
    if (view_->gridModel()) view_->gridModel()->CellsChanged(result.row, result.col, result.row, result.col);
  }
  return result;
}

}  // namespace dz::gui
