// The core's questions, messages and progress as the person at the desktop
// program sees them: message boxes and the status-bar progress bar.
#pragma once

#include "app/messages.h"
#include "app/user_interface.h"
#include "conversion/prompter.h"
#include "grid/progress.h"

namespace dz::gui {

// The loader's and the recognition's progress in the progress bar.
inline ProgressFn ProgressBar(UserInterface& ui) {
  return [&ui](int done, int total) { ui.ShowProgress(done, total); };
}

// The conversion's questions and messages as message boxes ("No" the default).
class UiPrompter : public Prompter {
 public:
  explicit UiPrompter(UserInterface& ui) : ui_(ui) {}
  // The title states the fact asked about ("[1] すでに同じ工事番号があります。");
  // a window system may cut a title short, so the text begins with it too.
  bool AskYesNo(const Text& title, const Text& prompt) override {
    return ui_.AskYesNo(title + u"\n" + prompt, title, false, MessageIcon::kExclamation);
  }
  // The closing message of a conversion that went well.
  void Message(const Text& title, const Text& text) override {
    ui_.ShowMessage(text, title, MessageIcon::kInformation);
  }
  void Failed(const Failure& failure) override {
    ui_.ShowMessage(FailureMessage(failure), u"ｴﾗｰ", MessageIcon::kCritical);
  }
  void Beep() override { ui_.Beep(); }

 private:
  UserInterface& ui_;
};

}  // namespace dz::gui
