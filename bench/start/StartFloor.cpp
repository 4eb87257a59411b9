// The floor of the start-up measurement (tools/start-time.py): a bare main
// window of the same size, shown, and then the file the measurement waits
// for, where the program writes its login marker just before its window
// is shown. Ends on SIGTERM like the program.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <csignal>
#include <cstdlib>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::signal(SIGTERM, [](int) { std::_Exit(0); });
  QMainWindow window;
  window.resize(641, 425);
  window.show();
  const QString mailbox = qEnvironmentVariable("YORIAI_DEMO_DIR") + "/001";
  QDir().mkpath(mailbox);
  QFile marker(mailbox + "/login.yra");
  if (!marker.open(QIODevice::WriteOnly)) return 1;
  marker.close();
  const int result = app.exec();
  QFile::remove(marker.fileName());
  return result;
}
