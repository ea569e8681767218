#include "app/gui/discarded_texts_frame.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "app/gui/qt_text.h"

namespace dz::gui {

DiscardedTextsFrame::DiscardedTextsFrame(QWidget* parent) : QGroupBox(QStringLiteral("無視した文字列"), parent) {
  setObjectName(QStringLiteral("discardedTextsFrame"));
  list_ = new QPlainTextEdit(this);
  list_->setObjectName(QStringLiteral("discardedTexts"));
  list_->setReadOnly(true);
  list_->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  hide();
}

void DiscardedTextsFrame::ShowTexts(const Text& discarded) {
  QString text = Q(discarded);
  text.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
  list_->setPlainText(text);
  show();
}

QString DiscardedTextsFrame::text() const { return list_->toPlainText(); }

}  // namespace dz::gui
