#pragma once
// The core's Prompt answered with the program's message boxes, owned by a
// window (or none).
#include <QPointer>
#include <QWidget>

#include "platform/Prompt.h"
#include "ui/MessageBox.h"

namespace yoriai::ui {

class QtPrompt final : public Prompt {
 public:
  explicit QtPrompt(QWidget* owner = nullptr) : owner_(owner) {}
  void SetOwner(QWidget* owner) { owner_ = owner; }
  void ShowMessage(const std::string& text, MessageIcon icon) override {
    ShowBox(owner_,
            {kCaption, QString::fromStdString(text),
             icon == MessageIcon::kWarning ? QMessageBox::Warning : QMessageBox::NoIcon, QMessageBox::Ok});
  }
  bool AskYesNo(const std::string& text) override {
    return ui::AskYesNo(owner_, QString::fromStdString(text));
  }

 private:
  QPointer<QWidget> owner_;
};

}  // namespace yoriai::ui
