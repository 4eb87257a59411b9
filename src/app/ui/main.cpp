// yoriai: the office groupware program (the main window is being wired).
#include <QApplication>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  return 0;
}
