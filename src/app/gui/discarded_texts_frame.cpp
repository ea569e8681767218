/*
 * Shows the loader's discarded texts in a read-only, unwrapped text pane inside a dock that can be
 * moved, floated and closed and that starts hidden.
 */
#include "app/gui/discarded_texts_frame.h"

#include <QPlainTextEdit>

#include "app/gui/qt_text.h"

namespace dz::gui {

DiscardedTextsFrame::DiscardedTextsFrame(QWidget* parent) : QDockWidget(QStringLiteral("無視した文字列"), parent) {
  setObjectName(QStringLiteral("discardedTextsFrame"));
  setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
  list_ = new QPlainTextEdit(this);
  list_->setObjectName(QStringLiteral("discardedTexts"));
  list_->setReadOnly(true);
  list_->setLineWrapMode(QPlainTextEdit::NoWrap);
  setWidget(list_);
  hide();
}

void DiscardedTextsFrame::ShowTexts(const Text& discarded) {
  QString text = Q(discarded);
  // Each text ends in LF CR; turning the pair into LF leaves one text per line with no stray CR.
  text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
  list_->setPlainText(text);
}

QString DiscardedTextsFrame::text() const { return list_->toPlainText(); }

}  // namespace dz::gui
