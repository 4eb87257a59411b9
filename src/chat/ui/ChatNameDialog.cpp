#include "chat/ui/ChatNameDialog.h"

#include <QDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "chat/ChatFiles.h"
#include "platform/Cp932.h"
#include "ui/AppContext.h"
#include "ui/WindowHelpers.h"

namespace yoriai::ui {
namespace {

constexpr int kHandleEdit = 1188;
constexpr int kHandleNote = 1189;

// Ends with OK only when the handle can be stored.
class ChatNameDialog final : public QDialog {
 public:
  explicit ChatNameDialog(QWidget* owner) : QDialog(owner) {
    setWindowTitle("Yoriai　チャット");
    auto* layout = new QVBoxLayout(this);
    // Two lines, each whole: the note in parentheses never breaks in the middle.
    auto* note = PlainLabel(
        "ハンドル名でチャットに入る場合はハンドル名を入力してください。\n（未入力の場合は名前になります）");
    SetControlId(note, kHandleNote);
    layout->addWidget(note);
    edit_ = new QLineEdit;
    SetControlId(edit_, kHandleEdit);
    // One byte more than a handle holds while typing; the handle takes 20.
    LimitEditText(edit_, int(kChatHandleMax) + 1);
    edit_->setMinimumWidth(edit_->fontMetrics().averageCharWidth() * 26);
    auto* form = new QFormLayout;
    AddFormRow(form, "ハンドル名", edit_);
    layout->addLayout(form);
    layout->addWidget(OkCancelRow(this));
  }

  void accept() override {
    auto typed = EditSjis(edit_);
    if (!typed) return;
    handle_ = typed->substr(0, SjisPrefixLength(*typed, kChatHandleMax));
    if (handle_.empty()) handle_ = App().state.userName;
    QDialog::accept();
  }

  const std::string& handle() const { return handle_; }

 private:
  QLineEdit* edit_;
  std::string handle_;
};

}  // namespace

std::optional<std::string> RunChatNameDialog(QWidget* owner) {
  ChatNameDialog dialog(owner);
  FitCaption(&dialog);
  dialog.adjustSize();
  CenterWindow(&dialog);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.handle();
}

}  // namespace yoriai::ui
