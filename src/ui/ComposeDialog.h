#pragma once
// A dialog that composes something to send or store (a mail, a message, a
// phone memo, a status, a post): its 取消 or ｷｬﾝｾﾙ button closes it at once,
// while Escape and the close box ask "キャンセルしますか？" first, so a
// slip of the key loses nothing typed.
#include <QDialog>

#include "ui/MessageBox.h"

namespace yoriai::ui {

class ComposeDialog : public QDialog {
 public:
  using QDialog::QDialog;
  void reject() override {
    if (AskOkCancel(this, "キャンセルしますか？")) done(0);
  }
};

}  // namespace yoriai::ui
