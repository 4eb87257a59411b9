/*
 * Makes line edits without a parent; the dialog layout they are added to gives them one.
 */
#include "users/ui/DialogParts.h"

#include "ui/WindowHelpers.h"

namespace yoriai::ui {

QLineEdit* MakeEdit(int id, int maxBytes, QLineEdit::EchoMode echo) {
  auto* edit = new QLineEdit;
  SetControlId(edit, id);
  edit->setEchoMode(echo);
  LimitEditText(edit, maxBytes);
  return edit;
}

}  // namespace yoriai::ui
