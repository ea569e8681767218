/*
 * Shows the session's ignore list as a one-column table, writes each edited cell straight back
 * into the session, and saves the list when the window closes. Reload fills the table from the
 * settings with filling_ set, so the itemChanged signals that setItem raises are not taken as user
 * edits. CellChanged reads every row, with an empty cell as an empty text, hands the rows to
 * RebuildIgnoreList, and then appends a blank row when the last row holds text.
 */
#include "app/gui/ignore_list_editor.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/gui/qt_text.h"
#include "app/settings_commands.h"
#include "text/utf.h"

namespace dz::gui {

IgnoreListEditor::IgnoreListEditor(DocumentSession& session, UserInterface& ui, QWidget* parent)
    : QWidget(parent, Qt::Window), session_(session), ui_(ui) {
  setObjectName(QStringLiteral("ignoreListEditor"));
  setWindowTitle(Q(kIgnoreListEditorTitle));
  table_ = new QTableWidget(this);
  table_->setObjectName(QStringLiteral("ignoreList"));
  table_->setColumnCount(1);
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->horizontalHeader()->hide();
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  auto* close = new QPushButton(QStringLiteral("閉じる(&Q)"), this);
  close->setObjectName(QStringLiteral("closeIgnoreList"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(table_, 1);
  layout->addWidget(close, 0, Qt::AlignRight);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  connect(table_, &QTableWidget::itemChanged, this, [this] { CellChanged(); });
  resize(360, 480);
  Reload();
}

void IgnoreListEditor::Reload() {
  filling_ = true;
  const std::vector<Text> rows = IgnoreListEditorRows(session_.settings());
  table_->clearContents();
  table_->setRowCount(static_cast<int>(rows.size()));
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    table_->setItem(i, 0, new QTableWidgetItem(Q(rows[static_cast<size_t>(i)])));
  }
  filling_ = false;
}

void IgnoreListEditor::CellChanged() {
  // Filling by Reload and the blank-row append below also raise itemChanged; the flag stops those
  // from rebuilding the list.
  if (filling_) return;
  std::vector<Text> rows;
  rows.reserve(static_cast<size_t>(table_->rowCount()));
  for (int i = 0; i < table_->rowCount(); ++i) {
    const QTableWidgetItem* item = table_->item(i, 0);
    rows.push_back(item ? T(item->text()) : Text());
  }
  RebuildIgnoreList(session_, rows);
  // Keep one empty row at the end for the next entry.
  const QTableWidgetItem* last = table_->item(table_->rowCount() - 1, 0);
  // With no rows, item(-1, 0) gives null, so the rowCount test covers that case; a last row of
  // only spaces counts as empty and gets no second blank row.
  if (table_->rowCount() == 0 || (last && !last->text().trimmed().isEmpty())) {
    // Set so the insert and setItem below do not call back into this method.
    filling_ = true;
    table_->insertRow(table_->rowCount());
    table_->setItem(table_->rowCount() - 1, 0, new QTableWidgetItem());
    filling_ = false;
  }
}

void IgnoreListEditor::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The top right corner of the screen.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // right()+1 is the first x past the area, so with an area from 0 to 1919 and a 376-pixel frame
    // the window goes to x = 1544, its right edge at the screen edge.
    move(area.right() + 1 - frameGeometry().width(), area.top());
  }
}

void IgnoreListEditor::closeEvent(QCloseEvent* event) {
  // The failure is only reported: the window closes anyway.
  if (const Failure failure = SaveIgnoreList(session_); failure.failed()) {
    ui_.ShowMessage(u"読込行無視のための文字列を保存できません: " + FromUtf8(failure.file) + u"\n(" +
                        FromUtf8(failure.reason) + u")",
                    Text(), MessageIcon::kExclamation);
  }
  QWidget::closeEvent(event);
}

}  // namespace dz::gui
