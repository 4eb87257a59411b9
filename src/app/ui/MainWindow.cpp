#include "app/ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>

#include "launcher/LaunchProgram.h"
#include "app/ProgramFiles.h"
#include "app/ui/AboutDialog.h"
#include "ui/AppContext.h"
#include "launcher/ui/LauncherView.h"
#include "memo/ui/MemoWindow.h"
#include "app/ui/Poller.h"
#include "ui/MessageBox.h"
#include "ui/QtText.h"
#include "settings/LocalSettings.h"
#include "settings/NetworkDrive.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"
#include "settings/ui/EnvironmentDialog.h"
#include "launcher/ui/LauncherMenuDialogs.h"
#include "users/ui/FirstRunDialog.h"
#include "users/ui/LoginDialogs.h"

namespace yoriai::ui {
namespace {

struct FunctionInfo {
  const char* label;
  int command;
};

// The launcher's built-in functions 0..11; function 0 is the status entry.
constexpr FunctionInfo kFunctions[] = {
    {"行先入力", 0},
    {"受信簿", kCmdReceived},
    {"送信簿", kCmdSent},
    {"掲示板", kCmdBulletinBoard},
    {"チャット", kCmdChat},
    {"メール", kCmdMail},
    {"電話メモ", kCmdPhoneMemo},
    {"メッセージ", kCmdMessage},
    {"行先掲示板", kCmdBoard},
    {"メモ", kCmdMemo},
    {"接続名一覧", kCmdConnectedUsers},
    {"カレンダー", kCmdCalendar},
};

// Right-click actions 1..7 (0 is the status entry).
constexpr int kRightClickCommands[] = {0,        kCmdReceived, kCmdSent,      kCmdBulletinBoard,
                                       kCmdChat, kCmdMail,     kCmdPhoneMemo, kCmdMessage};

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
      {"ｵﾌﾟｼｮﾝ", 'O',
       {{kCmdConnectedUsers, "接続名一覧", 'C', true},
        {kCmdEnvironment, "環境設定", 'E', true},
        {kCmdLauncherMenu, "メニュー設定", 'N', true},
        {kCmdPasswordChange, "パスワード変更", 'P', true},
        {kCmdDestinations, "行先登録", 'D', true},
        {0, nullptr, 0, false},
        {kCmdExit, "Yoriaiの終了", 'X', false}}},
      {"送信", 'S',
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
constexpr MenuItem kSystemMenuOnly[] = {{kCmdMemo, "メモ", 'N', true}, {kCmdCalendar, "カレンダー", 'B', true}};

QString MenuText(const char* name, char letter, bool dots) {
  return QString::fromUtf8(name) + "(&" + QChar(letter) + ")" + (dots ? "..." : "");
}

}  // namespace

int FunctionCommand(int function) {
  return function >= 1 && function <= 11 ? kFunctions[function].command : 0;
}

int RightClickCommand(int action) { return action >= 1 && action <= 7 ? kRightClickCommands[action] : 0; }

const char* FunctionLabel(int function) {
  return function >= 0 && function <= 11 ? kFunctions[function].label : "";
}

MainWindow::MainWindow() {
  setWindowTitle(kCaption);
  SetCommandHandler(kCmdExit, [this] { close(); });
  SetCommandHandler(kCmdVersion, [this] { RunAboutDialog(this); });
  SetCommandHandler(kCmdEnvironment, [this] {
    RunEnvironmentDialog(this);
    UpdateCaption();
  });
  SetCommandHandler(kCmdConnectedUsers, [this] { RunConnectedUsersDialog(this); });
  SetCommandHandler(kCmdPasswordChange, [this] { RunPasswordChangeDialog(this); });
  SetCommandHandler(kCmdMemo, [] { OpenMemoWindow(); });
  SetCommandHandler(kCmdLauncherMenu, [this] {
    RunLauncherMenuDialog(this, regions_);
    view_->viewport()->update();
  });
  AddCommandMenus(menuBar(), true);
  view_ = new LauncherView(regions_, this);
  setCentralWidget(view_);
  connect(view_, &LauncherView::regionActivated, this, &MainWindow::ActivateRegion);

}

MainWindow::~MainWindow() { Finish(); }

void MainWindow::SetCommandHandler(int id, std::function<void()> handler) {
  handlers_[id] = std::move(handler);
  for (auto [it, end] = actions_.equal_range(id); it != end; ++it) it->second->setEnabled(true);
}

bool MainWindow::CommandAvailable(int id) const { return handlers_.count(id) != 0; }

void MainWindow::RunCommand(int id, bool fromMenuBar) {
  if (fromMenuBar && App().state.settings.minimize == 1) showMinimized();
  if (id == kCmdReceived) UpdateCaption();  // the new-mail mark goes when the list opens
  if (auto it = handlers_.find(id); it != handlers_.end()) it->second();
}

void MainWindow::AddCommandMenus(QWidget* bar, bool fromMenuBar) {
  auto add = [this, fromMenuBar](QWidget* menu, const MenuItem& item) {
    auto* action = new QAction(MenuText(item.name, item.letter, item.dots), menu);
    if (fromMenuBar) action->setObjectName(QString::number(item.id));
    action->setEnabled(CommandAvailable(item.id));
    connect(action, &QAction::triggered, this, [this, id = item.id, fromMenuBar] { RunCommand(id, fromMenuBar); });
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
  if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
  tray_ = new QSystemTrayIcon(windowIcon(), this);
  trayMenu_ = new QMenu(this);
  trayMenu_->addAction("元のサイズに戻す", this, [this] { showNormal(); activateWindow(); });
  AddCommandMenus(trayMenu_, false);
  // Left click shows the commands, a double click restores the window, a
  // right click runs the right-click action (or shows the commands when
  // that action does nothing).
  connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
    const int rclk = App().state.settings.rclk;
    if (reason == QSystemTrayIcon::DoubleClick) {
      showNormal();
      activateWindow();
    } else if (reason == QSystemTrayIcon::Context && rclk >= 0 && rclk <= 7) {
      RunRightClickAction();
    } else {
      trayMenu_->popup(QCursor::pos());
    }
  });
  tray_->setToolTip(windowTitle());
  tray_->show();
}

void MainWindow::UpdateCaption() {
  SetMainCaption(this, false);
  if (tray_) tray_->setToolTip(windowTitle());
}

void MainWindow::OnNewMail() {
  // The received list raises itself once it exists; until then, and when
  // the user chose so, the caption tells.
  if (App().state.settings.mailPopup == 1 && CommandAvailable(kCmdReceived)) {
    RunCommand(kCmdReceived, false);
  } else {
    SetMainCaption(this, true);
    if (tray_) tray_->setToolTip(windowTitle());
  }
}

void MainWindow::RunStatusEntry() {
  if (auto it = handlers_.find(0); it != handlers_.end()) it->second();
}

void MainWindow::RunRightClickAction() {
  const int action = App().state.settings.rclk;
  if (action == 0) return RunStatusEntry();
  if (int cmd = RightClickCommand(action)) RunCommand(cmd, false);
}

void MainWindow::ActivateRegion(int number) {
  if (number == 0) return RunStatusEntry();
  if (int cmd = FunctionCommand(number)) return RunCommand(cmd, false);
  if (number >= kFirstProgramRegion && number < kFirstProgramRegion + kRegionSlots) {
    if (App().state.settings.minimize == 1) showMinimized();
    LaunchProgram(App().config, App().launcherDirs, number);
  }
}

bool MainWindow::Start() {
  AppContext& app = App();
  app.prompt.SetOwner(this);
  app.startTime = app.net.env().Now();
  LoadLocalSettings(app.state, app.config, app.net);
  if (app.state.versionText == kFirstRunVersion) {
    if (RunFirstRunDialog(this) == 0) return false;
    if (!app.state.userName.empty()) RunEnvironmentDialog(this);
    if (endRequested_) return false;
  }
  if (app.state.settings.autoLogin == 0 || app.state.userNumber == 0) {
    if (RunLoginDialog(this) == 0) return false;
  }
  LoadUserSettings(app.state, app.net, app.prompt, app.startTime, uint32_t(app.net.env().Now()));
  if (app.state.settings.loginCheck == 1 && RunPasswordDialog(this) == 0) return false;
  if (CheckNetworkDrive(app.net.env(), app.state.netDir) == 0) {
    ShowMessage(this, kDriveMessage);
    return false;
  }
  std::string info;
  if (ReadInfoText(app.net, info)) ShowBox(this, {kCaption, FromSjis(info), QMessageBox::NoIcon, QMessageBox::Ok});
  UpdateCaption();
  LoadLauncherRegions(app.config, app.launcherDirs, regions_);
  (void)CreateLoginMarker(app.net, app.state);
  started_ = true;
  if (endRequested_) {  // the session ended while a dialog of the start was open
    Finish();
    return false;
  }
  BuildTray();
  poller_ = new Poller(this, app.state.settings.bbsCheck, this);
  connect(poller_, &Poller::newMail, this, &MainWindow::OnNewMail);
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
  if (isMaximized()) return;
  const QSize picture = view_->PictureSize();
  // What the window adds around the view's client area (without scroll
  // bars): the menu bar and the view's frame.
  auto client = [this] {
    layout()->activate();
    return view_->maximumViewportSize();
  };
  const QSize chrome = size() - client();
  FitWindowToPicture(picture.width() + chrome.width() - 1, picture.height() + chrome.height() - 1,
                     picture.height(), menuBar()->sizeHint().height(), [this, client](int w, int h) {
                       resize(w, h);
                       return client().height();
                     });
}

void MainWindow::closeEvent(QCloseEvent* event) {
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
    // Still starting: the open dialog is cancelled, and Start gives up.
    endRequested_ = true;
    if (QWidget* dialog = QApplication::activeModalWidget()) dialog->close();
    return;
  }
  Finish();
  emit ended(0);
}

void MainWindow::Finish() {
  if (finished_ || !started_) return;
  finished_ = true;
  if (poller_) poller_->deleteLater();
  poller_ = nullptr;
  AppContext& app = App();
  if (QWidget* chat = app.Window(Feature::kChat)) chat->close();
  (void)DeleteLoginMarker(app.net, app.state);
  SaveSettingsAtEnd(app.net, app.state);
}

void MainWindow::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) ApplyWindowPos();
}

void MainWindow::ApplyWindowPos() {
  // Kept above other windows only while minimized, when the user asked.
  const bool onTop = App().state.settings.windowPos == 1 && isMinimized();
  if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == onTop) return;
  const bool minimized = isMinimized();
  setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
  if (minimized) {
    showMinimized();
  } else if (started_) {
    show();
  }
}

}  // namespace yoriai::ui
