#pragma once
// The title dialog (dialog 940): the sender names a file he attaches. It
// has only ＯＫ; Esc does nothing.
#include <QString>
#include <QWidget>
#include <string>

namespace yoriai::ui {

enum FileTitleControl : int {
  kFileTitlePath = 1146,
  kFileTitleEdit = 1144,
  kFileTitleOk = 1,
};

// The title typed for the file at `sourcePath` (Shift-JIS, at most 50
// bytes, possibly empty).
std::string RunFileTitleDialog(QWidget* owner, const QString& sourcePath);

}  // namespace yoriai::ui
