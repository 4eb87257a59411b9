/*
 * Lets the user manage stored recipient groups and carry a group's members into a recipient
 * selection. The list dialog loads the groups into lines_ and shows one row for each; adding and
 * updating go through the edit dialog, and choosing ends the list dialog with the group's number.
 * The edit dialog creates a group when its number is 0 and otherwise rewrites the members of an
 * existing one. Callers get either the chosen number or the member numbers read for it, with 0 or
 * nullopt meaning that nothing was chosen.
 */
#include "mail/ui/GroupDialogs.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "mail/Groups.h"
#include "mail/MailLists.h"
#include "mail/MailRecord.h"
#include "store/ListDelete.h"
#include "store/ListFile.h"
#include "ui/AppContext.h"
#include "ui/MessageBox.h"
#include "ui/OwnedNet.h"
#include "ui/QtText.h"
#include "ui/RecipientLists.h"
#include "ui/WindowHelpers.h"

namespace yoriai::ui {
namespace {

constexpr char kGroupCaption[] = "Yoriai　同報リスト";

MailSender CurrentUser() { return {App().state.userNumber, App().state.userName}; }

class GroupDialog final : public QDialog {
 public:
  GroupDialog(QWidget* owner, const std::string& recipient)
      : QDialog(owner), prompt_(this), recipient_(recipient) {
    setWindowTitle(kGroupCaption);
    list_ = new QListWidget(this);
    SetControlId(list_, kGroupList);
    list_->setAccessibleName("同報グループ");
    auto* buttons = new QVBoxLayout;
    choose_ = AddColumnButton(this, buttons, kGroupChoose, "選択", [this] { Choose(); });
    choose_->setDefault(true);
    AddColumnButton(this, buttons, kGroupEnd, "終了", [this] { done(0); });
    AddColumnButton(this, buttons, kGroupAdd, "追加", [this] { Add(); });
    update_ = AddColumnButton(this, buttons, kGroupUpdate, "更新", [this] { Update(); });
    delete_ = AddColumnButton(this, buttons, kGroupDelete, "削除", [this] { Delete(); });
    buttons->addStretch();
    auto* columns = new QHBoxLayout;
    columns->addWidget(list_, 1);
    columns->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    FitCaption(this);
    const int row = ControlRowHeight(list_);
    list_->setMinimumSize(row * 12, row * 8);
    // Connected before Refill runs, so the buttons follow the row from the first fill onwards.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int r) { EnableChoices(r >= 0); });
    OnItemChosen(list_, this, [this](QListWidgetItem*) { Choose(); });
    Refill();
    adjustSize();
    CenterWindow(this);
  }

  int chosen() const { return chosen_; }

 private:
  void EnableChoices(bool on) {
    for (QPushButton* b : {choose_, update_, delete_}) b->setEnabled(on);
  }

  // The groups newest first; nothing is selected afterwards.
  void Refill() {
    // Row i of the list shows lines_[i]. Both are emptied and filled together, because Selected
    // and Delete use the row as an index into lines_.
    lines_.clear();
    list_->clear();
    (void)LoadListBox(NetOwnedBy(prompt_), App().state.userNumberText, yoriai::kGroups,
                      App().state.userNumber,
                      lines_);  // a damaged list has been reported; its readable groups stay
    for (const ListLine& line : lines_) list_->addItem(FromSjis(line.text));
    // Qt signals a row change only when the row differs, so the buttons are disabled explicitly in
    // case it was already -1.
    list_->setCurrentRow(-1);
    EnableChoices(false);
  }

  // The pointer leads into lines_ and is good only until the next Refill, which clears the vector.
  // Null when no row is current.
  const ListLine* Selected() const {
    const int row = list_->currentRow();
    return row >= 0 && size_t(row) < lines_.size() ? &lines_[size_t(row)] : nullptr;
  }

  void Choose() {
    if (const ListLine* line = Selected()) {
      // Stored before done ends the dialog, since RunGroupDialog reads it after exec returns.
      // Ending by 終了 or Esc gives the result 0 instead, and chosen_ is not looked at.
      chosen_ = line->identity.itemNumber;
      done(1);
    }
  }

  // The list is read again even after a cancel, which costs the selection but needs no look at the
  // result. Update skips this step because it changes members, not the name shown in the row.
  void Add() {
    RunGroupEditDialog(this, recipient_, 0);
    Refill();
  }

  void Update() {
    if (const ListLine* line = Selected())
      RunGroupEditDialog(this, recipient_, line->identity.itemNumber, list_->currentItem()->text());
  }

