/*
 * Runs a modem call for a window, building the prompt and the port for that one call and reading
 * the settings afresh.
 */
#include "phone/ui/DialFromWindow.h"

#include <QApplication>

#include "ui/AppContext.h"
#include "ui/QtPrompt.h"

namespace yoriai::ui {
namespace {

// The program's message boxes, with the wait cursor shown until the first
// of them opens.
class WaitCursorPrompt final : public Prompt {
 public:
  explicit WaitCursorPrompt(QWidget* owner) : boxes_(owner) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  // Covers a call that ends without any box having opened.
  ~WaitCursorPrompt() override { RestoreCursor(); }
  WaitCursorPrompt(const WaitCursorPrompt&) = delete;
  WaitCursorPrompt& operator=(const WaitCursorPrompt&) = delete;

  void ShowMessage(const std::string& text, MessageIcon icon) override {
    RestoreCursor();
    boxes_.ShowMessage(text, icon);
  }
  bool AskYesNo(const std::string& text) override {
    RestoreCursor();
    return boxes_.AskYesNo(text);
  }

 private:
  // Qt stacks override cursors, so each set needs exactly one restore. The flag keeps a second
  // box, or the destructor, from popping a cursor that belongs to someone else.
  void RestoreCursor() {
    if (waiting_) QApplication::restoreOverrideCursor();
    waiting_ = false;
  }

  QtPrompt boxes_;
  bool waiting_ = true;
};

}  // namespace

DialResult DialFromWindow(QWidget* owner, const std::string& sjisNumber) {
  WaitCursorPrompt prompt(owner);
  TermiosPort port;
  return DialNumber(prompt, ReadModemSettings(App().LocalProfile().Read()), sjisNumber, port);
}

}  // namespace yoriai::ui
