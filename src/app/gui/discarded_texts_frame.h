// The pane "無視した文字列": the texts the loader discarded from the last
// loaded file, one per line, docked beside the grid.
#pragma once

#include <QDockWidget>

#include "text/strings.h"

class QPlainTextEdit;

namespace dz::gui {

class DiscardedTextsFrame : public QDockWidget {
  Q_OBJECT

 public:
  explicit DiscardedTextsFrame(QWidget* parent = nullptr);

  // The loader's list (each text ended by LF CR); the window decides whether
  // the pane is shown.
  void ShowTexts(const Text& discarded);
  QString text() const;

 private:
  QPlainTextEdit* list_ = nullptr;
};

}  // namespace dz::gui
