// The frame "無視した文字列": the texts the loader discarded from the last
// loaded file, one per line.
#pragma once

#include <QGroupBox>

#include "text/strings.h"

class QPlainTextEdit;

namespace dz::gui {

class DiscardedTextsFrame : public QGroupBox {
  Q_OBJECT

 public:
  explicit DiscardedTextsFrame(QWidget* parent = nullptr);

  // The loader's list (each text ended by LF CR) and shows the frame.
  void ShowTexts(const Text& discarded);
  QString text() const;

 private:
  QPlainTextEdit* list_ = nullptr;
};

}  // namespace dz::gui
