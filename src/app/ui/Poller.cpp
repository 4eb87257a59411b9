#include "app/ui/Poller.h"

#include <mutex>
#include <system_error>
#include <thread>

#include "ui/AppContext.h"
#include "ui/MessageBox.h"
#include "ui/QtPrompt.h"
#include "ui/QtText.h"
#include "ui/Sound.h"

namespace yoriai::ui {

// What a check thread shares with the poller: it delivers its result only
// while the poller still exists. A check can outlive the poller when the
// share stalls; it then finishes and drops its result.
struct Poller::Link {
  std::mutex mutex;
  Poller* poller = nullptr;
};

Poller::Poller(QWidget* mainWindow, int bbsCheck, QObject* parent)
    : QObject(parent),
      link_(std::make_shared<Link>()),
      mainWindow_(mainWindow),
      countdowns_(bbsCheck) {
  link_->poller = this;
  timer_.setInterval(1000);
  connect(&timer_, &QTimer::timeout, this, &Poller::Tick);
  // Queued: the close may destroy the main window and this poller with it.
  if (mainWindow)
    connect(this, &Poller::networkLost, mainWindow, &QWidget::close, Qt::QueuedConnection);
}

Poller::~Poller() {
  std::lock_guard lock(link_->mutex);
  link_->poller = nullptr;
}

void Poller::Start() { timer_.start(); }

bool Poller::Busy() const {
  for (bool running : running_) {
    if (running) return true;
  }
  return false;
}

void Poller::Tick() {
  const PollCountdowns::Due due = countdowns_.Tick(App().state.settings);
  if (due.board && !App().Window(Feature::kBbs)) Launch(kBoard);
  if (due.mail) Launch(kMail);
  if (due.message) Launch(kMessage);
}

void Poller::Launch(Kind kind) {
  if (running_[kind]) return;
  const SharedDir& net = App().net;
  auto work = [link = link_, kind, app = App().state, env = &net.env(), root = net.root(),
               options = net.options()] {
    DeferredPrompt prompt;
    const SharedDir dir(*env, prompt, root, options);
    const PollResult result = kind == kBoard  ? CheckBulletinBoard(dir, app)
                              : kind == kMail ? CheckNewMail(dir, app)
                                              : CheckNewMessage(dir, app);
    std::lock_guard lock(link->mutex);
    if (Poller* poller = link->poller) {
      QMetaObject::invokeMethod(
          poller,
          [poller, kind, result, messages = prompt.Take()] {
            poller->Deliver(kind, result, messages);
          },
          Qt::QueuedConnection);
    }
  };
  try {
    std::thread(std::move(work)).detach();
    running_[kind] = true;
  } catch (const std::system_error&) {
    // No thread to be had now: the next due tick tries again.
  }
}

void Poller::Deliver(Kind kind, const PollResult& result,
                     const std::vector<DeferredMessage>& messages) {
  running_[kind] = false;
  if (result.driveLost) {
    // Whatever else the check said only repeats the loss.
    TellLost(result.lostPath);
    return;
  }
  lostTold_ = false;
  QtPrompt prompt(mainWindow_);
  for (const DeferredMessage& m : messages) prompt.ShowMessage(m.text, m.icon);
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
  mainWindow->setWindowTitle(FromSjis(MainCaption(App().state.settings.title, newMailMark)));
}

}  // namespace yoriai::ui
