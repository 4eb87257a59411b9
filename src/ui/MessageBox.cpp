/*
 * The message and question helpers build a request and hand it to ShowBox, which returns the
 * button pressed. One process-wide hook picks the route: if set, it answers the request; if empty,
 * a modal QMessageBox does. Setting an empty hook brings the real boxes back.
 */
#include "ui/MessageBox.h"

#include "ui/WindowHelpers.h"

namespace yoriai::ui {
namespace {
MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}
}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { Hook() = std::move(hook); }

QMessageBox::StandardButton ShowBox(QWidget* owner, const MessageBoxRequest& request) {
  if (Hook()) {
    // The request is const, so the owner goes into a copy, replacing one the caller put there.
    MessageBoxRequest seen = request;
    seen.owner = owner;
    return Hook()(seen);
  }
  QMessageBox box(request.icon, request.caption, request.text, request.buttons, owner);
  box.setTextFormat(Qt::PlainText);  // names and titles in it were typed by others
  FitCaption(&box);
  return QMessageBox::StandardButton(box.exec());
}

void ShowMessage(QWidget* owner, const QString& text) {
  ShowBox(owner, {kCaption, text, QMessageBox::NoIcon, QMessageBox::Ok});
}

void ShowWarning(QWidget* owner, const QString& text) {
  ShowBox(owner, {kCaption, text, QMessageBox::Warning, QMessageBox::Ok});
}

bool AskYesNo(QWidget* owner, const QString& text) {
  // A result other than Yes, from a hook too, counts as no.
  return ShowBox(owner, {kCaption, text, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No}) ==
         QMessageBox::Yes;
}

bool AskOkCancel(QWidget* owner, const QString& text, QMessageBox::Icon icon) {
  return ShowBox(owner, {kCaption, text, icon, QMessageBox::Ok | QMessageBox::Cancel}) == QMessageBox::Ok;
}

}  // namespace yoriai::ui
