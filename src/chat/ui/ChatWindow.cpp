/*
 * Enters the shared chat room when the window is built, appends typed lines to the conversation,
 * and leaves the room on closing. A typed line is not put on the screen directly: ShowPolled fills
 * the conversation and the member list, so the user's own lines come back with a later poll. The
 * poll object starts at the length EnterChat reports and is handed out as a shared pointer, so it
 * outlives the window while a poll still holds it.
 */
#include "chat/ui/ChatWindow.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <algorithm>

#include "chat/ui/ChatNameDialog.h"
#include "ui/AppContext.h"
#include "ui/QtText.h"
#include "ui/WindowHelpers.h"

namespace yoriai::ui {
namespace {

constexpr int kConversation = 1138;
constexpr int kInputLine = 1176;
constexpr int kMemberList = 1178;
constexpr int kEnd = 2;

// The conversation shows at most this many lines: when new text arrives
// while it shows more, the oldest kTrimmedLines go.
constexpr int kShownLinesMax = 100;
constexpr int kTrimmedLines = 51;

template <typename T>
T* Child(QWidget* parent, int id) {
  auto* child = new T(parent);
  SetControlId(child, id);
  return child;
}

bool IsEnter(const QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  const int key = static_cast<const QKeyEvent*>(event)->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

ChatPollCounter& ChatWindowPollCounter() {
  static ChatPollCounter counter;
  return counter;
}

ChatWindow::ChatWindow(std::string handle)
    : FeatureWindow(Feature::kChat, "Chat", QSize(600, 400)),
      me_(MakeChatMember(std::move(handle), App().state.userNumber)) {
  conversation_ = Child<QPlainTextEdit>(this, kConversation);
  conversation_->setAccessibleName("会話");
  conversation_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  input_ = Child<QLineEdit>(this, kInputLine);
  input_->setAccessibleName("発言");
  input_->installEventFilter(this);
  members_ = Child<QListWidget>(this, kMemberList);
  members_->setAccessibleName("参加者");
  members_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  end_ = Child<QPushButton>(this, kEnd);
  end_->setText("終了");
  end_->setDefault(true);
  connect(end_, &QPushButton::clicked, this, &QWidget::close);

  // A room that cannot be entered still opens the window, showing nothing.
  int64_t shownLength = 0;
  (void)EnterChat(App().net, me_, shownLength);
  poll_ = std::make_shared<ChatPoll>(shownLength);
  // Set even when entering failed: EnterChat may have written the member record before its line
  // failed, and leaving on close then takes that record out again.
  inRoom_ = true;
  LimitEditText(input_, int(kChatTextMax));
  rowHeight_ = ControlRowHeight(input_);
  PlaceChildren();
  setFocusProxy(input_);
  input_->setFocus();
}

// Unset members mean an unchanged list, which stays as shown; a set but empty vector clears it.
void ChatWindow::ShowPolled(const ChatPoll::News& news) {
  if (!news.text.empty()) ShowNewText(news.text);
  if (news.members) ShowMembers(*news.members);
}

void ChatWindow::ShowNewText(const std::string& fresh) {
  QTextCursor cursor(conversation_->document());
  // Counted before the insertion: 101 blocks lose 51 and keep 50, and a long arrival is shown
  // whole, to be cut from when the next text comes.
  if (conversation_->document()->blockCount() > kShownLinesMax) {
    cursor.movePosition(QTextCursor::Start);
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, kTrimmedLines);
    cursor.removeSelectedText();
  }
  QString text = FromSjis(fresh);
  text.replace("\r\n", "\n");
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(text);
  conversation_->verticalScrollBar()->setValue(conversation_->verticalScrollBar()->maximum());
}

void ChatWindow::ShowMembers(const std::vector<ChatMember>& present) {
  members_->clear();
  for (const ChatMember& m : present) members_->addItem(FromSjisOneLine(m.handle));
}

void ChatWindow::SayTypedLine() {
  auto text = EditSjis(input_);
  if (!text || text->empty()) return;
  // When writing fails the text stays in the input line, so it can be said again.
  if (SayLine(App().net, me_.handle, *text).ok()) input_->clear();
}

bool ChatWindow::eventFilter(QObject* watched, QEvent* event) {
  // Enter never reaches the input line; pressing it says the line.
  if (watched == input_ && IsEnter(event)) {
    if (event->type() == QEvent::KeyPress) SayTypedLine();
    return true;
  }
  return FeatureWindow::eventFilter(watched, event);
}

void ChatWindow::resizeEvent(QResizeEvent* event) {
  FeatureWindow::resizeEvent(event);
  PlaceChildren();
}

void ChatWindow::PlaceChildren() {
  // With a 600 by 400 window and a row of 20, the conversation is 475 by 350 and ends at x 485,
  // the member list runs from 495 to 590, and the bottom row starts at y 370, which leaves gaps
  // and margins of 10. The row height must be known before the first call.
  const int w = width(), h = height(), row = rowHeight_;
  conversation_->setGeometry(10, 10, w - 125, h - row - 30);
  input_->setGeometry(10, h - row - 10, w - 125, row);
  members_->setGeometry(w - 105, 10, 95, h - row - 30);
  end_->setGeometry(w - 105, h - row - 10, 2 * row, row);
}

void ChatWindow::closeEvent(QCloseEvent* event) {
  // The window closes even when leaving fails; the flag keeps a second close event from leaving
  // again.
  if (inRoom_) (void)LeaveChat(App().net, me_);
  inRoom_ = false;
  FeatureWindow::closeEvent(event);
}

void OpenChat(QWidget* owner) {
  if (App().Window(Feature::kChat)) {
    OpenFeatureWindow(Feature::kChat, [] { return nullptr; });
    return;
  }
  auto handle = RunChatNameDialog(owner);
  if (!handle) return;
  // The factory holds the handle by reference, so it has to run before OpenChat returns.
  OpenFeatureWindow(Feature::kChat, [&] { return new ChatWindow(*handle); });
}

}  // namespace yoriai::ui
