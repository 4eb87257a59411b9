/*
 * Sets up a machine: the user types a network directory, then picks a name from its list,
 * registers himself in a second dialog or declares a shared PC. An edit of the directory goes
 * straight into the state and net of App(), and the list and the two extra buttons are then
 * rebuilt from them. The registration steps therefore work on the directory being shown. A step
 * that fails or is declined before registration is done leaves the dialog open for another try.
 */
#include "users/ui/FirstRunDialog.h"

#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "settings/NetworkDrive.h"
#include "settings/Registration.h"
#include "settings/SettingsKeys.h"
#include "ui/AppContext.h"
#include "ui/MessageBox.h"
#include "ui/QtText.h"
#include "ui/WindowHelpers.h"
#include "users/ui/DialogParts.h"

namespace yoriai::ui {
namespace {

// The network directory is a path of this machine: it keeps the file
// system's bytes, not Shift-JIS, and NetDir holds up to 255 of them.
constexpr int kNetDirMaxBytes = int(setting::kNetDir.bufferBytes) - 1;

// Reads the directory from the state, not from an edit, so the self-registration dialog shows what
// the first dialog last put there.
QString NetDirText() { return FromLocalPath(App().state.netDir); }

// The rows of names_ and the entries of list_ run in the same order, and a row number is used as
// an index into list_. Sorting or filtering the widget alone would register the wrong name.
class FirstRunDialog final : public QDialog {
 public:
  explicit FirstRunDialog(QWidget* owner) : QDialog(owner) {
    setWindowTitle("Yoriai　初期設定");
    auto* layout = new QVBoxLayout(this);
    auto* dirRow = new QHBoxLayout;
    auto* dirLabel = PlainLabel("ﾈｯﾄﾜｰｸﾃﾞｨﾚｸﾄﾘ");
    dirRow->addWidget(dirLabel);
    netDir_ = new QLineEdit;
    dirLabel->setBuddy(netDir_);
    SetControlId(netDir_, 1111);
    LimitEditPath(netDir_, kNetDirMaxBytes);
    netDir_->setText(NetDirText());
    netDir_->setMinimumWidth(netDir_->fontMetrics().averageCharWidth() * 40);
    dirRow->addWidget(netDir_, 1);
    layout->addLayout(dirRow);

    names_ = new QListWidget;
    SetControlId(names_, 1055);
    names_->setAccessibleName("名前");
    names_->setSelectionMode(QAbstractItemView::SingleSelection);
    names_->setMinimumHeight(ControlRowHeight(names_) * 8);
    layout->addWidget(names_, 1);

    auto* extra = new QHBoxLayout;
    // The id decides which member receives the button. Both members must be set before the first
    // Reload, which shows or hides them.
    for (auto [id, text] : {std::pair{1166, "名前登録"}, std::pair{1167, "共　用"}}) {
      auto* button = new QPushButton(text);
      SetControlId(button, id);
      extra->addWidget(button);
      (id == 1166 ? selfButton_ : sharedButton_) = button;
    }
    extra->addStretch();
    layout->addLayout(extra);
    layout->addWidget(OkCancelRow(this));

    // Connected after the first setText, which would otherwise call Reload while names_ and the
    // buttons do not exist yet. The first load is therefore made by hand below.
    connect(netDir_, &QLineEdit::textChanged, this, [this] {
      UseNetworkDirectory(App().state, App().net, ToLocalPath(netDir_->text()));
      Reload();
    });
    OnItemChosen(names_, this, [this](QListWidgetItem*) { accept(); });
    connect(selfButton_, &QPushButton::clicked, this, &FirstRunDialog::OnSelfRegistration);
    connect(sharedButton_, &QPushButton::clicked, this, &FirstRunDialog::OnSharedPc);
    UseNetworkDirectory(App().state, App().net, ToLocalPath(netDir_->text()));
    Reload();
    FitCaption(this);
    adjustSize();
    CenterWindow(this);
  }

 private:
  // Runs once at the start, after an edit of the directory and after a failed registration. The
  // selection is lost, since the items are made anew.
  void Reload() {
    WaitCursor wait;
    AppContext& app = App();
    // Without a reachable directory there is nowhere to register, so both buttons are hidden and
    // the list stays empty.
    const bool exists = CheckNetworkDrive(app.net.env(), app.state.netDir) != kDriveNone;
    selfButton_->setVisible(exists);
    sharedButton_->setVisible(exists);
    // A missing list is an empty one; a directory still being typed is not
    // looked into, so no keystroke brings up a message.
    list_ = {};
    if (exists) (void)LoadNameList(app.net, list_);
    names_->clear();
    for (const std::string& name : list_.entries) names_->addItem(FromSjisOneLine(name));
  }

