#include "ui/FileDialogs.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QTreeView>

namespace yoriai::ui {
namespace {
FileDialogHook& Hook() {
  static FileDialogHook hook;
  return hook;
}

// The toolkit's dialog writes the modification dates in the form of the
// system's locale ("21 Dec 2026" under C.UTF-8), and a folder's type in
// English whatever the translation; the program is Japanese whatever the
// locale says, so its dialogs write them as Japanese does (and a size
// under a kilobyte, which the toolkit writes in "bytes").
class JapaneseDates : public QSortFilterProxyModel {
 public:
  using QSortFilterProxyModel::QSortFilterProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files) return QSortFilterProxyModel::data(index, role);
    if (index.column() == kModifiedColumn) {
      return QLocale(QLocale::Japanese, QLocale::Japan)
          .toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
    }
    const QModelIndex file = mapToSource(index);
    if (index.column() == kTypeColumn && files->isDir(file)) return QString("フォルダー");
    if (index.column() == kSizeColumn && !files->isDir(file) && files->size(file) < 1024)
      return QString("%1 バイト").arg(files->size(file));
    return QSortFilterProxyModel::data(index, role);
  }

 private:
  static constexpr int kSizeColumn = 1;  // of QFileSystemModel
  static constexpr int kTypeColumn = 2;
  static constexpr int kModifiedColumn = 3;
};

// Hides the files that cannot be executed while the dialog's program
// filter is chosen; folders always show.
class ExecutableFilter final : public JapaneseDates {
 public:
  explicit ExecutableFilter(QFileDialog* dialog) : JapaneseDates(dialog), dialog_(dialog) {}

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
// "*.*", every file where the filters were written, matches only names
// with a dot here: it becomes "*", so a file without an extension shows.
QString EveryFileFilter(QString filter) {
  static const QRegularExpression kAnyDotted(R"((?<=[( ])\*\.\*(?=[) ]))");
  return filter.replace(kAnyDotted, "*");
}

// The dialog's columns of size, type and date as wide as what they show
// (the toolkit's own widths cut "12.3 KiB"), the names taking the rest;
// listed through `columns`.
void ShowColumns(QFileDialog& dialog, JapaneseDates* columns) {
  dialog.setProxyModel(columns);
  if (auto* view = dialog.findChild<QTreeView*>("treeView")) {
    view->header()->setStretchLastSection(false);
    view->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column : {1, 2, 3}) view->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
}

}  // namespace

void SetFileDialogHook(FileDialogHook hook) { Hook() = std::move(hook); }

namespace {
// The chosen file, or empty when the dialog was cancelled.
QString Chosen(QFileDialog& dialog) {
  return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}
}  // namespace

QString GetOpenFile(QWidget* owner, const QString& caption, const QString& givenFilter,
                    const QString& directory) {
  const QString filter = EveryFileFilter(givenFilter);
  if (Hook()) return Hook()({false, caption, directory, filter});
  QFileDialog dialog(owner, caption, directory, filter);
  dialog.setFileMode(QFileDialog::ExistingFile);
  ShowColumns(dialog, new JapaneseDates(&dialog));
  return Chosen(dialog);
}

QString GetSaveFile(QWidget* owner, const QString& caption, const QString& givenFilter,
                    const QString& directory, bool confirmOverwrite) {
  const QString filter = EveryFileFilter(givenFilter);
  if (Hook()) return Hook()({true, caption, directory, filter});
  QFileDialog dialog(owner, caption, directory, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
  ShowColumns(dialog, new JapaneseDates(&dialog));
  return Chosen(dialog);
}

QString GetSaveFileOfType(QWidget* owner, const QString& caption, const QStringList& filters, int& chosen,
                          const QString& directory, bool confirmOverwrite) {
  if (Hook()) return Hook()({true, caption, directory, filters.join(";;"), &chosen});
  QFileDialog dialog(owner, caption, directory);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmOverwrite);
  dialog.setNameFilters(filters);
  dialog.selectNameFilter(filters.value(chosen));
  ShowColumns(dialog, new JapaneseDates(&dialog));
  const QString path = Chosen(dialog);
  if (!path.isEmpty()) chosen = std::max(0, int(filters.indexOf(dialog.selectedNameFilter())));
  return path;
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
  ShowColumns(dialog, filter);
  QObject::connect(&dialog, &QFileDialog::filterSelected, filter, &QSortFilterProxyModel::invalidate);
  return Chosen(dialog);
}

}  // namespace yoriai::ui
