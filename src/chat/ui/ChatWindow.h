#pragma once
// The chat window (YraChat): the conversation on the left, the members
// present on the right, the input line below. Creating it enters the
// room, closing it leaves. The program's poll (app/ui/Poller) polls the
// conversation and the members on its worker thread every ChatCheckSec
// seconds, counted for the whole run of the program
// (ChatWindowPollCounter), and the window shows what it found.
#include <memory>
#include <string>

#include "chat/ChatRoom.h"
#include "ui/FeatureWindow.h"

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace yoriai::ui {

class ChatWindow final : public FeatureWindow {
  Q_OBJECT
 public:
  // Enters the room as the current user under `handle` (Shift-JIS).
  explicit ChatWindow(std::string handle);

  // What the poll works on, away from the window thread: one poll at a
  // time, and nothing else touches it.
  std::shared_ptr<ChatPoll> poll() const { return poll_; }
  // Shows what a poll found.
  void ShowPolled(const ChatPoll::News& news);
  // Command 1256 (Enter in the input line): says the typed line.
  void SayTypedLine();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void PlaceChildren();
  void ShowNewText(const std::string& fresh);
  void ShowMembers(const std::vector<ChatMember>& present);

  ChatMember me_;
  bool inRoom_ = false;  // until leaving, which happens once
  QPlainTextEdit* conversation_;
  QLineEdit* input_;
  QListWidget* members_;
  QPushButton* end_;
  int rowHeight_ = 20;
  std::shared_ptr<ChatPoll> poll_;
};

// Command 119: raises the open chat window, or asks for the handle name
// (dialog 510) and opens one.
void OpenChat(QWidget* owner);

// The polling count the chat windows of this run share.
ChatPollCounter& ChatWindowPollCounter();

}  // namespace yoriai::ui