  // Deleting a group asks nothing: it only spares picking its members again.
  void Delete() {
    const int row = list_->currentRow();
    if (const ListLine* line = Selected()) {
      // Not evaluated: the reload that follows shows what is stored, whether or not the entry went
      // away. The identity has to be passed before that reload, as it lives in lines_.
      bool removed = false;
      (void)DeleteEntry(NetOwnedBy(prompt_), App().state.userNumberText, yoriai::kGroups, int(lines_.size()),
                        row, line->identity, removed);
      Refill();
    }
  }

  QtPrompt prompt_;
  QListWidget* list_;
  QPushButton* choose_;
  QPushButton* update_;
  QPushButton* delete_;
  std::vector<ListLine> lines_;
  int chosen_ = 0;
  std::string recipient_;
};

class GroupEditDialog final : public QDialog {
 public:
  GroupEditDialog(QWidget* owner, const std::string& recipient, int group, const QString& name)
      : QDialog(owner), prompt_(this), group_(group) {
    setWindowTitle(kGroupCaption);
    name_ = new QLineEdit(this);
    SetControlId(name_, kGroupEditName);
    name_->setAccessibleName("グループ名");
    LimitEditText(name_, int(kMailTitleMax));
    MakeRecipientLists(this, kGroupEditNames, kGroupEditNumbers, names_, numbers_);
    auto* layout = new QGridLayout(this);
    layout->addWidget(PlainLabel("名前", this), 0, 0);
    layout->addWidget(name_, 0, 1);
    layout->addWidget(names_, 1, 0, 1, 2);
    layout->addWidget(OkCancelRow(this), 2, 0, 1, 2);
    FitCaption(this);
    const int row = ControlRowHeight(names_);
    name_->setMinimumWidth(row * 14);
    names_->setMinimumHeight(row * 8);
    // The lists must be filled before a group can be selected in them. For an existing group this
    // first selection is then replaced; if its members cannot be read, the preset recipient stays
    // selected.
    LoadRecipientLists(names_, numbers_, recipient);
    if (group_ != 0) {
      name_->setReadOnly(true);
      name_->setText(name);
      SelectGroupInLists(NetOwnedBy(prompt_), names_, numbers_, group_);
    }
    adjustSize();
    CenterWindow(this);
  }

  // Closes the dialog only after a successful write. A failure leaves it open with the name and
  // selection as they were, so the user can try again.
  void accept() override {
    const SharedDir net = NetOwnedBy(prompt_);
    const std::vector<GroupMember> members = MembersOf(SelectedRecipients(names_, numbers_));
    if (group_ != 0) {
      if (!WriteGroupMembers(net, App().state.userNumber, group_, members).ok()) {
        return ShowMessage(this, "ファイルの出力に失敗しました");  // the old members stay
      }
      return QDialog::accept();
    }
    // The core says what is missing before anything else is asked.
    std::string name;
    // With no member selected the name is not converted and goes to CreateGroup empty. A
    // conversion problem in the name therefore cannot come up before the missing members do.
    if (!members.empty()) {
      auto text = EditSjis(name_);
      if (!text) return;
      name = std::move(*text);
    }
    int group = 0;
    if (CreateGroup(net, CurrentUser(), name, members, group).ok()) QDialog::accept();
  }

 private:
  QtPrompt prompt_;
  int group_;
  QLineEdit* name_;
  QListWidget* names_;
  QListWidget* numbers_;
};

}  // namespace

int RunGroupDialog(QWidget* owner, const std::string& recipient) {
  GroupDialog dialog(owner, recipient);
  // A dialog that ends with anything but 1 counts as no choice, so 0 must not be used as a real
  // group number.
  return dialog.exec() == 1 ? dialog.chosen() : 0;
}

int RunGroupEditDialog(QWidget* owner, const std::string& recipient, int group, const QString& name) {
  GroupEditDialog dialog(owner, recipient, group, name);
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

// A group that was read but has no members gives an empty vector, which is different from nullopt:
// the caller can tell "nobody" from "no choice".
std::optional<std::vector<int>> ChooseGroupMembers(QWidget* owner, const std::string& recipient) {
  const int group = RunGroupDialog(owner, recipient);
  if (group == 0) return std::nullopt;
  std::vector<GroupMember> members;
  if (!ReadGroupMembers(App().net, App().state.userNumber, group, members).ok()) return std::nullopt;
  std::vector<int> numbers;
  for (const GroupMember& m : members) numbers.push_back(m.number);
  return numbers;
}

void SelectGroupInLists(const SharedDir& dir, QListWidget* names, QListWidget* numbers, int group) {
  std::vector<RecipientEntry> entries = RecipientEntries(names, numbers);
  if (!SelectGroupMembers(dir, App().state.userNumber, group, entries).ok()) return;
  // Entry i belongs to row i of the names list. Each row is set to true or false, so rows selected
  // before but not in the group lose their selection.
  for (size_t i = 0; i < entries.size(); ++i) names->item(int(i))->setSelected(entries[i].selected);
}

}  // namespace yoriai::ui
