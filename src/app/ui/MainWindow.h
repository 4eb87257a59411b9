#pragma once
// The main window: the launcher picture, the menu bar with every command,
// the start-up sequence, the polling timer and the end of the program.
// Where the desktop has a tray, a tray icon stands in for the minimized
// window's icon: its menu carries the commands, its right click runs the
// right-click action (Rclk).
#include <QMainWindow>
#include <QPointer>
#include <QSystemTrayIcon>
#include <functional>
#include <map>

#include "launcher/LauncherFunctions.h"
#include "launcher/LauncherRegions.h"

class QMenu;
class QTimer;

namespace yoriai::ui {

class LauncherView;
class Poller;

// The command ids, named in the launcher core.
using enum yoriai::Command;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  MainWindow();
  ~MainWindow() override;

  // Runs the start-up sequence; false when it was cancelled or failed
  // (the program then ends without showing the window). `setup` runs the
  // first-run set-up also on a machine that has been set up.
  bool Start(bool setup = false);

  // Carries out a command. `minimizeFirst` (the menu bar and the picture's
  // regions) minimizes the window first when the user asked for that
  // (Minimize); commands from the tray menu leave it as it is.
  void RunCommand(int id, bool minimizeFirst);
  bool CommandAvailable(int id) const;
  // Features register what their commands open as they are built.
  void SetCommandHandler(int id, std::function<void()> handler);

  void RunRightClickAction();
  // Shows the window at its normal size in front of the others.
  void RestoreWindow();
  // A region acts once a window carries out its command: programs always,
  // functions when their command has a handler.
  bool RegionAvailable(int number) const;
  void ActivateRegion(int number);

  // The end of the desktop session: ends as closing does, without asking.
  // During the start every dialog of the start closes, also those still
  // to come, and the start gives up.
  void EndSession();

  LauncherView* view() const { return view_; }

  // The tray icon's clicks: one click shows the commands, unless a second
  // makes it a double click, which restores the window; a right click
  // shows the commands (the desktop's tray shows them itself, exported to
  // it); a middle click runs the right-click action. Built also where no
  // tray exists, for tests.
  // What the tray starts (its menu's commands, the right-click action)
  // runs once the tray's call has returned, never inside it: the desktop
  // waits for that call, and the tray may go away while a dialog is open.
  // One at a time: a request while one runs brings its dialog forward.
  void OnTrayActivated(QSystemTrayIcon::ActivationReason reason);
  QMenu* trayMenu() const { return trayMenu_; }
  // The program, the caption's title and mark, and the user.
  QString TrayToolTip() const;

 signals:
  // The program ends with this exit code (closed, the session ended, or
  // the picture could not be shown).
  void ended(int code);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The command pop-ups (and the two system-menu-only items) on the menu
  // bar or the tray menu; commands from the menu bar minimize first.
  void AddCommandMenus(QWidget* bar, bool fromMenuBar);
  void BuildTray();
  void UpdateCaption();
  void UpdateTrayToolTip();
  void RunFromTray(std::function<void()> work);
  bool RightClickActionAvailable() const;
  void ApplyWindowPos();
  // Sizes the window so the launcher shows the whole picture.
  void FitToPicture();
  void Finish();
  void RunStatusEntry();
  void MinimizeIfAsked();
  void OnNewMail();
  // Whether what arrives is told on the desktop: the window is minimized
  // or hidden, or the user works in another program.
  bool UserAway() const;

  LauncherRegions regions_;
  LauncherView* view_ = nullptr;
  Poller* poller_ = nullptr;
  std::map<int, std::function<void()>> handlers_;
  std::multimap<int, QAction*> actions_;  // menu bar and tray
  QPointer<QSystemTrayIcon> tray_;
  QMenu* trayMenu_ = nullptr;
  QTimer* trayClick_ = nullptr;  // a click that a second may make a double click
  bool started_ = false;
  bool finished_ = false;
  bool endRequested_ = false;     // the session ended during the start
  bool trayWorkPending_ = false;  // a command from the tray is queued or running
};

}  // namespace yoriai::ui
