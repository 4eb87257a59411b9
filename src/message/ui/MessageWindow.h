#pragma once
// The message window (YraMsg): the messages taken from the user's message
// file, on grey, below one another, and 終了. At most one exists; the
// polling opens it or brings it to the front, and every time it gains the
// focus it takes what arrived meanwhile. Placement section "Msg".
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/FeatureWindow.h"

namespace yoriai::ui {

enum MessageWindowControl : int { kMsgText = 1138, kMsgEnd = 2 };

class MessageWindow : public FeatureWindow {
  Q_OBJECT
 public:
  MessageWindow();

  // Appends the waiting messages to the text and returns them; closes the
  // window when the network directory is gone.
  QString TakeMessages();
  QString Text() const { return text_->toPlainText(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  QPlainTextEdit* text_;
  QPushButton* end_;
};

// Brings the message window to the front, or opens it, and takes the
// waiting messages; returns the texts taken. The window opens by itself
// (OpenFeatureWindow): it takes the keyboard only from the program's own
// windows.
QString ShowNewMessages();

}  // namespace yoriai::ui
