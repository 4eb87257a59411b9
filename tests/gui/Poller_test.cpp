/*
 * Drives ui::Poller by hand instead of by its timer: a test puts flag files, records or
 * directories under a temporary office, calls Tick, waits until Busy is false, and compares the
 * signals, sounds and message boxes that came out. The checks run on a worker thread, so results
 * count only after that wait and a further turn of the event loop. Two tests rebuild the shared
 * directory on a FaultEnv whose hooks block on a condition variable, which keeps a check hanging
 * until the test releases it. The last test leaves the poller out and looks at the main window's
 * caption alone.
 */
#include "app/ui/Poller.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "Bytes.h"
#include "FaultEnv.h"
#include "GuiTest.h"
#include "ProcessState.h"
#include "app/ProgramSettings.h"
#include "calendar/ScheduleRecord.h"
#include "chat/ui/ChatWindow.h"
#include "ui/Sound.h"

using namespace yoriai;
using test::Bytes;

namespace {

// Stands in for the main window: its close request asks before ending.
class MainWindowStub : public QWidget {
 protected:
  // A close event arrives accepted, so Ok needs no action; ignoring it on Cancel keeps the widget
  // open.
  void closeEvent(QCloseEvent* event) override {
    if (!ui::AskOkCancel(this, "終了しますか？")) event->ignore();
  }
};

class PollerTest : public test::GuiTest {
 protected:
  // The number and its text form must name the same user, because the tests put that user's files
  // under office/001.
  PollerTest() {
    context->state.userNumber = 1;
    context->state.userNumberText = "001";
    test::MakeDirs(office + "/001");
    ui::SetSoundHook([this](const std::string& s) { sounds.push_back(s); });
  }
  // The hook captures this, so it has to go before the fixture does.
  ~PollerTest() override { ui::SetSoundHook(nullptr); }

  void Intervals(int mail, int msg, int bbs) {
    context->state.settings.Set(setting::kMailCheckSec, mail);
    context->state.settings.Set(setting::kMsgCheckSec, msg);
    context->state.settings.Set(setting::kBbsCheckSec, bbs);
  }
  // Runs the event loop until the poller's checks are all back.
  static void Settle(ui::Poller& poller) {
    // ASSERT_TRUE leaves only this function: after a timeout the failure is recorded, but the
    // calling test goes on.
    ASSERT_TRUE(test::WaitUntil([&] { return !poller.Busy(); }));
    QCoreApplication::processEvents();  // queued close requests
  }
  // Settling after each tick matters, since a tick that meets a busy poller starts no new check
  // and would not count.
  void TickAndSettle(ui::Poller& poller, int ticks = 1) {
    for (int i = 0; i < ticks; ++i) {
      poller.Tick();
      Settle(poller);
    }
  }

