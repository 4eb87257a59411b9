#include "ui/FileDialogs.h"

#include <QFileDialog>

namespace yoriai::ui {
namespace {
FileDialogHook& Hook() {
  static FileDialogHook hook;
  return hook;
}
}  // namespace

void SetFileDialogHook(FileDialogHook hook) { Hook() = std::move(hook); }

QString GetOpenFile(QWidget* owner, const QString& caption, const QString& filter, const QString& directory) {
  if (Hook()) return Hook()({false, caption, directory, filter});
  return QFileDialog::getOpenFileName(owner, caption, directory, filter);
}

QString GetSaveFile(QWidget* owner, const QString& caption, const QString& filter, const QString& directory) {
  if (Hook()) return Hook()({true, caption, directory, filter});
  return QFileDialog::getSaveFileName(owner, caption, directory, filter);
}

}  // namespace yoriai::ui
