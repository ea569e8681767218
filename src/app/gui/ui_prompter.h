// The core's questions, messages and progress as the person at the desktop
// program sees them: message boxes and the status-bar progress bar.
#pragma once

#include "app/user_interface.h"
#include "conversion/prompter.h"
#include "recognition/recognizer.h"

namespace dz::gui {

// The recognition's warnings as message boxes, its progress (and the
// loader's) in the progress bar.
class UiReporter : public RecognitionReporter {
 public:
  explicit UiReporter(UserInterface& ui) : ui_(ui) {}
  void Warning(const Text& title, const Text& text) override {
    ui_.ShowMessage(text, title, MessageIcon::kExclamation);
  }
  void Progress(int done, int total) override { ui_.ShowProgress(done, total); }

 private:
  UserInterface& ui_;
};

// The conversion's questions and messages as message boxes ("No" the default).
class UiPrompter : public Prompter {
 public:
  explicit UiPrompter(UserInterface& ui) : ui_(ui) {}
  bool AskYesNo(const Text& title, const Text& prompt) override {
    return ui_.AskYesNo(prompt, title, false, MessageIcon::kExclamation);
  }
  void Message(const Text& title, const Text& text) override {
    ui_.ShowMessage(text, title, MessageIcon::kExclamation);
  }
  void Error(const Text& title, const Text& text) override { ui_.ShowMessage(text, title, MessageIcon::kCritical); }
  void Beep() override { ui_.Beep(); }

 private:
  UserInterface& ui_;
};

}  // namespace dz::gui
