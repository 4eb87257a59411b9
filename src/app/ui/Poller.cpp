#include "app/ui/Poller.h"

#include "calendar/ReminderSettings.h"
#include "chat/ChatSettings.h"
#include "chat/ui/ChatWindow.h"
#include "ui/AppContext.h"
#include "ui/MessageBox.h"
#include "ui/QtPrompt.h"
#include "ui/QtText.h"
#include "ui/Sound.h"

namespace yoriai::ui {
namespace {
// Reminders are told to the minute; a check every quarter of one is enough.
constexpr int kReminderCheckTicks = 15;
}  // namespace

Poller::Poller(QWidget* mainWindow, int bbsCheck, QObject* parent)
    : QObject(parent), mainWindow_(mainWindow), countdowns_(bbsCheck) {
  timer_.setInterval(1000);
  connect(&timer_, &QTimer::timeout, this, &Poller::Tick);
  // Queued: the close may destroy the main window and this poller with it.
  if (mainWindow) connect(this, &Poller::networkLost, mainWindow, &QWidget::close, Qt::QueuedConnection);
}

// Joined before the members go: a check delivers to this poller only while
// it exists, and results already queued die with it.
Poller::~Poller() { Stop(); }

void Poller::Start() { timer_.start(); }

void Poller::Stop() {
  stopped_ = true;
  timer_.stop();
  worker_.Stop();
  running_.fill(false);
}

bool Poller::Busy() const {
  for (bool running : running_) {
    if (running) return true;
  }
  return false;
}

void Poller::Tick() {
  if (stopped_) return;
  const PollCountdowns::Due due = countdowns_.Tick(App().state.settings);
  if (due.board && !App().Window(Feature::kBbs)) Launch(kBoard);
  LaunchMailbox(due.mail && !running_[kMail], due.message && !running_[kMessage]);
  if (reminderTicks_++ % kReminderCheckTicks == 0 && App().state.settings.Int(setting::kReminder) > 0)
    Launch(kReminder);
  auto* chat = qobject_cast<ChatWindow*>(App().Window(Feature::kChat).data());
  if (chat && ChatWindowPollCounter().Tick(App().state.settings.Int(setting::kChatCheckSec)))
    LaunchChat(chat);
}

void Poller::Post(Kind kind, std::function<void()> check) {
  if (running_[kind]) return;
  // Not posted (no thread to be had now): the next due tick tries again.
  running_[kind] = worker_.Post(std::move(check));
}

void Poller::Launch(Kind kind) {
  // A copy of the program's SharedDir, so the checks share its remembered
  // directory listings from tick to tick.
  auto check = [this, kind, app = App().state, net = App().net] {
    DeferredPrompt prompt;
    const SharedDir dir(net, prompt);
    const PollResult result =
        kind == kBoard ? CheckBulletinBoard(dir, app) : CheckReminders(dir, app, dir.env().Now());
    QMetaObject::invokeMethod(
        this, [this, kind, result, messages = prompt.Take()] { Deliver(kind, result, messages); },
        Qt::QueuedConnection);
  };
  Post(kind, std::move(check));
}

void Poller::LaunchMailbox(bool mail, bool message) {
  if (!mail && !message) return;
  auto check = [this, mail, message, app = App().state, net = App().net] {
    DeferredPrompt prompt;
    const MailboxFindings found =
        CheckMailbox(SharedDir(net, prompt), app, mail, message, &worker_.gate(), mailbox_);
    QMetaObject::invokeMethod(
        this,
        [this, mail, message, found, messages = prompt.Take()] {
          if (mail) Deliver(kMail, found.mail, messages);
          if (message) Deliver(kMessage, found.message, mail ? std::vector<DeferredMessage>{} : messages);
        },
        Qt::QueuedConnection);
  };
  // Not posted (no thread to be had now): the next due tick tries again.
  const bool posted = worker_.Post(std::move(check));
  if (mail) running_[kMail] = posted;
  if (message) running_[kMessage] = posted;
}

void Poller::LaunchChat(ChatWindow* window) {
  auto check = [this, poll = window->poll(), target = QPointer<ChatWindow>(window), net = App().net] {
    DeferredPrompt prompt;
    ChatPoll::News news = poll->Poll(SharedDir(net, prompt));
    QMetaObject::invokeMethod(
        this,
        [this, target, news = std::move(news), messages = prompt.Take()] {
          if (stopped_) return;
          running_[kChat] = false;
          ShowMessages(messages);
          if (target) target->ShowPolled(news);
        },
        Qt::QueuedConnection);
  };
  Post(kChat, std::move(check));
}

void Poller::ShowMessages(const std::vector<DeferredMessage>& messages) {
  QtPrompt prompt(mainWindow_);
  for (const DeferredMessage& m : messages) prompt.ShowMessage(m.text, m.icon);
}

void Poller::Deliver(Kind kind, const PollResult& result, const std::vector<DeferredMessage>& messages) {
  if (stopped_) return;  // a result that came back while the program ends
  running_[kind] = false;
  if (result.driveLost) {
    // Whatever else the check said only repeats the loss.
    TellLost(result.lostPath);
    return;
  }
  lostTold_ = false;
  ShowMessages(messages);
  // The bulletin-board window may have opened while the check ran.
  if (!result.found || (kind == kBoard && App().Window(Feature::kBbs))) return;
  if (result.sound) PlaySoundFile(*result.sound);
  switch (kind) {
    case kBoard:
      emit unreadBoard();
      break;
    case kMail:
      emit newMail();
      break;
    case kMessage:
      emit newMessage();
      break;
    case kReminder:
      emit reminder(FromSjis(result.notice));
      break;
    case kChat:
    case kKindCount:
      break;
  }
}

void Poller::TellLost(const std::string& path) {
  if (lostTold_) return;
  // Set first: the message box below keeps the timer ticking.
  lostTold_ = true;
  ShowWarning(mainWindow_, QString::fromStdString(path + " " + std::to_string(kDosInvalidDrive)));
  emit networkLost(QString::fromStdString(path));
}

void SetMainCaption(QWidget* mainWindow, bool newMailMark) {
  mainWindow->setWindowTitle(
      FromSjis(MainCaption(App().state.settings.String(setting::kTitle), newMailMark)));
}

}  // namespace yoriai::ui
