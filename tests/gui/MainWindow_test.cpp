// The program's main window: every branch of the start-up sequence, the
// commands of the menu bar, launcher regions and right clicks, and the end.
#include "app/ui/MainWindow.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

#include "Bytes.h"
#include "GuiTest.h"
#include "WaitUntil.h"
#include "admin/OfficeSetup.h"
#include "board/BoardSettings.h"
#include "launcher/ui/LauncherView.h"
#include "mail/ui/MailDialog.h"
#include "message/ui/MessageDialog.h"
#include "phone/ui/PhoneMemoDialogs.h"
#include "store/Profile.h"

namespace yoriai::test {
namespace {

class MainWindowTest : public GuiTest {
 protected:
  MainWindowTest() {
    SharedDir net(DefaultEnv(), context->prompt, office);
    EXPECT_TRUE(AddDemoOffice(net).ok());
    context->net.SetRoot("");
    context->state.netDir.clear();
  }
  void WriteLocal(const std::string& extra) {
    WriteFileText(tmp / "config/yoriai/yra.ini",
                  "[Environment]\r\nVersion=0.28\r\nNetDir=" + office + "\r\nNameNumber=2\r\n" + extra);
  }
  void WritePerUser(const std::string& text) { WriteFileText(office + "/002/yra.ini", text); }
  std::string PerUser(const char* key) const {
    return Profile(context->net, office + "/002/yra.ini").GetString("Environment", key, "-", 64);
  }
  static QAction* Action(ui::MainWindow& w, int id) { return w.findChild<QAction*>(QString::number(id)); }
  // Ends whatever dialog opens with Cancel (id 2).
  void CancelNextDialog() {
    WhenDialog([](QDialog* d) { ui::Control<QPushButton>(d, 2)->click(); });
  }
  // Forgets the dialogs a test waited for in vain.
  void DropPendingDialogs() { pendingModal.clear(); }
  // Whether nothing the window timed is still to come (its own timers
  // that fire once, such as the wait for a second click).
  static bool NothingTimedPending(const QWidget& w) {
    for (const QTimer* t : w.findChildren<QTimer*>()) {
      if (t->isSingleShot() && t->isActive()) return false;
    }
    return true;
  }
  // Message boxes shown for real (not answered by the queue), so they are
  // dialogs that the end of the session must close like any other.
  void ShowRealBoxes() {
    ui::SetMessageBoxHook([this](const ui::MessageBoxRequest& r) {
      boxes.push_back(r);
      QMessageBox box(r.icon, r.caption, r.text, r.buttons, QApplication::activeModalWidget());
      return QMessageBox::StandardButton(box.exec());
    });
  }
};

TEST_F(MainWindowTest, StartsAsTheMachinesUserAndEndsCleanly) {
  WriteLocal("");
  WritePerUser("[Environment]\r\nTitle=" + Sjis("営業部") + "\r\n");
  WriteFileText(office + "/info.txt", Sjis("本日は棚卸しです"));
  auto* w = new ui::MainWindow;
  ASSERT_TRUE(w->Start());
  EXPECT_EQ(context->state.userNumberText, "002");
  EXPECT_EQ(w->windowTitle(), "Yoriai 営業部");
  EXPECT_EQ(BoxTexts(), std::vector<QString>{"本日は棚卸しです"});
  EXPECT_TRUE(PathExists(office + "/002/login.yra"));
  // The window fits the shipped picture, with one pixel to spare each way.
  w->show();
  QApplication::processEvents();
  const QSize picture = w->view()->PictureSize();
  EXPECT_FALSE(picture.isEmpty());
  EXPECT_EQ(w->view()->viewport()->size(), picture + QSize(1, 1));

  // Cancel keeps it running; OK ends it, removing the marker and writing BordType.
  context->state.settings.Set(setting::kBordType, 1);
  answers.push_back(QMessageBox::Cancel);
  EXPECT_FALSE(w->close());
  EXPECT_EQ(boxes.back().text, "終了しますか？");
  EXPECT_TRUE(PathExists(office + "/002/login.yra"));
  answers.push_back(QMessageBox::Ok);
  EXPECT_TRUE(w->close());
  EXPECT_FALSE(PathExists(office + "/002/login.yra"));
  EXPECT_EQ(PerUser("BordType"), "1");
  delete w;
}

TEST_F(MainWindowTest, EachCancelledStepEndsTheStart) {
  struct Case {
    const char* name;
    std::string local;
    std::string perUser;
  } cases[] = {
      {"first run", "", ""},
      {"automatic login off", "AutoLogin=0\r\n", ""},
      {"password at every start", "", "[Environment]\r\nLoginCheck=1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.local.empty() && std::string(c.name) == "first run") {
      WriteFileText(tmp / "config/yoriai/yra.ini", "");
    } else {
      WriteLocal(c.local);
    }
    WritePerUser(c.perUser);
    CancelNextDialog();
    ui::MainWindow w;
    EXPECT_FALSE(w.Start());
    EXPECT_FALSE(PathExists(office + "/002/login.yra"));
  }
}

TEST_F(MainWindowTest, LoginAndPasswordSteps) {
  WriteLocal("AutoLogin=0\r\n");
  WritePerUser("[Environment]\r\nLoginCheck=1\r\n");
  // The login dialog takes suzuki (003), whose own settings ask for no
  // password at start.
  WhenDialog([](QDialog* d) {
    ui::Control<QLineEdit>(d, 1005)->setText("suzuki");
    ui::Control<QPushButton>(d, 1)->click();
  });
  ui::MainWindow w;
  ASSERT_TRUE(w.Start()) << (boxes.empty() ? QString() : boxes.back().text).toStdString();
  EXPECT_EQ(context->state.userNumberText, "003");
  EXPECT_TRUE(PathExists(office + "/003/login.yra"));
  w.EndSession();  // the desktop session ends: no question
  EXPECT_FALSE(PathExists(office + "/003/login.yra"));
}

TEST_F(MainWindowTest, SessionEndingDuringTheStartCancelsIt) {
  WriteLocal("AutoLogin=0\r\n");
  ui::MainWindow w;
  WhenDialog([&w](QDialog*) { w.EndSession(); });  // while the login dialog is open
  EXPECT_FALSE(w.Start());
  EXPECT_FALSE(PathExists(office + "/002/login.yra"));
}

TEST_F(MainWindowTest, SessionEndingClosesNestedDialogsOfTheStart) {
  WriteFileText(tmp / "config/yoriai/yra.ini", "");  // first run
  ui::MainWindow w;
  bool setupStayedOpen = true;
  // Clicked from the event loop, so the poll for the next dialog goes on.
  WhenModal([&](QWidget* setup) {
    ui::Control<QLineEdit>(setup, 1111)->setText(QString::fromStdString(office));
    QTimer::singleShot(0, setup, [&, setup] {
      ui::Control<QPushButton>(setup, 1166)->click();  // self-registration (210) over set-up (800)
      setupStayedOpen = setup->isVisible();
    });
  });
  WhenDialog([&w](QDialog*) { w.EndSession(); });
  EXPECT_FALSE(w.Start());
  EXPECT_FALSE(setupStayedOpen);
  EXPECT_EQ(
      Profile(context->config, tmp / "config/yoriai/yra.ini").GetString("Environment", "Version", "-", 8),
      "-");
}

TEST_F(MainWindowTest, SessionEndingClosesTheLoginUnderItsMessage) {
  WriteLocal("AutoLogin=0\r\n");
  ShowRealBoxes();
  ui::MainWindow w;
  bool loginStayedOpen = true;
  WhenModal([&](QWidget* login) {
    ui::Control<QLineEdit>(login, 1005)->setText("nobody");
    QTimer::singleShot(0, login, [&, login] {
      ui::Control<QPushButton>(login, 1)->click();  // "wrong login name" over the login dialog
      loginStayedOpen = login->isVisible();
    });
  });
  WhenModal([&w](QWidget*) { w.EndSession(); });
  EXPECT_FALSE(w.Start());
  EXPECT_FALSE(loginStayedOpen);
  EXPECT_FALSE(PathExists(office + "/002/login.yra"));
}

TEST_F(MainWindowTest, SessionEndingDuringTheFortuneOpensNoLaterDialog) {
  WriteLocal("");
  WritePerUser("[Environment]\r\nFortune=1\r\nLoginCheck=1\r\n");
  ui::MainWindow w;
  ui::SetMessageBoxHook([&](const ui::MessageBoxRequest& r) {
    boxes.push_back(r);
    w.EndSession();  // while the fortune is shown
    return QMessageBox::Ok;
  });
  bool passwordOpened = false;
  WhenModal([&](QWidget* dialog) {
    passwordOpened = true;
    static_cast<QDialog*>(dialog)->done(0);
  });
  EXPECT_FALSE(w.Start());
  EXPECT_FALSE(passwordOpened);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(PathExists(office + "/002/login.yra"));
  DropPendingDialogs();
}

TEST_F(MainWindowTest, SetupAgainKeepsTheOtherSettings) {
  WriteLocal("ExecCheck=1\r\n[Modem]\r\nUse=1\r\n");
  answers.push_back(QMessageBox::Yes);  // a shared PC after all
  QString shownDirectory;
  WhenDialog([&](QDialog* setup) {
    shownDirectory = ui::Control<QLineEdit>(setup, 1111)->text();
    ui::Control<QPushButton>(setup, 1167)->click();
  });
  CancelNextDialog();  // the login that a shared PC asks for
  ui::MainWindow w;
  EXPECT_FALSE(w.Start(true));
  EXPECT_EQ(shownDirectory.toStdString(), office);
  const Profile local(context->config, tmp / "config/yoriai/yra.ini");
  EXPECT_EQ(local.GetString("Environment", "NetDir", "-", 256), office);
  EXPECT_EQ(local.GetInt("Environment", "AutoLogin", -1), 0);
  EXPECT_EQ(local.GetInt("Environment", "ExecCheck", -1), 1);
  EXPECT_EQ(local.GetInt("Modem", "Use", -1), 1);
}

TEST_F(MainWindowTest, TrayClicksAndToolTip) {
  WriteLocal("");
  WritePerUser("[Environment]\r\nRclk=5\r\n");
  ui::MainWindow w;
  ASSERT_TRUE(w.Start());
  w.showMinimized();
  EXPECT_EQ(w.TrayToolTip(), "Yoriai\n佐藤花子");

  // A double click restores the window and never leaves the menu open.
  w.OnTrayActivated(QSystemTrayIcon::Trigger);
  w.OnTrayActivated(QSystemTrayIcon::DoubleClick);
  EXPECT_TRUE(WaitUntil([&] { return NothingTimedPending(w); }));
  EXPECT_FALSE(w.trayMenu()->isVisible());
  EXPECT_FALSE(w.isMinimized());
  // One click shows the commands once it cannot become a double click.
  w.OnTrayActivated(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(WaitUntil([&] { return w.trayMenu()->isVisible(); }));
  w.trayMenu()->hide();

  // Rclk 5: the middle click runs the mail command, after the tray's call
  // has returned, and one at a time: clicks and the tray menu's commands
  // while its dialog is open start nothing more. The right click shows the
  // commands, as trays do.
  EXPECT_TRUE(w.CommandAvailable(ui::kCmdMail));
  int mail = 0, memo = 0;
  w.SetCommandHandler(ui::kCmdMemo, [&memo] { ++memo; });
  w.SetCommandHandler(ui::kCmdMail, [&] {
    ++mail;
    QDialog dialog(&w);
    QTimer::singleShot(0, &dialog, [&] {
      w.OnTrayActivated(QSystemTrayIcon::MiddleClick);
      for (QAction* action : w.trayMenu()->actions()) {
        if (action->text().startsWith("メモ")) action->trigger();
      }
      QTimer::singleShot(20, &dialog, &QDialog::accept);
    });
    dialog.exec();
  });
  w.OnTrayActivated(QSystemTrayIcon::MiddleClick);
  w.OnTrayActivated(QSystemTrayIcon::MiddleClick);
  EXPECT_EQ(mail, 0);
  EXPECT_TRUE(WaitUntil([&] { return mail == 1; }));
  QApplication::processEvents();  // runs what the clicks during the dialog queued
  EXPECT_EQ(mail, 1);
  EXPECT_EQ(memo, 0);
  EXPECT_FALSE(w.trayMenu()->isVisible());
  w.OnTrayActivated(QSystemTrayIcon::Context);
  EXPECT_EQ(mail, 1);
  EXPECT_TRUE(w.trayMenu()->isVisible());
  w.trayMenu()->hide();
  // Once it is done, the tray starts the next.
  for (QAction* action : w.trayMenu()->actions()) {
    if (action->text().startsWith("メモ")) action->trigger();
  }
  EXPECT_EQ(memo, 0);
  EXPECT_TRUE(WaitUntil([&] { return memo == 1; }));
  w.EndSession();
}

TEST_F(MainWindowTest, MachinesUserWithLoginCheckTypesThePassword) {
  WriteLocal("");
  WritePerUser("[Environment]\r\nLoginCheck=1\r\n");
  WhenDialog([](QDialog* d) { ui::Control<QPushButton>(d, 1)->click(); });
  ui::MainWindow w;
  EXPECT_TRUE(w.Start());
  w.EndSession();
}

TEST_F(MainWindowTest, MissingNetworkDirectoryShowsTheDriveMessage) {
  WriteFileText(tmp / "config/yoriai/yra.ini",
                "[Environment]\r\nVersion=0.28\r\nNetDir=" + tmp / "gone" + "\r\nNameNumber=2\r\n");
  ui::MainWindow w;
  EXPECT_FALSE(w.Start());
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back().text,
            "ネットワークに接続されていますか？\nドライブが認識できません。\n確認して起動しなおして下さい。");
}

TEST_F(MainWindowTest, CommandsFromMenusRegionsAndRightClicks) {
  WriteLocal("");
  WritePerUser("[Environment]\r\nMinimize=1\r\nRclk=5\r\n");
  ui::MainWindow w;
  ASSERT_TRUE(w.Start());
  w.show();
  // Every feature has registered its command.
  EXPECT_TRUE(Action(w, ui::kCmdPhoneMemo)->isEnabled());
  EXPECT_TRUE(Action(w, ui::kCmdBulletinBoard)->isEnabled());
  EXPECT_TRUE(Action(w, ui::kCmdEnvironment)->isEnabled());
  EXPECT_TRUE(Action(w, ui::kCmdBoard)->isEnabled());
  EXPECT_TRUE(Action(w, ui::kCmdDestinations)->isEnabled());
  std::vector<int> ran;
  for (int id : {int(ui::kCmdMemo), int(ui::kCmdMail), 0})
    w.SetCommandHandler(id, [&ran, id] { ran.push_back(id); });
  EXPECT_TRUE(Action(w, ui::kCmdMemo)->isEnabled());

  w.RunCommand(ui::kCmdMemo, false);  // the tray's commands leave the window as it is
  EXPECT_FALSE(w.isMinimized());
  Action(w, ui::kCmdMemo)->trigger();  // the menu bar's minimize first
  EXPECT_TRUE(w.isMinimized());

  // The picture's regions minimize first too: a function's command and a
  // program.
  for (int region : {9, 101}) {
    SCOPED_TRACE(region);
    w.showNormal();
    w.ActivateRegion(region);
    EXPECT_TRUE(w.isMinimized());
  }
  w.showNormal();
  w.ActivateRegion(0);  // 行先入力: the status entry opens at once
  EXPECT_FALSE(w.isMinimized());
  w.ActivateRegion(12);     // no function
  w.RunRightClickAction();  // Rclk 5: new mail

  // Over the picture, a region shows its function's label.
  LauncherRegions shipped;
  LoadLauncherRegions(context->config, context->launcherDirs, shipped);
  w.showNormal();
  QApplication::processEvents();
  for (const auto& [function, label] :
       {std::pair{9, "メモ"}, std::pair{3, "掲示板"}, std::pair{6, "電話メモ"}}) {
    const Rect& r = shipped.functions[size_t(function)].rect;
    const QPoint at((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    QMouseEvent move(QEvent::MouseMove, at, w.view()->viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(w.view()->viewport(), &move);
    EXPECT_EQ(w.view()->HoverLabel(), QString::fromUtf8(label)) << function;
  }
  EXPECT_EQ(ran, (std::vector<int>{ui::kCmdMemo, ui::kCmdMemo, ui::kCmdMemo, 0, int(ui::kCmdMail)}));
  w.EndSession();
}

TEST_F(MainWindowTest, CalendarCommandOpensOneCalendar) {
  WriteLocal("");
  WritePerUser("");
  ui::MainWindow w;
  ASSERT_TRUE(w.Start());
  w.RunCommand(ui::kCmdCalendar, false);
  QPointer<QWidget> calendar = context->Window(ui::Feature::kCale);
  ASSERT_TRUE(calendar);
  w.RunCommand(ui::kCmdCalendar, false);  // raises the open one
  EXPECT_EQ(context->Window(ui::Feature::kCale), calendar);
  // 行先 on today opens the status entry of the current user for that day.
  QString caption;
  WhenDialog([&](QDialog* d) { caption = d->windowTitle(); });
  ui::Control<QPushButton>(calendar, 1228)->click();
  EXPECT_TRUE(caption.contains("年")) << caption.toStdString();
  calendar->close();
  w.EndSession();
}

// The program's own メール, 電話メモ and メッセージ select the preset
// recipient that the board, a mail view or the post on display left.
TEST_F(MainWindowTest, SendCommandsSelectThePresetRecipient) {
  WriteLocal("");
  WritePerUser("");
  ui::MainWindow w;
  ASSERT_TRUE(w.Start());
  context->presetRecipient = "001";
  const std::pair<int, int> commands[] = {{ui::kCmdMail, ui::kMailRecipients},
                                          {ui::kCmdPhoneMemo, ui::kTelRecipientList},
                                          {ui::kCmdMessage, ui::kMsgRecipientList}};
  for (auto [command, recipients] : commands) {
    QStringList chosen;
    WhenDialog([&, recipients = recipients](QDialog* d) {
      for (auto* item : ui::Control<QListWidget>(d, recipients)->selectedItems()) chosen << item->text();
    });
    w.RunCommand(command, false);
    EXPECT_EQ(chosen, QStringList{"山田太郎"}) << command;
  }
  w.EndSession();
}

}  // namespace
}  // namespace yoriai::test
