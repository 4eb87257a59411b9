// The floor of the start-up measurement (tools/start-time.py): a bare main
// window of the same size, shown, and then the file the measurement waits
// for (YORIAI_START_MARKER), as the program makes it once its main window
// is shown. With --menus the window has the program's menu bar texts, so
// the fonts they need are loaded as the program loads them. Ends on
// SIGTERM like the program.
#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QMenuBar>
#include <csignal>
#include <cstdlib>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::signal(SIGTERM, [](int) { std::_Exit(0); });
  QMainWindow window;
  window.resize(641, 425);
  if (QApplication::arguments().contains("--menus")) {
    window.setWindowTitle("Yoriai ");
    for (const char* title : {"ｵﾌﾟｼｮﾝ(&O)", "送信(&S)", "受信(&R)", "お話し(&T)", "掲示板(&B)", "ﾍﾙﾌﾟ(&H)",
                              "メモ(&N)...", "カレンダー(&B)..."})
      window.menuBar()->addMenu(QString::fromUtf8(title));
  }
  window.show();
  QFile marker(qEnvironmentVariable("YORIAI_START_MARKER"));
  if (!marker.open(QIODevice::WriteOnly)) return 1;
  marker.close();
  return app.exec();
}
