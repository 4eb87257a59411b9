#include "ui/FileDialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>

namespace yoriai::ui {
namespace {
FileDialogHook& Hook() {
  static FileDialogHook hook;
  return hook;
}

// Hides the files that cannot be executed while the dialog's program
// filter is chosen; folders always show.
class ExecutableFilter final : public QSortFilterProxyModel {
 public:
  explicit ExecutableFilter(QFileDialog* dialog) : QSortFilterProxyModel(dialog), dialog_(dialog) {}

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    if (dialog_->selectedNameFilter() != kProgramFilter) return true;
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (!files) return true;
    const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
    return info.isDir() || info.isExecutable();
  }

 private:
  QFileDialog* dialog_;
};
}  // namespace

void SetFileDialogHook(FileDialogHook hook) { Hook() = std::move(hook); }

QString GetOpenFile(QWidget* owner, const QString& caption, const QString& filter, const QString& directory) {
  if (Hook()) return Hook()({false, caption, directory, filter});
  return QFileDialog::getOpenFileName(owner, caption, directory, filter);
}

QString GetSaveFile(QWidget* owner, const QString& caption, const QString& filter, const QString& directory,
                    bool confirmOverwrite) {
  if (Hook()) return Hook()({true, caption, directory, filter});
  return QFileDialog::getSaveFileName(owner, caption, directory, filter, nullptr,
                                      confirmOverwrite ? QFileDialog::Options() : QFileDialog::DontConfirmOverwrite);
}

QString GetOpenProgram(QWidget* owner, const QString& caption, const QString& directory) {
  const QStringList filters = {kProgramFilter, kAllFilesFilter};
  if (Hook()) return Hook()({false, caption, directory, filters.join(";;")});
  // The toolkit's own dialog: the desktop's cannot be told to show programs only.
  QFileDialog dialog(owner, caption, directory);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(filters);
  auto* filter = new ExecutableFilter(&dialog);
  dialog.setProxyModel(filter);
  QObject::connect(&dialog, &QFileDialog::filterSelected, filter, &QSortFilterProxyModel::invalidate);
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

}  // namespace yoriai::ui
