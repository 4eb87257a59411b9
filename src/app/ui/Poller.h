#pragma once
// The main window's one-second poll. Each tick advances the countdowns on
// the window thread and posts the checks that are due to the poll's worker
// thread (CheckWorker), so a stalled share never freezes the windows; a
// check still queued or running is not posted again. Stop, at the end of
// the program, stops the timer and waits for the check running, and no
// new-mail flag is taken from then on. Results come back to the window
// thread as signals, after the check's messages are shown and its sound is
// played:
//   newMail      the new-mail flag was found (and deleted)
//   newMessage   instant messages wait
//   unreadBoard  a board has an unread post and the bulletin-board window
//                is not open (the board check is skipped while it is)
//   reminder     a schedule of the user begins within his Reminder minutes
//                (checked every kReminderCheckTicks ticks)
//   (the chat)   while the chat window is open, its conversation and
//                members every ChatCheckSec ticks (ChatWindowPollCounter),
//                shown in the window that asked
//   networkLost  the network directory is gone: the user is told once per
//                loss (the path and 15, as a failed open reports it) and
//                the main window gets the close request, whose
//                "終了しますか？" lets the user end; further ticks tell
//                nothing more until the directory is back.
// Each feature connects the signal that opens its window when it exists.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "app/Polling.h"
#include "app/PollingWorker.h"
#include "platform/DeferredPrompt.h"

namespace yoriai::ui {

class ChatWindow;

class Poller : public QObject {
  Q_OBJECT
 public:
  // `mainWindow` owns the messages and gets the close request (may be
  // null); `bbsCheck` is the user's BbsCheck when the main window was made.
  Poller(QWidget* mainWindow, int bbsCheck, QObject* parent = nullptr);
  ~Poller() override;

  // Starts the one-second timer.
  void Start();
  // Stops the timer and the checks for good (the destructor does it too).
  void Stop();
  // One timer tick.
  void Tick();
  // Whether a check is still queued or running.
  bool Busy() const;

 signals:
  void newMail();
  void newMessage();
  void unreadBoard();
  void networkLost(const QString& path);
  // Schedules begin soon (Reminder of the user's settings): the notice's text.
  void reminder(const QString& notice);

 private:
  enum Kind { kBoard, kMail, kMessage, kReminder, kChat, kKindCount };

  void Launch(Kind kind);
  // The mailbox checks due, in one check on the worker.
  void LaunchMailbox(bool mail, bool message);
  void LaunchChat(ChatWindow* window);
  // Posts `check` as `kind`'s: one at a time of each kind.
  void Post(Kind kind, std::function<void()> check);
  void ShowMessages(const std::vector<DeferredMessage>& messages);
  void Deliver(Kind kind, const PollResult& result, const std::vector<DeferredMessage>& messages);
  void TellLost(const std::string& path);

  QPointer<QWidget> mainWindow_;
  QTimer timer_;
  PollCountdowns countdowns_;
  int reminderTicks_ = 0;
  std::array<bool, kKindCount> running_{};
  bool lostTold_ = false;
  bool stopped_ = false;
  StatWatch mailbox_;  // CheckMailbox's, used on the worker's thread only
  CheckWorker worker_;
};

// Sets the main window's caption: "Yoriai", a space and the title, with
// " メール" after it when `newMailMark` (MailPopup 0 and new mail).
void SetMainCaption(QWidget* mainWindow, bool newMailMark);

}  // namespace yoriai::ui
