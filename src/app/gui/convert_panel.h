// The conversion panel ("変換実行"): the data area, the project number box and
// the buttons that run the conversion or close the panel. The menu's
// "変換実行(&G)" opens it with a proposed project number.
#pragma once

#include <QGroupBox>

#include "app/session.h"
#include "app/user_interface.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace dz::gui {

class ConvertPanel : public QGroupBox {
  Q_OBJECT

 public:
  ConvertPanel(DocumentSession& session, UserInterface& ui, QWidget* parent = nullptr);

  // The menu command: says why when there is nothing to convert or no data
  // area; otherwise proposes the next free project number and shows the panel.
  void Open();
  // "変換実行": converts into the project of the number box. The panel closes
  // when the conversion ran; it stays open after a declined overwrite.
  void RunConversion();

  QLineEdit* projectNumberBox() const { return project_number_box_; }

 signals:
  // The panel was opened or closed (the window lays out its side panels).
  void shownOrHidden();

 private:
  void SetOpen(bool open);

  DocumentSession& session_;
  UserInterface& ui_;
  QLabel* data_area_label_ = nullptr;
  QLineEdit* project_number_box_ = nullptr;
  QPushButton* run_button_ = nullptr;
};

}  // namespace dz::gui
