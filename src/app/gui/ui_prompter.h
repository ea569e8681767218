// The core's questions, messages and progress as the person at the desktop
// program sees them: message boxes and the status-bar progress bar.
#pragma once

#include "app/messages.h"
#include "app/user_interface.h"
#include "conversion/prompter.h"
#include "recognition/recognizer.h"

namespace dz::gui {

// The recognition's progress (and the loader's) in the progress bar; its
// warnings counted.
class UiReporter : public RecognitionReporter {
 public:
  explicit UiReporter(UserInterface& ui) : ui_(ui) {}
  // Counted only: the review panel lists the warnings, and the window tells
  // about them in one message.
  void Warning(const Text&, const Text&) override { ++warnings; }
  void Progress(int done, int total) override { ui_.ShowProgress(done, total); }

  int warnings = 0;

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
  void Failed(const Failure& failure) override {
    ui_.ShowMessage(FailureMessage(failure), u"ｴﾗｰ", MessageIcon::kCritical);
  }
  void Beep() override { ui_.Beep(); }

 private:
  UserInterface& ui_;
};

}  // namespace dz::gui
