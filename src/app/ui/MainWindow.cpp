/*
 * Runs the main window, where commands from the menu bar, the tray and the picture's regions meet
 * in one table of handlers keyed by command id. The constructor fills that table, the menus and
 * the view. Start then loads the settings and takes the user through setup, login and checks; only
 * when these pass does it build the tray and start the poller, whose signals open windows and
 * notify the desktop. started_, finished_ and endRequested_ steer the ending, so that Finish does
 * its work once, and only after a start got far enough.
 */
#include "app/ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

#include "app/ProgramFiles.h"
#include "app/ProgramSettings.h"
#include "app/ui/AboutDialog.h"
#include "app/ui/EnvironmentDialog.h"
#include "app/ui/Poller.h"
#include "app/ui/ProgramIcon.h"
#include "bbs/BbsSettings.h"
#include "bbs/ui/BbsWindow.h"
#include "board/ui/BoardWindow.h"
#include "board/ui/DestinationListDialog.h"
#include "board/ui/StatusEntryDialog.h"
#include "calendar/ui/CalendarWindow.h"
#include "chat/ui/ChatWindow.h"
#include "launcher/LaunchProgram.h"
#include "launcher/ui/LauncherMenuDialogs.h"
#include "launcher/ui/LauncherView.h"
#include "mail/MailSettings.h"
#include "mail/ui/MailDialog.h"
#include "mail/ui/ReceivedList.h"
#include "memo/ui/MemoWindow.h"
#include "message/ui/MessageDialog.h"
#include "message/ui/MessageWindow.h"
#include "phone/ui/PhoneMemoDialogs.h"
#include "settings/LocalSettings.h"
#include "settings/NetworkDrive.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"
#include "ui/AppContext.h"
#include "ui/DesktopNotification.h"
#include "ui/FeatureWindow.h"
#include "ui/MessageBox.h"
#include "ui/QtText.h"
#include "users/ui/FirstRunDialog.h"
#include "users/ui/LoginDialogs.h"

