// yoriai: the office groupware program.
//
//   yoriai [SETTINGS]        the bare name of the settings file (default yra.ini)
//   yoriai --demo [--as N]   a demo office in a local folder, as user N (default 1)
#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "app/DemoOffice.h"
#include "ui/AppContext.h"
#include "app/ui/MainWindow.h"
#include "ui/MessageBox.h"
#include "settings/LocalSettings.h"
#include "settings/SettingsKeys.h"

using namespace yoriai;

namespace {

// What went wrong beyond repair ends the program with a message, never an abort.
void ShowFatal(const char* what) {
  ui::ShowMessage(nullptr, QString::fromUtf8("処理を続けられないため終了します。\n") + QString::fromUtf8(what));
}

// An exception that escapes an event handler reaches notify, not abort.
class Application final : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      ShowFatal(e.what());
    } catch (...) {
      ShowFatal("");
    }
    QCoreApplication::exit(1);
    return false;
  }
};

int g_signalPipe[2] = {-1, -1};

void OnTerminate(int) {
  const char byte = 1;
  [[maybe_unused]] ssize_t n = ::write(g_signalPipe[1], &byte, 1);
}

// The end of the desktop session (SIGTERM, SIGHUP) ends the program as a
// shutdown does: without asking, cleaning up like a normal close.
void WatchTermination(ui::MainWindow& window) {
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] { window.EndSession(); });
  struct sigaction sa {};
  sa.sa_handler = OnTerminate;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &sa, nullptr);
  sigaction(SIGHUP, &sa, nullptr);
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, &window, [&window] { window.EndSession(); });
}

// One lock per user and settings file, held while the program runs.
QString InstanceLockPath(const ui::AppContext& app) {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  return dir + "/yoriai-" + QString::fromStdString(app.state.settingsFileName) + ".lock";
}

int Run(QApplication& application) {
  QApplication::setWindowIcon(QIcon(":/icons/yoriai.png"));
  QApplication::setQuitOnLastWindowClosed(false);
  ui::AppContext app;
  ui::SetApp(&app);

  QStringList args = application.arguments().mid(1);
  if (args.value(0) == "--demo") {
    int user = 1;
    if (args.value(1) == "--as") user = args.value(2).toInt();
    SharedDir office(DefaultEnv(), app.prompt, DemoOfficeDirectory());
    if (user < 1 || user > 999 || !PrepareDemo(office, app.config, user).ok()) {
      ui::ShowMessage(nullptr, "デモのオフィスを用意できません: " + QString::fromStdString(office.root()));
      return 1;
    }
    app.state.settingsFileName = kDemoSettingsName;
  } else {
    auto name = SettingsFileNameFromCommandLine(args.join(' ').toStdString());
    if (!name) {
      ui::ShowMessage(nullptr, "設定ファイルの名前にはパスを含められません: " + args.join(' '));
      return 1;
    }
    app.state.settingsFileName = *name;
  }

  // A second copy with ExecCheck set ends at once, silently. The default
  // stale time would make a live owner look stale after 30 seconds.
  QLockFile lock(InstanceLockPath(app));
  lock.setStaleLockTime(0);
  if (!lock.tryLock(0) && ReadSetting(app.LocalProfile(), setting::kExecCheck) != 0) return 0;

  ui::MainWindow window;
  QObject::connect(&window, &ui::MainWindow::ended, &application, &QCoreApplication::exit,
                   Qt::QueuedConnection);
  // Watched from before the start, so a session that ends while the
  // program is still starting never leaves the login marker behind.
  WatchTermination(window);
  if (!window.Start()) return 0;
  window.show();
  return application.exec();
}

}  // namespace

int main(int argc, char** argv) {
  Application application(argc, argv);
  try {
    return Run(application);
  } catch (const std::exception& e) {
    ShowFatal(e.what());
  } catch (...) {
    ShowFatal("");
  }
  return 1;
}
