// Dialog 900: noting a call for colleagues.
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>

#include "mail/MailSettings.h"
#include "phone/PhoneMemo.h"
#include "phone/ui/PhoneMemoDialogs.h"
#include "phone/ui/PhoneMemoFields.h"
#include "ui/AppContext.h"
#include "ui/ComposeDialog.h"
#include "ui/MessageBox.h"
#include "ui/OwnedNet.h"
#include "ui/PlainTextLimit.h"
#include "ui/QtPrompt.h"
#include "ui/QtText.h"
#include "ui/RecipientLists.h"
#include "ui/WindowHelpers.h"

namespace yoriai::ui {
namespace {

// The month counts from 0, so 1 is added. Values below 10 are padded with a space: mon 0, mday 5,
// hour 9, min 3 gives " 1月 5日  9時 3分".
QString TimeLine(const DateTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%2d月%2d日 %2d時%2d分", t.mon + 1, t.mday, t.hour, t.min);
  return QString::fromUtf8(text);
}

class PhoneMemoDialog final : public ComposeDialog {
 public:
  // callTime_ is fixed before any control exists, and the same value is shown here and delivered
  // by Send, so the record carries the time the user saw however long the dialog stays open.
  PhoneMemoDialog(QWidget* owner, const std::string& recipient)
      : ComposeDialog(owner), prompt_(this), callTime_(LocalDateTime(App().net.env().Now())) {
    setWindowTitle("Yoriai　電話メモ");
    MakeRecipientLists(this, kTelRecipientList, kTelNumberList, names_, numbers_);
    auto* label = PlainLabel("様", this);
    SetControlId(label, kTelRecipientLabel);
    fields_ = new PhoneMemoFields(this, true);
    fields_->time()->setText(TimeLine(callTime_));
    fields_->taker()->setText(FromSjisOneLine(App().state.userName));

    auto* buttons = new QVBoxLayout;
    // Hands the button back so that the caller can adjust it, as the send button does to become
    // the default.
    auto add = [&](int id, const char* text, std::function<void()> action) {
      return AddColumnButton(this, buttons, id, text, std::move(action));
    };
    // The edit buttons capture this pointer by value, since their actions run long after the
    // constructor's locals are gone.
    QPlainTextEdit* message = fields_->message();
    add(kTelSend, "送信", [this] { Send(); })->setDefault(true);
    add(kTelCancel, "取消", [this] { done(0); });
    buttons->addStretch();
    add(kTelCut, "切取り", [message] { message->cut(); });
    add(kTelCopy, "コピー", [message] { message->copy(); });
    add(kTelPaste, "貼付", [message] { message->paste(); });

    auto* recipients = new QVBoxLayout;
    recipients->addWidget(names_, 1);
    recipients->addWidget(label, 0, Qt::AlignRight);
    auto* outer = new QHBoxLayout(this);
    outer->addLayout(recipients);
    outer->addWidget(fields_, 1);
    outer->addLayout(buttons);
    const int row = ControlRowHeight(names_);
    names_->setMinimumWidth(row * 6);
    LoadRecipientLists(names_, numbers_, recipient);
    FitCaption(this);
    adjustSize();
    // Comes last because centring depends on the final size.
    CenterWindow(this);
  }

 private:
  // Asks for confirmation only when the setting is not 0. Each early return leaves the dialog open
  // with its text intact.
  void Send() {
    if (App().state.settings.Int(setting::kMailSend) != 0 && !AskOkCancel(this, "送信しますか？")) return;
    auto texts = EditSjis({fields_->caller(), fields_->number()});
    // An empty texts makes message empty too, so the single test below covers both conversions and
    // *texts may be used after it.
    auto message = texts ? PlainTextSjis(fields_->message()) : std::nullopt;
    if (!message) return;
    // Ascending, as listed.
    const OutgoingPhoneMemo memo{SelectedRecipients(names_, numbers_), (*texts)[0], fields_->Choice(),
                                 (*texts)[1], *message};
    const MailSender me{App().state.userNumber, App().state.userName};
    // Delivery messages go through prompt_, which belongs to this dialog. After a refusal, such as
    // a missing caller, the dialog stays open so the user can complete the memo and send again.
    if (DeliverPhoneMemo(NetOwnedBy(prompt_), me, memo, callTime_).delivered) done(1);
  }

  QtPrompt prompt_;
  const DateTime callTime_;  // when the call was noted: the dialog's opening
  QListWidget* names_;
  QListWidget* numbers_;
  PhoneMemoFields* fields_;
};

}  // namespace

int RunPhoneMemoDialog(QWidget* owner, const std::string& recipient) {
  PhoneMemoDialog dialog(owner, recipient);
  // Blocks until done is called and returns its value; rejecting a QDialog, as Escape does, also
  // gives 0.
  return dialog.exec();
}

}  // namespace yoriai::ui
