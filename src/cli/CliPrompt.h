#pragma once
// The command line's answer to the core's messages and questions: messages
// go to standard error; questions are answered by the command's options
// (No unless an option said Yes), and the question is echoed so a script's
// log shows what was decided.
#include <iostream>

#include "platform/Prompt.h"

namespace yoriai::cli {

class CliPrompt final : public Prompt {
 public:
  void ShowMessage(const std::string& text, MessageIcon) override {
    std::cerr << text << '\n';
    ++shown_;
  }
  bool AskYesNo(const std::string& text) override {
    std::cerr << text << (yes_ ? " はい" : " いいえ") << '\n';
    return yes_;
  }
  void AnswerYes(bool yes) { yes_ = yes; }
  int shown() const { return shown_; }

 private:
  bool yes_ = false;
  int shown_ = 0;
};

}  // namespace yoriai::cli
