// yoriai: the office groupware program (the command line: app/CommandLine.h).
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QTranslator>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "app/CommandLine.h"
#include "app/DemoOffice.h"
#include "app/SingleCopy.h"
#include "app/ui/MainWindow.h"
#include "app/ui/ProgramIcon.h"
#include "app/ui/RunningCopy.h"
#include "settings/LocalSettings.h"
#include "settings/SettingsKeys.h"
#include "ui/AppContext.h"
#include "ui/MessageBox.h"

using namespace yoriai;

namespace {

// What went wrong beyond repair ends the program with a message, never an abort.
void ShowFatal(const char* what) {
  ui::ShowMessage(nullptr,
                  QString::fromUtf8("処理を続けられないため終了します。\n") + QString::fromUtf8(what));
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

// Qt's own texts (Yes/No, file dialogs, edit menus) in Japanese, as the
// program's own are, whatever the desktop's language.
void LoadQtTranslations(QTranslator& translator) {
  if (translator.load("qtbase_ja", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&translator);
  }
}

// One lock file per user and settings file.
QString CopyLockPath(const ui::AppContext& app) {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (dir.isEmpty()) dir = QDir::tempPath();
  return dir + "/yoriai-" + QString::fromStdString(app.state.settingsFileName) + ".lock";
}

// False when this copy must end because another runs and ExecCheck asks
// for one copy only; the running copy is then asked to come to the front
// (where it has started far enough to answer). A lock file that cannot be
// made, when the check was asked for, is told; the program then runs.
bool MayRunBesideOthers(CopyPresence& presence, ui::AppContext& app) {
  const QString path = CopyLockPath(app);
  int err = 0;
  const CopyPresence::Result result = presence.Join(QFile::encodeName(path).toStdString(), err);
  if (result == CopyPresence::Result::kAlone || ReadSetting(app.LocalProfile(), setting::kExecCheck) == 0)
    return true;
  if (result == CopyPresence::Result::kOthersRunning) {
    ui::RaiseRunningCopy(QString::fromStdString(app.state.settingsFileName));
    return false;
  }
  ui::ShowMessage(nullptr, QString("二重起動を確認するファイルを作れません。\n%1\n%2")
                               .arg(path, QString::fromLocal8Bit(std::strerror(err))));
  return true;
}

// The start is done: the main window is shown. The file named by
// YORIAI_START_MARKER is made now, for a measurement of the start
// (tools/start-time.py) to wait for.
void MarkStarted() {
  const QString path = qEnvironmentVariable("YORIAI_START_MARKER");
  if (path.isEmpty()) return;
  QFile marker(path);
  (void)marker.open(QIODevice::WriteOnly);
}

// The program from its start to its end; `command` is the parsed command line.
int Run(QApplication& application, const CommandLine& command) {
  QTranslator qtTexts;
  LoadQtTranslations(qtTexts);
  // Dates and numbers that Qt's own widgets write, in Japanese as the
  // rest of the program (the file dialogs, which follow the system's
  // locale instead, see ui/FileDialogs).
  QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
  QApplication::setWindowIcon(ui::ProgramIcon());
  // The desktop matches the windows with the installed desktop entry by it.
  QGuiApplication::setDesktopFileName(QStringLiteral(YORIAI_APP_ID));
  QApplication::setQuitOnLastWindowClosed(false);
  ui::AppContext app;
  ui::SetApp(&app);

  if (command.action == CommandLine::Action::kDemo) {
    SharedDir office(DefaultEnv(), app.prompt, DemoOfficeDirectory());
    if (!PrepareDemo(office, app.config, command.demoUser).ok()) {
      ui::ShowMessage(nullptr, "デモのオフィスを用意できません: " + QString::fromStdString(office.root()));
      return 1;
    }
    app.state.settingsFileName = kDemoSettingsName;
  } else {
    app.state.settingsFileName = command.settingsName;
  }

  CopyPresence presence(DefaultEnv());
  if (!MayRunBesideOthers(presence, app)) return 0;

  ui::MainWindow window;
  QObject::connect(&window, &ui::MainWindow::ended, &application, &QCoreApplication::exit,
                   Qt::QueuedConnection);
  // Watched from before the start, so a session that ends while the
  // program is still starting never leaves the login marker behind.
  WatchTermination(window);
  if (!window.Start(command.setup)) return 0;
  window.show();
  MarkStarted();
  // From here a second start brings this window to the front; asked once
  // the window is shown, as the tray is (a bus may have to be launched).
  QTimer::singleShot(0, &window, [&window, &app] {
    ui::OfferRunningCopy(QString::fromStdString(app.state.settingsFileName), &window,
                         [&window] { window.RestoreWindow(); });
  });
  return application.exec();
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before any window system is needed, so they work anywhere.
  const CommandLine command = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (command.action) {
    case CommandLine::Action::kHelp:
      std::fputs(UsageText(), stdout);
      return 0;
    case CommandLine::Action::kVersion:
      std::printf("yoriai %s\n", kProgramVersion);
      return 0;
    case CommandLine::Action::kError:
      std::fprintf(stderr, "yoriai: %s\n%s", command.error.c_str(), UsageText());
      return 2;
    default:
      break;
  }

  Application application(argc, argv);
  try {
    return Run(application, command);
  } catch (const std::exception& e) {
    ShowFatal(e.what());
  } catch (...) {
    ShowFatal("");
  }
  return 1;
}