  // Writes the typed directory and ends the dialog as set up.
  void Finish() {
    (void)SetNetworkDirectory(App().state, App().config, App().net, ToLocalPath(netDir_->text()));
    // Calls done and not accept, which is overridden here and would ask for a chosen name.
    done(1);
  }

  // OK, or a double click on a name: registers the chosen name.
  void accept() override {
    const QList<QListWidgetItem*> chosen = names_->selectedItems();
    if (chosen.isEmpty()) {
      ShowMessage(this, "あなたの名前を選択してください");
      return;
    }
    AppContext& app = App();
    UseNetworkDirectory(app.state, app.net, ToLocalPath(netDir_->text()));
    // The row is taken before any Reload, which deletes the items and replaces list_.
    const auto row = size_t(names_->row(chosen.front()));
    const QString question = QString("ﾈｯﾄﾜｰｸﾃﾞｨﾚｸﾄﾘ：%1\n名前：%2\nで登録してもいいですか？")
                                 .arg(netDir_->text(), FromSjisOneLine(list_.entries[row]));
    if (!AskYesNo(this, question)) return;
    // The directory is saved before the name is registered. If saving fails, no user is created
    // and the dialog stays open.
    if (!SetNetworkDirectory(app.state, app.config, app.net, app.state.netDir).ok()) return;
    if (RegisterFromNameList(app.state, app.config, app.net, list_, row).ok()) {
      done(1);
    } else {
      // The name list may have changed since it was read, so it is loaded again before the next
      // choice.
      Reload();
    }
  }

  void OnSelfRegistration() {
    // On 0 the first dialog stays open. Otherwise the second dialog has already done the
    // registration, and what remains is to save the directory and close.
    if (RunSelfRegistrationDialog(this) == 0) return;
    Finish();
  }

  void OnSharedPc() {
    const QString question =
        QString("ﾈｯﾄﾜｰｸﾃﾞｨﾚｸﾄﾘ：%1\n共用パソコンで登録してもいいですか？").arg(netDir_->text());
    // The question comes before the change, so answering no leaves the settings as they were.
    if (!AskYesNo(this, question)) return;
    (void)SetSharedPc(App().state, App().config);
    Finish();
  }

  QLineEdit* netDir_;
  QListWidget* names_;
  QPushButton* selfButton_ = nullptr;
  QPushButton* sharedButton_ = nullptr;
  // Kept whole, with the file's time stamp, because RegisterFromNameList takes the list together
  // with the chosen row.
  NameList list_;
};

}  // namespace

int RunFirstRunDialog(QWidget* owner) {
  FirstRunDialog dialog(owner);
  return dialog.exec();
}

// The edits are made before the dialog because its callback captures them. They belong to nobody
// until the layout takes them, after which they are deleted with the dialog. The registration runs
// inside the OK check, so a result of 1 means that it succeeded.
int RunSelfRegistrationDialog(QWidget* owner) {
  QLineEdit* name = MakeEdit(1054, int(kUserNameMax));
  QLineEdit* login = MakeEdit(1005, int(kUserNameMax));
  CheckedDialog dialog(owner, [&] {
    const auto typed = EditSjis({name, login});
    // No value means that the typed texts were not accepted; the dialog stays open. Otherwise the
    // texts come in the order of the edits: name, then login name.
    if (!typed) return false;
    const QString question = QString("ﾈｯﾄﾜｰｸﾃﾞｨﾚｸﾄﾘ：%1\n名前：%2\nLOGIN名：%3で登録してもいいですか？")
                                 .arg(NetDirText(), name->text(), login->text());
    if (!AskYesNo(&dialog, question)) return false;
    AppContext& app = App();
    return RegisterSelf(app.state, app.config, app.net, (*typed)[0], (*typed)[1]).ok();
  });
  dialog.setWindowTitle("自分で名前の登録");
  auto* layout = new QVBoxLayout(&dialog);
  auto* form = new QFormLayout;
  auto* netDir = PlainLabel(NetDirText());
  SetControlId(netDir, 1111);
  AddFormRow(form, "ﾈｯﾄﾜｰｸﾃﾞｨﾚｸﾄﾘ", netDir);
  layout->addLayout(form);
  for (auto [label, edit] :
       {std::pair{"名前を入力してください", name}, std::pair{"ＬＯＧＩＮ名を入力してください", login}}) {
    auto* prompt = PlainLabel(label);
    // The prompts stand above their edits, outside the form layout, so the link between the two is
    // set by hand.
    prompt->setBuddy(edit);
    layout->addWidget(prompt);
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 24);
    layout->addWidget(edit);
  }
  layout->addWidget(OkCancelRow(&dialog));
  FitCaption(&dialog);
  dialog.adjustSize();
  CenterWindow(&dialog);
  return dialog.exec();
}

}  // namespace yoriai::ui
