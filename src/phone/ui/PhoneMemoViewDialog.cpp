// Dialog 901: one received or sent phone memo, read-only.
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "phone/PhoneMemo.h"
#include "phone/ui/DialFromWindow.h"
#include "phone/ui/PhoneMemoDialogs.h"
#include "phone/ui/PhoneMemoFields.h"
#include "ui/AppContext.h"
#include "ui/QtText.h"
#include "ui/WindowHelpers.h"

namespace yoriai::ui {
namespace {

// The memo is read once, in the constructor; afterwards the buttons work on what the form holds,
// not on the record.
class PhoneMemoViewDialog final : public QDialog {
 public:
  PhoneMemoViewDialog(QWidget* owner, const ListRecord& record, bool sent) : QDialog(owner) {
    setWindowTitle("Yoriai　電話メモ");
    fields_ = new PhoneMemoFields(this, false);
    // A body that could not be read is reported from here, before exec puts the dialog on the
    // screen.
    fields_->Show(PhoneMemoViewOf(App().net, App().state.userNumber, record, sent));

    auto* buttons = new QVBoxLayout;
    // Returns the new button, so a call can go on to make it the default or disable it.
    auto add = [&](int id, const char* text, std::function<void()> action) {
      return AddColumnButton(this, buttons, id, text, std::move(action));
    };
    add(kTelClose, "終了", [this] { done(0); })->setDefault(true);
    // Copies just the selected part of the message; with nothing selected the clipboard stays as
    // it was.
    add(kTelCopy, "コピー", [this] { fields_->message()->copy(); });
    // A sent memo's number is the caller's, to be called by its recipient.
    add(kTelDial, "電話", [this] { Dial(); })->setEnabled(!sent);
    buttons->addStretch();

    auto* outer = new QHBoxLayout(this);
    outer->addWidget(fields_, 1);
    outer->addLayout(buttons);
    FitCaption(this);
    adjustSize();
    CenterWindow(this);
  }

 private:
  void Dial() {
    // Text that Shift-JIS cannot hold gives an empty number. The cut below counts bytes of the
    // converted text, and is needed because the read-only form sets no length limit on the field.
    const std::string number = ToSjis(fields_->number()->text()).value_or("");
    (void)DialFromWindow(this, number.substr(0, kPhoneNumberMax));
  }

  PhoneMemoFields* fields_;
};

}  // namespace

int ShowPhoneMemoDialog(QWidget* owner, const ListRecord& record, bool sent) {
  PhoneMemoViewDialog dialog(owner, record, sent);
  (void)dialog.exec();
  return 0;
}

}  // namespace yoriai::ui
