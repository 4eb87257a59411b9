#pragma once
// Pieces the login and set-up dialogs share.
#include <QBoxLayout>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <string>

namespace yoriai::ui {

// The row of "OK" (1, default) and "ｷｬﾝｾﾙ" (2, ends the dialog with 0) at
// the bottom of `layout`; returns OK for the caller to connect.
QPushButton* AddOkCancel(QDialog* dialog, QBoxLayout* layout);
// An edit with its control id, limited to `maxBytes` Shift-JIS bytes.
QLineEdit* MakeEdit(int id, int maxBytes, QLineEdit::EchoMode echo = QLineEdit::Normal);
// The edit's text as Shift-JIS (the byte limit already keeps out what
// Shift-JIS cannot hold).
std::string EditSjis(const QLineEdit* edit);

}  // namespace yoriai::ui
