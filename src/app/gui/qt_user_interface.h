// The UserInterface of the desktop program: Qt message boxes, the open-file
// and folder dialogs, the system beep, the clipboard, the status-bar progress
// bar and the wait pointer.
#pragma once

#include <QPointer>
#include <QProgressBar>
#include <QWidget>

#include "app/user_interface.h"

namespace dz::gui {

class QtUserInterface : public UserInterface {
 public:
  // `window` parents the dialogs; `progress` (may be
  // null) shows the progress of long commands.
  QtUserInterface(QWidget* window, QProgressBar* progress) : window_(window), progress_(progress) {}

  void ShowMessage(const Text& text, const Text& title, MessageIcon icon = MessageIcon::kNone) override;
  bool AskYesNo(const Text& text, const Text& title, bool default_yes,
                MessageIcon icon = MessageIcon::kQuestion) override;
  bool AskOkCancel(const Text& text, const Text& title, bool default_ok = true,
                   MessageIcon icon = MessageIcon::kNone) override;
  std::optional<Text> ChooseOpenFile(const Text& title, const Text& filter, const Text& folder) override;
  std::optional<Text> ChooseSaveFile(const Text& title, const Text& filter, const Text& suggested) override;
  std::optional<Text> ChooseFolder(const Text& title, const Text& folder) override;
  void Beep() override;
  Text ClipboardText() override;
  void SetClipboardText(const Text& text) override;
  void ShowProgress(int done, int total) override;
  void SetBusy(bool busy) override;

 private:
  QPointer<QWidget> window_;
  QPointer<QProgressBar> progress_;
};

// "(*.pdf)|*.pdf|" (caption and pattern pairs separated by "|") as a Qt name
// filter: "(*.pdf)"; a caption without its patterns gets them added.
QString ToQtFilter(const Text& filter);

}  // namespace dz::gui
