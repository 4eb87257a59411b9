#pragma once
// Pieces the login and set-up dialogs share.
#include <QDialog>
#include <QLineEdit>
#include <functional>

namespace yoriai::ui {

// A dialog whose OK ends it with 1 only when `onOk` agrees.
class CheckedDialog final : public QDialog {
 public:
  CheckedDialog(QWidget* owner, std::function<bool()> onOk) : QDialog(owner), onOk_(std::move(onOk)) {}
  void accept() override {
    if (onOk_()) QDialog::accept();
  }

 private:
  std::function<bool()> onOk_;
};

// An edit with its control id, limited to `maxBytes` Shift-JIS bytes.
QLineEdit* MakeEdit(int id, int maxBytes, QLineEdit::EchoMode echo = QLineEdit::Normal);

}  // namespace yoriai::ui