namespace yoriai::ui {
namespace {

struct MenuItem {
  int id;  // 0: separator
  const char* name;
  char letter;
  bool dots;
};

struct MenuInfo {
  const char* name;
  char letter;
  std::vector<MenuItem> items;
};

// The menu bar. The second mnemonic of each entry (a half-width katakana)
// has no counterpart in the toolkit; the Latin letter is the shortcut.
const std::vector<MenuInfo>& MenuBarTable() {
  static const std::vector<MenuInfo> menus = {
      {"ｵﾌﾟｼｮﾝ",
       'O',
       {{kCmdConnectedUsers, "接続名一覧", 'C', true},
        {kCmdEnvironment, "環境設定", 'E', true},
        {kCmdLauncherMenu, "メニュー設定", 'N', true},
        {kCmdPasswordChange, "パスワード変更", 'P', true},
        {kCmdDestinations, "行先登録", 'D', true},
        {0, nullptr, 0, false},
        {kCmdExit, "Yoriaiの終了", 'X', false}}},
      {"送信",
       'S',
       {{kCmdMail, "メール", 'M', true},
        {kCmdPhoneMemo, "電話メモ", 'T', true},
        {kCmdMessage, "メッセージ", 'S', true},
        {kCmdSent, "送信簿", 'L', true}}},
      {"受信", 'R', {{kCmdReceived, "受信簿", 'L', true}}},
      {"お話し", 'T', {{kCmdChat, "チャット", 'C', true}}},
      {"掲示板", 'B', {{kCmdBoard, "行先掲示板", 'I', true}, {kCmdBulletinBoard, "掲示板", 'O', true}}},
      {"ﾍﾙﾌﾟ", 'H', {{kCmdVersion, "バージョン情報", 'A', true}}},
  };
  return menus;
}

// The two commands that only the system menu carries, as top-level items.
constexpr MenuItem kSystemMenuOnly[] = {{kCmdMemo, "メモ", 'N', true},
                                        {kCmdCalendar, "カレンダー", 'B', true}};

constexpr char kUnreadPostNotice[] = "掲示板に未読の記事があります";

// ("メール", 'M', true) gives "メール(&M)...", where Qt takes the letter after & as the mnemonic.
QString MenuText(const char* name, char letter, bool dots) {
  return QString::fromUtf8(name) + "(&" + QChar(letter) + ")" + (dots ? "..." : "");
}

}  // namespace

MainWindow::MainWindow() {
  setWindowTitle(kCaption);
  SetCommandHandler(kCmdExit, [this] { close(); });
  SetCommandHandler(kCmdVersion, [this] { RunAboutDialog(this); });
  SetCommandHandler(kCmdEnvironment, [this] {
    RunEnvironmentDialog(this);
    // The dialog can change the title, so the caption is set anew, whatever the dialog returned.
    UpdateCaption();
  });
  SetCommandHandler(kCmdConnectedUsers, [this] { RunConnectedUsersDialog(this); });
  SetCommandHandler(kCmdPasswordChange, [this] { RunPasswordChangeDialog(this); });
  SetCommandHandler(kCmdMemo, [] { OpenMemoWindow(); });
  SetCommandHandler(kCmdCalendar, [] {
    OpenFeatureWindow(Feature::kCale, [] {
      return new CalendarWindow(
          [](QWidget* owner, QDate day) { OpenStatusEntry(owner, App().state.userNumber, day); });
    });
  });
  SetCommandHandler(kCmdChat, [this] { OpenChat(this); });
  SetCommandHandler(kCmdLauncherMenu, [this] {
    RunLauncherMenuDialog(this, regions_);
    // The dialog was given regions_ to work on, so the view has to take it in again once the
    // dialog is closed.
    view_->RefreshRegions();
  });
  SetCommandHandler(0, [this] { EnterOwnStatus(this); });  // the status entry
  SetCommandHandler(kCmdDestinations, [this] { RunDestinationListDialog(this); });
  SetCommandHandler(kCmdBoard, [] { OpenBoardWindow(); });
  SetCommandHandler(kCmdBulletinBoard, [] { OpenBulletinBoard(); });
  // The program's own commands select the preset recipient the system remembers.
  SetCommandHandler(kCmdMessage, [this] { RunMessageDialog(this, App().presetRecipient); });
  SetCommandHandler(kCmdReceived, [this] {
    UpdateCaption();  // takes the new-mail mark out
    OpenReceivedList();
  });
  SetCommandHandler(kCmdSent, [] { OpenSentList(); });
  SetCommandHandler(kCmdMail, [this] { RunMailDialog(this, App().presetRecipient); });
  SetCommandHandler(kCmdPhoneMemo, [this] { RunPhoneMemoDialog(this, App().presetRecipient); });
  // Comes after the handlers, because an action takes its enabled state from the table when it is
  // made. A handler set later enables its actions itself.
  AddCommandMenus(menuBar(), true);
  view_ = new LauncherView(regions_, this);
  setCentralWidget(view_);
  // The view's filter and ActivateRegion ask the same method, so a region offered is also one that
  // acts.
  view_->SetRegionFilter([this](int number) { return RegionAvailable(number); });
  connect(view_, &LauncherView::regionActivated, this, &MainWindow::ActivateRegion);
}

// Covers a window destroyed without being closed; after a normal end Finish returns at once. App()
// must still be usable here.
MainWindow::~MainWindow() { Finish(); }

void MainWindow::SetCommandHandler(int id, std::function<void()> handler) {
  handlers_[id] = std::move(handler);
  // One id can have an action in the menu bar and another in the tray menu, hence a range and not
  // a single entry.
  for (auto [it, end] = actions_.equal_range(id); it != end; ++it) it->second->setEnabled(true);
}

bool MainWindow::CommandAvailable(int id) const { return handlers_.count(id) != 0; }

void MainWindow::RunCommand(int id, bool minimizeFirst) {
  // Menu bar commands and picture regions ask for this; the tray and the notifications do not. It
  // comes before the handler, which may run a dialog and return only after that is closed.
  if (minimizeFirst) MinimizeIfAsked();
  if (id == kCmdReceived) UpdateCaption();  // the new-mail mark goes when the list opens
  if (auto it = handlers_.find(id); it != handlers_.end()) it->second();
}

// Fills the menu bar and the tray menu from the same tables. Only the menu bar's actions get the
// id as object name, so a name is not given to both copies of a command.
void MainWindow::AddCommandMenus(QWidget* bar, bool fromMenuBar) {
  auto add = [this, fromMenuBar](QWidget* menu, const MenuItem& item) {
    auto* action = new QAction(MenuText(item.name, item.letter, item.dots), menu);
    if (fromMenuBar) action->setObjectName(QString::number(item.id));
    action->setEnabled(CommandAvailable(item.id));
    // The id is copied into the handler. A menu bar action runs at once, while a tray action goes
    // through RunFromTray, which lets one piece of work run at a time.
    connect(action, &QAction::triggered, this, [this, id = item.id, fromMenuBar] {
      if (fromMenuBar) return RunCommand(id, true);
      RunFromTray([this, id] { RunCommand(id, false); });
    });
    menu->addAction(action);
    actions_.emplace(item.id, action);
  };
  for (const MenuInfo& info : MenuBarTable()) {
    auto* menu = new QMenu(MenuText(info.name, info.letter, false), bar);
    bar->addAction(menu->menuAction());
    for (const MenuItem& item : info.items) {
      if (item.id == 0) {
        menu->addSeparator();
      } else {
        add(menu, item);
      }
    }
  }
  for (const MenuItem& item : kSystemMenuOnly) add(bar, item);
}

void MainWindow::BuildTray() {
  trayMenu_ = new QMenu(this);
  trayMenu_->addAction("元のサイズに戻す", this, &MainWindow::RestoreWindow);
  AddCommandMenus(trayMenu_, false);
  trayClick_ = new QTimer(this);
  trayClick_->setSingleShot(true);
  // A single click waits for the length of a double click before the menu pops up, so that a
  // double click can restore the window without the menu opening first.
  trayClick_->setInterval(QApplication::doubleClickInterval());
  connect(trayClick_, &QTimer::timeout, this, [this] { trayMenu_->popup(QCursor::pos()); });
  // Asked once the window is shown: without a session bus the question
  // waits for one to be launched.
  QTimer::singleShot(0, this, [this] {
    // Without a tray tray_ stays null, which is why UpdateTrayToolTip tests it.
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    tray_ = new QSystemTrayIcon(ThemeProgramIcon(), this);
    connect(tray_, &QSystemTrayIcon::activated, this, &MainWindow::OnTrayActivated);
    // The desktop's tray shows the commands itself on a right click, as a
    // menu exported to it (or drawn by the toolkit for an older tray).
    tray_->setContextMenu(trayMenu_);
    UpdateTrayToolTip();
    tray_->show();
  });
}

void MainWindow::OnTrayActivated(QSystemTrayIcon::ActivationReason reason) {
  switch (reason) {
    case QSystemTrayIcon::Trigger:
      trayClick_->start();
      break;
    case QSystemTrayIcon::DoubleClick:
      // Stops the timer that the first click of the pair may have started, or the menu would still
      // pop up.
      trayClick_->stop();
      RestoreWindow();
      break;
    case QSystemTrayIcon::Context:
      // An icon with a context menu gets it shown by the tray, so popping it up here too would
      // show it twice.
      if (!tray_ || !tray_->contextMenu()) trayMenu_->popup(QCursor::pos());
      break;
    case QSystemTrayIcon::MiddleClick:
      // Asked first, so that a click without an action does not take up the one place for pending
      // work.
      if (RightClickActionAvailable()) RunFromTray([this] { RunRightClickAction(); });
      break;
    default:
      break;
  }
}

void MainWindow::RunFromTray(std::function<void()> work) {
  if (trayWorkPending_) {
    // One at a time: the open dialog comes to the front instead.
    if (QWidget* modal = QApplication::activeModalWidget()) {
      modal->raise();
      modal->activateWindow();
    }
    return;
  }
  trayWorkPending_ = true;
  // Runs from the event loop, after the tray's signal has been handled. The flag stays set until
  // work() returns, which includes the time a modal dialog spends in its own loop, so further tray
  // clicks meanwhile start nothing new.
  QTimer::singleShot(0, this, [this, work = std::move(work)] {
    work();
    trayWorkPending_ = false;
  });
}

void MainWindow::RestoreWindow() {
  showNormal();
  raise();
  activateWindow();
}

bool MainWindow::RightClickActionAvailable() const {
  // Read from the settings at each call, so a changed choice counts from the next click.
  const Command command = RightClickCommand(App().state.settings.Int(setting::kRclk));
  return command != kCmdNone && CommandAvailable(command);
}

QString MainWindow::TrayToolTip() const {
  const QString user = FromSjisOneLine(App().state.userName);
  const QString caption = windowTitle().trimmed();
  return user.isEmpty() ? caption : caption + "\n" + user;
}

void MainWindow::UpdateTrayToolTip() {
  if (tray_) tray_->setToolTip(TrayToolTip());
}

void MainWindow::UpdateCaption() {
  // The tool tip is made from the window title, so the title has to be set first.
  SetMainCaption(this, false);
  UpdateTrayToolTip();
}

void MainWindow::OnNewMail() {
  // The received list comes to the front (and refills as it is activated),
  // unless the user chose the caption's mark instead.
  if (UserAway()) {
    // An empty notice only leaves out the desktop notification; the list or the mark below still
    // follows.
    const QString notice = NewestUnreadNotice();
    if (!notice.isEmpty()) {
      NotifyDesktop(tray_, NoticeKind::kMail, notice, [this] { RunCommand(kCmdReceived, false); });
    }
  }
  if (App().state.settings.Int(setting::kMailPopup) == 1) {
    OpenReceivedList(Opening::kByItself);
  } else {
    SetMainCaption(this, true);
    UpdateTrayToolTip();
  }
}

// Any one of the three is enough: minimized, hidden, or the user busy elsewhere.
bool MainWindow::UserAway() const { return isMinimized() || !isVisible() || !UserInProgram(); }

// Goes past RunCommand, so the status entry does not minimize the window, even when a region
// starts it.
void MainWindow::RunStatusEntry() {
  if (auto it = handlers_.find(kCmdStatusEntry); it != handlers_.end()) it->second();
}

void MainWindow::RunRightClickAction() {
  const Command cmd = RightClickCommand(App().state.settings.Int(setting::kRclk));
  if (cmd == kCmdStatusEntry) return RunStatusEntry();
  if (cmd != kCmdNone) RunCommand(cmd, false);
}

// Regions from kFirstProgramRegion on start programs and need no handler; those below it need one
// for their command. RegionActs has to agree in both cases.
bool MainWindow::RegionAvailable(int number) const {
  return RegionActs(number) && (number >= kFirstProgramRegion || CommandAvailable(FunctionCommand(number)));
}

void MainWindow::ActivateRegion(int number) {
  if (!RegionAvailable(number)) return;
  const Command cmd = FunctionCommand(number);
  if (cmd == kCmdStatusEntry) return RunStatusEntry();
  if (cmd != kCmdNone) return RunCommand(cmd, true);
  // What has no command is a program to launch. RunCommand is not involved then, so the minimizing
  // it would do is done here.
  MinimizeIfAsked();
  LaunchProgram(App().config, App().launcherDirs, number);
}

void MainWindow::MinimizeIfAsked() {
  if (App().state.settings.Int(setting::kMinimize) == 1) showMinimized();
}

// Gives false as soon as a step is refused or the session ends; started_ is still unset then, so
// Finish has nothing to undo. The dialogs run event loops of their own, in which EndSession can
// set endRequested_, hence the repeated tests.
bool MainWindow::Start(bool setup) {
  AppContext& app = App();
  app.prompt.SetOwner(this);
  app.startTime = app.net.env().Now();
  LoadLocalSettings(app.state, kRoomSettings, app.config, app.net);
  // Each step may have been the one open when the session ended.
  if (setup || app.state.versionText == kFirstRunVersion) {
    if (RunFirstRunDialog(this) == 0 || endRequested_) return false;
    if (!app.state.userName.empty()) RunEnvironmentDialog(this);
    if (endRequested_) return false;
  }
  // The login dialog is skipped only when automatic login is on and a user number is already
  // known.
  if (app.state.settings.Int(setting::kAutoLogin) == 0 || app.state.userNumber == 0) {
    if (RunLoginDialog(this, kRoomSettings) == 0 || endRequested_) return false;
  }
  // Follows the login, which settles whose settings are meant, and precedes the steps that go by
  // them.
  LoadUserSettings(app.state, kRoomSettings, app.net, app.prompt, app.startTime,
                   uint32_t(app.net.env().Now()));
  if (endRequested_) return false;
  if (app.state.settings.Int(setting::kLoginCheck) == 1 && (RunPasswordDialog(this) == 0 || endRequested_))
    return false;
  if (CheckNetworkDrive(app.net.env(), app.state.netDir) == 0) {
    ShowMessage(this, kDriveMessage);
    return false;
  }
  std::optional<std::string> info;
  if (ReadInfoText(app.net, info).ok() && info)  // one that cannot be read is only not shown
    ShowBox(this, {kCaption, FromSjis(*info), QMessageBox::NoIcon, QMessageBox::Ok});
  if (endRequested_) return false;
  UpdateCaption();
  LoadLauncherRegions(app.config, app.launcherDirs, regions_);
  (void)CreateLoginMarker(app.net, app.state);
  // From here on an ending has work to do: Finish acts only once this is set, and it deletes the
  // login marker made just above.
  started_ = true;
  BuildTray();
  poller_ = new Poller(this, app.state.settings.Int(setting::kBbsCheck), this);
  connect(poller_, &Poller::newMail, this, &MainWindow::OnNewMail);
  connect(poller_, &Poller::unreadBoard, this, [this] {
    // Both are noted before the board opens, since opening it can change the answers. Someone away
    // with the board already open gets no notification.
    const bool away = UserAway(), open = App().Window(Feature::kBbs);
    OpenBulletinBoard(Opening::kByItself);
    if (away && !open)
      NotifyDesktop(tray_, NoticeKind::kBoard, kUnreadPostNotice, [] { OpenBulletinBoard(); });
  });
  // A reminder is told whether or not the main window is in view.
  connect(poller_, &Poller::reminder, this, [this](const QString& notice) {
    NotifyDesktop(tray_, NoticeKind::kReminder, notice, [this] { RunCommand(kCmdCalendar, false); });
  });
  connect(poller_, &Poller::newMessage, this, [this] {
    // Noted first for the same reason: showing the messages may bring the user's view back to the
    // program.
    const bool away = UserAway();
    const QString taken = ShowNewMessages();
    if (!taken.isEmpty() && away) NotifyDesktop(tray_, NoticeKind::kMessage, taken.trimmed());
  });
  // Started only when its signals are connected, so that none is missed.
  poller_->Start();
  if (QScreen* screen = QGuiApplication::primaryScreen()) resize(screen->size() / 2);
  // A picture that cannot be shown ends the program after its message,
  // once the event loop runs.
  if (view_->LoadPicture()) {
    FitToPicture();
  } else {
    QTimer::singleShot(0, this, [this] { emit ended(3); });
  }
  return true;
}

void MainWindow::FitToPicture() {
  // A maximized window keeps its size.
  if (isMaximized()) return;
  const QSize picture = view_->PictureSize();
  // What the window adds around the view's client area (without scroll
  // bars): the menu bar and the view's frame.
  auto client = [this] {
    // Forces the pending layout through; without it the view could still report its size from
    // before the resize.
    layout()->activate();
    return view_->maximumViewportSize();
  };
  // If a window of 800 x 600 leaves a client area of 790 x 560, the rest is 10 x 40, and a picture
  // of 400 x 300 asks for a window of 410 x 340.
  const QSize chrome = size() - client();
  FitWindowToPicture(picture.width() + chrome.width(), picture.height() + chrome.height(), picture.height(),
                     menuBar()->sizeHint().height(), [this, client](int w, int h) {
                       resize(w, h);
                       return client().height();
                     });
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Once the program has finished, as after EndSession, a close is accepted without asking again.
  if (finished_ || AskOkCancel(this, "終了しますか？")) {
    Finish();
    event->accept();
    emit ended(0);
  } else {
    event->ignore();
  }
}

void MainWindow::EndSession() {
  if (!started_) {
    // Still starting: every open dialog is cancelled, the outer ones too,
    // and any that a step opens from now on as soon as it shows; Start
    // gives up at its next step.
    if (!endRequested_) qApp->installEventFilter(this);
    endRequested_ = true;
    // Rejecting a dialog ends its exec(), so control falls back step by step to Start, which then
    // sees endRequested_.
    for (QWidget* window : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<QDialog*>(window); dialog && dialog->isVisible()) dialog->reject();
    }
    return;
  }
  // A session that ends after the start is not held up by the question closeEvent asks.
  Finish();
  emit ended(0);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Show && endRequested_) {
    if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow()) {
      // Queued, so that the rejection arrives once the dialog's own loop runs and not in the
      // middle of its being shown.
      QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::Finish() {
  if (finished_ || !started_) return;
  // Set before the work, so that a call coming back here while windows close does nothing.
  finished_ = true;
  if (poller_) {
    poller_->Stop();
    // The poller stays alive until control is back in the event loop, in case one of its signals
    // is still being handled.
    poller_->deleteLater();
  }
  poller_ = nullptr;
  AppContext& app = App();
  if (QWidget* chat = app.Window(Feature::kChat)) chat->close();
  (void)DeleteLoginMarker(app.net, app.state);
  (void)SaveSettingsAtEnd(app.net, app.state);  // the program is ending: no one to tell
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) ApplyWindowPos();
}

void MainWindow::ApplyWindowPos() {
  // Kept above other windows only while minimized, when the user asked.
  const bool onTop = App().state.settings.Int(setting::kWindowPos) == 1 && isMinimized();
  // Changing the flag hides the window and makes it show anew, so it is done only for a real
  // change. This also ends the round that showMinimized below starts through changeEvent.
  if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == onTop) return;
  // Read before the flag changes, so that the window can be shown again in the state it had.
  const bool minimized = isMinimized();
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  if (minimized) {
    showMinimized();
  } else if (started_) {
    // Before the start has succeeded the window is left hidden.
    show();
  }
}

}  // namespace yoriai::ui
