#pragma once
// A prompt for core work that runs away from the window thread: what the
// core says is kept, in order, for the window thread to show once the work
// is done. Nobody can be asked meanwhile, so questions are answered No.
// One instance belongs to one piece of work; it is not shared between threads.
#include <string>
#include <utility>
#include <vector>

#include "platform/Prompt.h"

namespace yoriai {

struct DeferredMessage {
  std::string text;  // UTF-8
  MessageIcon icon = MessageIcon::kInformation;
};

class DeferredPrompt final : public Prompt {
 public:
  void ShowMessage(const std::string& text, MessageIcon icon) override { messages_.push_back({text, icon}); }
  bool AskYesNo(const std::string&) override { return false; }
  std::vector<DeferredMessage> Take() { return std::exchange(messages_, {}); }

 private:
  std::vector<DeferredMessage> messages_;
};

}  // namespace yoriai
