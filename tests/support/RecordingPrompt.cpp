/*
 * Logs each text in its own list and in the shared transcript, and takes answers from the front of
 * a queue.
 */
#include "RecordingPrompt.h"

namespace yoriai::test {

void RecordingPrompt::ShowMessage(const std::string& text, MessageIcon) {
  messages.push_back(text);
  transcript.push_back(text);
}

bool RecordingPrompt::AskYesNo(const std::string& text) {
  questions.push_back(text);
  transcript.push_back("? " + text);
  if (answers_.empty()) return false;
  bool yes = answers_.front();
  answers_.pop_front();
  return yes;
}

}  // namespace yoriai::test
