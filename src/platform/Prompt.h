#pragma once
// What the core may say or ask in the middle of its work. The windows answer
// with message boxes, yoriai-cli with standard error and its options, tests
// with a recorder. Texts are UTF-8; the order of calls is the system's.
#include <string>

namespace yoriai {

enum class MessageIcon { kInformation, kWarning, kQuestion };

class Prompt {
 public:
  virtual ~Prompt() = default;
  virtual void ShowMessage(const std::string& text, MessageIcon icon = MessageIcon::kInformation) = 0;
  // A Yes/No question; true for Yes.
  virtual bool AskYesNo(const std::string& text) = 0;
};

// Says nothing and answers No; for callers that have no one to ask.
class SilentPrompt final : public Prompt {
 public:
  void ShowMessage(const std::string&, MessageIcon) override {}
  bool AskYesNo(const std::string&) override { return false; }
};

}  // namespace yoriai