  std::vector<std::string> sounds;
};

TEST_F(PollerTest, FindingsArriveAsSignalsWithTheirSounds) {
  Intervals(1, 1, 1);
  test::WriteFileText(office + "/001/yra.ini", "[Wave]\r\nMailWave=1\r\nMailWaveFile=mail.wav\r\n");
  test::WriteFileText(office + "/001/mail.yra", "");
  test::WriteFileText(office + "/001/message.yra", "x");
  test::MakeDirs(office + "/bbs");
  // A 256-byte board list whose 16-bit value at offset 38 is 1; this is what makes unreadBoard
  // fire.
  test::WriteFileBytes(office + "/bbs/bbslst.yra", Bytes(256).U16(38, 1).data());

  ui::Poller poller(nullptr, 1);
  int mail = 0;
  QObject::connect(&poller, &ui::Poller::newMail, [&] { ++mail; });
  int message = 0;
  QObject::connect(&poller, &ui::Poller::newMessage, [&] { ++message; });
  int board = 0;
  QObject::connect(&poller, &ui::Poller::unreadBoard, [&] { ++board; });
  TickAndSettle(poller);
  EXPECT_EQ(mail, 1);
  EXPECT_EQ(message, 1);
  EXPECT_EQ(board, 1);
  // Three findings, but only two sounds, both with the file the user's yra.ini names.
  EXPECT_EQ(sounds, (std::vector<std::string>{"mail.wav", "mail.wav"}));
  // Taking the flag deletes it, which is why the second tick below leaves mail at 1 while message,
  // whose file stays, rises to 2.
  EXPECT_FALSE(test::PathExists(office + "/001/mail.yra"));

  // The flag is gone, the messages wait, the board window is open now.
  QWidget boardWindow;
  // Window gives a reference to the slot for that feature, so the assignment registers the board
  // window as open and the unread board is not signalled again.
  context->Window(ui::Feature::kBbs) = &boardWindow;
  TickAndSettle(poller);
  EXPECT_EQ(mail, 1);
  EXPECT_EQ(message, 2);
  EXPECT_EQ(board, 1);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(PollerTest, ASchedulesReminderArrivesOnceAtTheFirstTickAndAfterARestart) {
  Intervals(0, 0, 0);
  const DateTime start = LocalDateTime(std::time(nullptr) + 5 * 60);
  int serial = 0;
  ASSERT_TRUE(
      AppendSchedule(context->net, {1, test::Sjis("山田"), test::Sjis("会議"), start, start}, serial));
  std::vector<QString> notices;
  // The schedule starts five minutes from now. Both rounds of twenty ticks share one list of
  // notices, so its single entry also shows that later ticks do not repeat the reminder.
  for (int reminder : {0, 10}) {
    context->state.settings.Set(setting::kReminder, reminder);
    ui::Poller poller(nullptr, 1);
    QObject::connect(&poller, &ui::Poller::reminder, [&](const QString& n) { notices.push_back(n); });
    TickAndSettle(poller, 20);
  }
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_TRUE(notices[0].endsWith(" 会議")) << notices[0].toStdString();
  // A new Poller on the same office stands for the restart; the record of a told reminder must
  // therefore outlive the Poller object.
  ui::Poller restarted(nullptr, 1);
  QObject::connect(&restarted, &ui::Poller::reminder, [&](const QString& n) { notices.push_back(n); });
  TickAndSettle(restarted);
  EXPECT_EQ(notices.size(), 1u);
}

TEST_F(PollerTest, LostNetworkDirectoryIsToldOnceAndAsksToEnd) {
  Intervals(1, 1, 1);
  test::MakeDirs(office + "/bbs");
  MainWindowStub mainWindow;
  ui::Poller poller(&mainWindow, 1);
  int lost = 0;
  QObject::connect(&poller, &ui::Poller::networkLost, [&] { ++lost; });
  // Renaming makes the directory vanish for the poller but keeps its contents, so it can be put
  // back below.
  ASSERT_EQ(std::rename(office.c_str(), (tmp / "away").c_str()), 0);
  // Answers are used in the order the boxes appear: Ok for the warning, then Cancel for the
  // question the stub asks in closeEvent.
  answers.push_back(QMessageBox::Ok);
  answers.push_back(QMessageBox::Cancel);  // keep running
  TickAndSettle(poller, 8);
  EXPECT_EQ(lost, 1);
  ASSERT_EQ(BoxTexts().size(), 2u);
  EXPECT_TRUE(BoxTexts()[0].endsWith(" 15")) << BoxTexts()[0].toStdString();
  EXPECT_EQ(boxes[0].icon, QMessageBox::Warning);
  EXPECT_EQ(BoxTexts()[1], "終了しますか？");

  // Back, and lost again: a new loss is told again.
  ASSERT_EQ(std::rename((tmp / "away").c_str(), office.c_str()), 0);
  // These ticks let the poller see the directory again; without them the next rename would be the
  // same loss going on. No box may appear for the return.
  TickAndSettle(poller, 2);
  EXPECT_EQ(boxes.size(), 2u);
  ASSERT_EQ(std::rename(office.c_str(), (tmp / "away").c_str()), 0);
  TickAndSettle(poller, 3);
  EXPECT_EQ(lost, 2);
  // Each loss brings two boxes, the warning and the question to end: 2 + 2 = 4.
  EXPECT_EQ(boxes.size(), 4u);
}

// The mail check hangs in the open of the flag, the chat's poll in the
// stat of the conversation: both on the poll's worker thread.
TEST_F(PollerTest, StalledCheckKeepsTheWindowsRunning) {
  for (const bool chat : {false, true}) {
    SCOPED_TRACE(chat ? "chat" : "mail");
    Intervals(chat ? 0 : 1, 0, 0);
    test::FaultEnv env;
    std::mutex m;
    std::condition_variable cv;
    bool armed = false, release = false;
    int stalls = 0;
    // Runs on the thread that opens or stats the file. It lets everything pass until armed, so
    // building the chat window cannot block the test thread, which is the one that releases the
    // stall. It returns 0 in every case: the call is delayed, not failed. While waiting, cv.wait
    // gives up m, so the test can still lock it.
    auto stall = [&, name = chat ? "chat.yra" : "mail.yra"](const std::string& path) {
      std::unique_lock lock(m);
      if (!armed || !path.ends_with(name)) return 0;
      ++stalls;
      cv.notify_all();
      cv.wait(lock, [&] { return release; });
      return 0;
    };
    (chat ? env.statFault : env.openFault) = stall;
    context->net = SharedDir(env, context->prompt, office);
    ui::ChatWindowPollCounter() = ChatPollCounter();
    context->state.settings.Set(setting::kChatCheckSec, 1);
    std::unique_ptr<ui::ChatWindow> window(chat ? new ui::ChatWindow("hana") : nullptr);
    if (!chat) test::WriteFileText(office + "/001/mail.yra", "");
    auto shown = [&] { return ui::Control<QPlainTextEdit>(window.get(), 1138)->toPlainText(); };

    // Declared after env, m and cv, which the hook uses from the worker thread, so the poller is
    // destroyed before them.
    ui::Poller poller(nullptr, 1);
    int mail = 0;
    QObject::connect(&poller, &ui::Poller::newMail, [&] { ++mail; });
    {
      std::lock_guard lock(m);
      armed = true;
    }
    poller.Tick();
    {
      std::unique_lock lock(m);
      // The predicate also covers a check that reached the hook before this wait began, when its
      // notification has already passed.
      ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return stalls == 1; }));
    }
    // While the share hangs, the event loop keeps handling events and the
    // ticks go on without starting a second check.
    int handled = 0;
    // Each turn queues one zero timer and ticks once. Twenty handled timers show a free event
    // loop, and stalls still at 1 shows that none of the twenty ticks began another check.
    for (int i = 0; i < 20; ++i) {
      QTimer::singleShot(0, [&] { ++handled; });
      poller.Tick();
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(handled, 20);
    EXPECT_TRUE(poller.Busy());
    EXPECT_EQ(mail, 0);
    if (chat) {
      EXPECT_EQ(shown(), "");
    }
    {
      std::lock_guard lock(m);
      EXPECT_EQ(stalls, 1);
      release = true;
    }
    cv.notify_all();
    Settle(poller);
    if (chat) {
      EXPECT_EQ(shown(), "hanaさんが入ってきたよ～。\n");
    } else {
      EXPECT_EQ(mail, 1);
      EXPECT_FALSE(test::PathExists(office + "/001/mail.yra"));
    }
  }
}

