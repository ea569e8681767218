// The one way in which the commands of the desktop program speak to the
// person in front of it: messages, questions, file and folder choices, the
// beep, the clipboard, progress and the busy pointer. The desktop program implements
// it with its dialogs; tests answer through ScriptedUserInterface without a
// person.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "text/strings.h"

namespace dz {

enum class MessageIcon { kNone, kInformation, kExclamation, kCritical, kQuestion };

class UserInterface {
 public:
  virtual ~UserInterface() = default;

  // A message box with an OK button. An empty title stands for the program's
  // own name.
  virtual void ShowMessage(const Text& text, const Text& title, MessageIcon icon = MessageIcon::kNone) = 0;
  // Yes/No question; true for Yes. `default_yes` picks the button that Enter
  // presses.
  virtual bool AskYesNo(const Text& text, const Text& title, bool default_yes,
                        MessageIcon icon = MessageIcon::kQuestion) = 0;
  // OK/Cancel question; true for OK.
  virtual bool AskOkCancel(const Text& text, const Text& title, bool default_ok = true,
                           MessageIcon icon = MessageIcon::kNone) = 0;
  // The open-file dialog. `filter` is written as "(*.pdf)|*.pdf|" (caption and
  // pattern pairs separated by "|"); `folder` is the initial folder. Nothing
  // when the person cancels.
  virtual std::optional<Text> ChooseOpenFile(const Text& title, const Text& filter, const Text& folder) = 0;
  // The save-file dialog, starting at `suggested` (a path); the filter as above.
  virtual std::optional<Text> ChooseSaveFile(const Text& title, const Text& filter, const Text& suggested) = 0;
  // The folder dialog, starting at `folder`.
  virtual std::optional<Text> ChooseFolder(const Text& title, const Text& folder) = 0;
  virtual void Beep() = 0;

  virtual Text ClipboardText() = 0;
  virtual void SetClipboardText(const Text& text) = 0;

  // Progress of a long command: `done` of `total` steps (total 0 ends it).
  virtual void ShowProgress(int done, int total) { (void)done, (void)total; }
  // The wait pointer while a command searches or loads.
  virtual void SetBusy(bool busy) { (void)busy; }
};

// Answers from a script and records everything it was told; for tests and for
// runs without a person. Questions without a scripted answer take their
// default; a file choice without a scripted answer is cancelled.
class ScriptedUserInterface : public UserInterface {
 public:
  struct Message {
    Text text;
    Text title;
    MessageIcon icon = MessageIcon::kNone;
  };
  struct Question {
    Text text;
    Text title;
    bool answer = false;
  };

  std::deque<bool> answers;                      // for AskYesNo and AskOkCancel, in order
  // For ChooseOpenFile, ChooseSaveFile and ChooseFolder, in order.
  std::deque<std::optional<Text>> chosen_files;

  std::vector<Message> messages;
  std::vector<Question> questions;
  std::vector<Text> file_dialog_titles;
  int beeps = 0;
  Text clipboard;
  int busy_depth = 0;
  int progress_done = 0;
  int progress_total = 0;

  void ShowMessage(const Text& text, const Text& title, MessageIcon icon = MessageIcon::kNone) override {
    messages.push_back({text, title, icon});
  }
  bool AskYesNo(const Text& text, const Text& title, bool default_yes,
                MessageIcon icon = MessageIcon::kQuestion) override {
    (void)icon;
    return Answer(text, title, default_yes);
  }
  bool AskOkCancel(const Text& text, const Text& title, bool default_ok = true,
                   MessageIcon icon = MessageIcon::kNone) override {
    (void)icon;
    return Answer(text, title, default_ok);
  }
  std::optional<Text> ChooseOpenFile(const Text& title, const Text& filter, const Text& folder) override {
    (void)filter, (void)folder;
    return Choose(title);
  }
  std::optional<Text> ChooseSaveFile(const Text& title, const Text& filter, const Text& suggested) override {
    (void)filter, (void)suggested;
    return Choose(title);
  }
  std::optional<Text> ChooseFolder(const Text& title, const Text& folder) override {
    (void)folder;
    return Choose(title);
  }
  void Beep() override { ++beeps; }
  Text ClipboardText() override { return clipboard; }
  void SetClipboardText(const Text& text) override { clipboard = text; }
  void ShowProgress(int done, int total) override {
    progress_done = done;
    progress_total = total;
  }
  void SetBusy(bool busy) override { busy_depth += busy ? 1 : -1; }

  // The text of the last message, or empty.
  Text LastMessage() const { return messages.empty() ? Text() : messages.back().text; }

 private:
  std::optional<Text> Choose(const Text& title) {
    file_dialog_titles.push_back(title);
    if (chosen_files.empty()) return std::nullopt;
    std::optional<Text> file = chosen_files.front();
    chosen_files.pop_front();
    return file;
  }
  bool Answer(const Text& text, const Text& title, bool fallback) {
    bool answer = fallback;
    if (!answers.empty()) {
      answer = answers.front();
      answers.pop_front();
    }
    questions.push_back({text, title, answer});
    return answer;
  }
};

}  // namespace dz
