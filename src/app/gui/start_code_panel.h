// The start-code panel ("開始コードＮＯ"): the five start codes in boxes, with
// "登録" that checks and stores them and "閉じる" that closes the panel.
#pragma once

#include <QGroupBox>
#include <array>

#include "app/session.h"
#include "app/user_interface.h"

class QLineEdit;

namespace dz::gui {

class StartCodePanel : public QGroupBox {
  Q_OBJECT

 public:
  StartCodePanel(DocumentSession& session, UserInterface& ui, QWidget* parent = nullptr);

  // The menu command "開始コード番号設定".
  void Open();
  // "登録": a refused value keeps the panel open with its message; stored
  // values close it, and the boxes show them as they were stored.
  void Register();
  // The boxes show the session's start codes.
  void ShowStoredValues();

  QLineEdit* box(int index) const { return boxes_[static_cast<size_t>(index)]; }

 signals:
  void shownOrHidden();

 private:
  void SetOpen(bool open);

  DocumentSession& session_;
  UserInterface& ui_;
  std::array<QLineEdit*, 5> boxes_{};
};

}  // namespace dz::gui
