// The floor of the start-up measurement (tools/start-time.py): a bare main
// window of the same size, shown, and then the file the measurement waits
// for (YORIAI_START_MARKER), as the program makes it once its main window
// is shown. Ends on SIGTERM like the program.
#include <QApplication>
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
  QFile marker(qEnvironmentVariable("YORIAI_START_MARKER"));
  if (!marker.open(QIODevice::WriteOnly)) return 1;
  marker.close();
  return app.exec();
}
