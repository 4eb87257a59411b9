#pragma once
// The file open and save dialogs, with preset answers for tests.
#include <QString>
#include <QWidget>
#include <functional>

namespace yoriai::ui {

struct FileDialogRequest {
  bool save = false;
  QString caption;
  QString directory;
  QString filter;
  // GetSaveFileOfType: the filter chosen, which the hook may change.
  int* chosenFilter = nullptr;
};
// When set (tests), no dialog is shown: the hook returns the chosen path,
// or an empty string for Cancel.
using FileDialogHook = std::function<QString(const FileDialogRequest&)>;
void SetFileDialogHook(FileDialogHook hook);

// A filter pattern "*.*" stands for every file, also one without an
// extension.
QString GetOpenFile(QWidget* owner, const QString& caption, const QString& filter,
                    const QString& directory = {});
// `confirmOverwrite` false: the caller asks its own question about an
// existing file.
QString GetSaveFile(QWidget* owner, const QString& caption, const QString& filter,
                    const QString& directory = {}, bool confirmOverwrite = true);

// A save dialog whose filters are the kinds of file it can write:
// `chosen` selects one when it opens and tells which the user took.
QString GetSaveFileOfType(QWidget* owner, const QString& caption, const QStringList& filters, int& chosen,
                          const QString& directory = {}, bool confirmOverwrite = true);

// The filters of the program picker: programs (executable files, and the
// folders that lead to them) first, every file one choice away.
inline constexpr char kProgramFilter[] = "プログラム (*)";
inline constexpr char kAllFilesFilter[] = "すべてのファイル (*)";

// Chooses an existing program to start.
QString GetOpenProgram(QWidget* owner, const QString& caption, const QString& directory = {});

}  // namespace yoriai::ui
