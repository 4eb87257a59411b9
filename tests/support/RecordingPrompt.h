#pragma once
// Records what the core says and answers its questions as the test told it.
#include <deque>
#include <string>
#include <vector>

#include "platform/Prompt.h"

namespace yoriai::test {

class RecordingPrompt final : public Prompt {
 public:
  void ShowMessage(const std::string& text, MessageIcon icon) override;
  bool AskYesNo(const std::string& text) override;

  // Queue the answers of the next questions; unanswered questions get No.
  void Answer(bool yes) { answers_.push_back(yes); }

  std::vector<std::string> messages;   // ShowMessage texts, in order
  std::vector<std::string> questions;  // AskYesNo texts, in order
  // Messages and questions in the order they happened, questions prefixed "? ".
  std::vector<std::string> transcript;

 private:
  std::deque<bool> answers_;
};

}  // namespace yoriai::test
