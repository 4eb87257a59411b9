/*
 * Runs a modal dialog that sends one text to the users selected in a list. names_ and numbers_ are
 * parallel: the user selects in names_, and the same row of numbers_ holds the number text.
 * Loading fills both, choosing a group resets the selection, and sending turns the selected rows
 * into number texts for SendMessages. The dialog closes with 1 only when that call succeeds;
 * otherwise it stays open with its text.
 */
#include "message/ui/MessageDialog.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <set>

#include "mail/MailSettings.h"
#include "mail/ui/GroupDialogs.h"
#include "message/MessageFile.h"
#include "ui/AppContext.h"
#include "ui/ComposeDialog.h"
#include "ui/MessageBox.h"
#include "ui/OwnedNet.h"
#include "ui/PlainTextLimit.h"
#include "ui/QtText.h"
#include "ui/RecipientLists.h"
#include "ui/WindowHelpers.h"
#include "users/UserRecord.h"
#include "users/UserRegistry.h"

namespace yoriai::ui {
namespace {

class MessageDialog final : public ComposeDialog {
 public:
  MessageDialog(QWidget* owner, const std::string& recipient)
      : ComposeDialog(owner), prompt_(this), recipient_(recipient) {
    setWindowTitle("Yoriai　メッセージ送信");
    MakeRecipientLists(this, kMsgRecipientList, kMsgNumberList, names_, numbers_);
    auto* label = PlainLabel("様あて", this);
    SetControlId(label, kMsgRecipientLabel);
    edit_ = new QPlainTextEdit(this);
    SetControlId(edit_, kMsgEdit);
    edit_->setAccessibleName("メッセージ");
    // The same constant at which FormatMessageText cuts the message.
    LimitPlainText(edit_, int(kMessageMaxBytes));
    TabLeavesEditor(edit_);

    auto* buttons = new QVBoxLayout;
    auto add = [&](int id, const char* text, std::function<void()> action) {
      return AddColumnButton(this, buttons, id, text, std::move(action));
    };
    add(kMsgSend, "送信", [this] { Send(); })->setDefault(true);
    add(kMsgClose, "取消", [this] { done(0); });
    add(kMsgGroup, "同報", [this] { SelectGroup(); });
    add(kMsgSelectAll, "全選択", [this] { names_->selectAll(); });
    buttons->addStretch();
    add(kMsgCut, "切取り", [this] { edit_->cut(); });
    add(kMsgCopy, "コピー", [this] { edit_->copy(); });
    add(kMsgPaste, "貼付", [this] { edit_->paste(); });

    auto* grid = new QGridLayout;
    // numbers_ gets no cell in the grid; it serves as the source of number texts for the rows of
    // names_.
    grid->addWidget(names_, 0, 0);
    grid->addWidget(label, 0, 1, Qt::AlignBottom);
    grid->addWidget(edit_, 1, 0, 1, 2);
    grid->addLayout(buttons, 0, 2, 2, 1);
    grid->setRowStretch(1, 1);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    FitCaption(this);
    const int row = ControlRowHeight(edit_);
    // Sizes follow the control height: with row = 24 the list is at least 216 by 120 and the
    // editor 312 by 144.
    names_->setMinimumSize(row * 9, row * 5);
    edit_->setMinimumSize(row * 13, row * 6);
    LoadRecipients();
    adjustSize();
    CenterWindow(this);
  }

 private:
  void LoadRecipients() {
    LoadRecipientLists(names_, numbers_, recipient_);  // a missing registry leaves the lists empty
  }

  void SelectGroup() {
    const auto members = ChooseGroupMembers(this, recipient_);
    // Without a choice of group the present selection stays.
    if (!members) return;
    const std::set<int> chosen(members->begin(), members->end());
    for (int i = 0; i < numbers_->count(); ++i) {
      const std::string text = SjisOf(numbers_->item(i));
      // Sets every row either way, so the group replaces the earlier selection instead of adding
      // to it. The text is tested first because stoi throws on text that is no number. With
      // members 3 and 7, the row whose number text reads 7 is selected and one reading 5 is
      // deselected.
      names_->item(i)->setSelected(IsUserNumberText(text) && chosen.count(std::stoi(text)) != 0);
    }
  }

  void Send() {
    // The question appears only when the setting is not 0; refusing it leaves the dialog as it
    // was.
    if (App().state.settings.Int(setting::kMailSend) != 0 && !AskOkCancel(this, "送信しますか？")) return;
    auto message = PlainTextSjis(edit_);
    if (!message) return;
    std::vector<std::string> recipients;
    for (const RecipientEntry& e : SelectedRecipients(names_, numbers_)) recipients.push_back(e.numberText);
    // An empty selection or message is not tested here: SendMessages refuses both and says so
    // through prompt_. One delivery among several recipients is enough to close the dialog.
    if (SendMessages(NetOwnedBy(prompt_), recipients, App().state.userName, *message).ok()) done(1);
  }

  QtPrompt prompt_;
  QListWidget* names_;
  QListWidget* numbers_;
  QPlainTextEdit* edit_;
  std::string recipient_;
};

}  // namespace

int RunMessageDialog(QWidget* owner, const std::string& recipient) {
  MessageDialog dialog(owner, recipient);
  // exec returns the value given to done; Escape rejects the dialog, which also gives 0.
  return dialog.exec();
}

}  // namespace yoriai::ui
