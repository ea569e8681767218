// The about box ("バージョン情報"): the program's name, version and
// date, and a button that starts the system-information program where there
// is one.
#pragma once

#include <QDialog>
#include <QString>

#include "app/user_interface.h"

namespace dz::gui {

// "バージョン0.9.0" and "ビルド日 2026/12/13": this build's version and date (app/version.h).
QString VersionText();
QString BuildDateText();
inline constexpr char16_t kNoSystemInfoMessage[] = u"現時点ではｼｽﾃﾑ情報を使用できません";

class AboutBox : public QDialog {
  Q_OBJECT

 public:
  AboutBox(UserInterface& ui, QWidget* parent = nullptr);

  // "ｼｽﾃﾑ情報(&S)": starts the system-information program, or says that there
  // is none.
  void StartSystemInfo();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  UserInterface& ui_;
};

}  // namespace dz::gui
