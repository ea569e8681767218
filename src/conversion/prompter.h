// How the conversion asks the user and tells the outcome: message boxes in the
// desktop program, options and printed lines in the command line.
#pragma once

#include "platform/failure.h"
#include "text/strings.h"

namespace dz {

class Prompter {
 public:
  virtual ~Prompter() = default;
  // A Yes/No question with the exclamation icon and "No" as the default
  // answer; true for Yes.
  virtual bool AskYesNo(const Text& title, const Text& prompt) = 0;
  // The closing message of a conversion that went well, with only an OK button.
  virtual void Message(const Text& title, const Text& text) = 0;
  // A failure that ended the command; the user interface words it.
  virtual void Failed(const Failure& failure) = 0;
  virtual void Beep() = 0;
};

}  // namespace dz
