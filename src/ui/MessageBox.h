#pragma once
// Every message box of the program goes through here, so the caption is
// always the system's ("Yoriai" unless a window says otherwise), its text
// is shown as plain text, never read as markup, and tests can answer boxes
// without showing them.
#include <QMessageBox>
#include <QString>
#include <functional>
#include <vector>

namespace yoriai::ui {

struct MessageBoxRequest {
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  QWidget* owner = nullptr;  // set by ShowBox: the box is centred on it
};

// When set (tests), boxes are not shown: the hook sees each request and
// returns the button pressed.
using MessageBoxHook = std::function<QMessageBox::StandardButton(const MessageBoxRequest&)>;
void SetMessageBoxHook(MessageBoxHook hook);

inline constexpr char kCaption[] = "Yoriai";

QMessageBox::StandardButton ShowBox(QWidget* owner, const MessageBoxRequest& request);
// The standard message: caption "Yoriai", OK, no icon.
void ShowMessage(QWidget* owner, const QString& text);
void ShowWarning(QWidget* owner, const QString& text);
// Yes/No and OK/Cancel questions; true for Yes or OK.
bool AskYesNo(QWidget* owner, const QString& text);
bool AskOkCancel(QWidget* owner, const QString& text, QMessageBox::Icon icon = QMessageBox::Question);

}  // namespace yoriai::ui
