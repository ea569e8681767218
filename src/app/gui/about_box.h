// The about box ("バージョン情報"): the program's name, version and
// date, and a button that starts the system-information program where there
// is one.
#pragma once

#include <QDialog>

#include "app/user_interface.h"

namespace dz::gui {

inline constexpr char16_t kProgramName[] = u"ZARod";
inline constexpr char16_t kVersionText[] = u"バージョン2.14";
inline constexpr char16_t kVersionDate[] = u"2018/9/22";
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