// The end of the program while a check hangs on the share: Stop waits for
// it, drops the checks queued behind it, and leaves the new-mail flag for
// the next start whether the mail check was running or still queued.
TEST_F(PollerTest, StopWaitsForTheCheckAndLeavesTheMailFlag) {
  for (const char* stalled : {"bbslst.yra", "mail.yra"}) {
    SCOPED_TRACE(stalled);
    Intervals(1, 1, 1);
    test::FaultEnv env;
    std::mutex m;
    std::condition_variable cv;
    bool entered = false;
    // Atomic because the test reads it after Stop without holding m.
    std::atomic<bool> released = false;
    // Before the flag is taken: the board list's open, the flag's test.
    env.openFault = env.statFault = [&](const std::string& path) {
      if (!path.ends_with(stalled)) return 0;
      std::unique_lock lock(m);
      entered = true;
      cv.notify_all();
      cv.wait(lock, [&] { return released.load(); });
      return 0;
    };
    context->net = SharedDir(env, context->prompt, office);
    test::MakeDirs(office + "/bbs");
    test::WriteFileBytes(office + "/bbs/bbslst.yra", Bytes(256).U16(38, 1).data());
    test::WriteFileText(office + "/001/mail.yra", "");

    int findings = 0;
    {
      ui::Poller poller(nullptr, 1);
      QObject::connect(&poller, &ui::Poller::newMail, [&] { ++findings; });
      QObject::connect(&poller, &ui::Poller::unreadBoard, [&] { ++findings; });
      poller.Tick();
      {
        std::unique_lock lock(m);
        ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(20), [&] { return entered; }));
      }
      // The share answers once Stop waits (the window thread blocks).
      std::thread share([&, window = ::getpid()] {
        test::WaitUntil([&] { return test::WaitsOnFutex(window); });
        std::lock_guard lock(m);
        released = true;
        cv.notify_all();
      });
      poller.Stop();
      EXPECT_TRUE(released) << "Stop returned while the check still ran";
      share.join();
      EXPECT_FALSE(poller.Busy());
      poller.Tick();  // a tick that was already queued
      QCoreApplication::processEvents();
      EXPECT_FALSE(poller.Busy());
    }
    // One more turn after the poller is destroyed, so that a finding still queued would show up in
    // the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(findings, 0);
    EXPECT_TRUE(test::PathExists(office + "/001/mail.yra"));
    EXPECT_TRUE(sounds.empty());
  }
}

TEST_F(PollerTest, CaptionCarriesTheMailMark) {
  // The setting holds Shift_JIS bytes, while the caption is compared as Unicode text.
  context->state.settings.Set(setting::kTitle, test::Sjis("総務"));
  QWidget mainWindow;
  ui::SetMainCaption(&mainWindow, true);
  EXPECT_EQ(mainWindow.windowTitle(), "Yoriai 総務 メール");
  ui::SetMainCaption(&mainWindow, true);  // a second arrival marks it once
  EXPECT_EQ(mainWindow.windowTitle(), "Yoriai 総務 メール");
  ui::SetMainCaption(&mainWindow, false);
  EXPECT_EQ(mainWindow.windowTitle(), "Yoriai 総務");
}

}  // namespace
