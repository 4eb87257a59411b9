/*
 * Runs the login, password, password change, automatic login and connected-user dialogs on the
 * state in App(). RunForm builds those with edits and RunList those with a list; the caller hands
 * either one a callback that runs on OK. A form's callback does the real work, and false keeps the
 * dialog open after a warning, so 1 from a form means that the work succeeded. The list dialogs
 * return 0 whatever happens, and their effect lies in the callback alone.
 */
#include "users/ui/LoginDialogs.h"

#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <array>
#include <vector>

#include "platform/OneLineText.h"
#include "settings/Login.h"
#include "settings/Registration.h"
#include "ui/AppContext.h"
#include "ui/MessageBox.h"
#include "ui/QtText.h"
#include "ui/TabStops.h"
#include "ui/WindowHelpers.h"
#include "users/ConnectedUsers.h"
#include "users/UserRecord.h"
#include "users/ui/DialogParts.h"

namespace yoriai::ui {
namespace {

// A null label gives the edit a row of its own. The edit is not owned here; it passes to the
// dialog when its row is added to the layout.
struct Field {
  const char* label;
  QLineEdit* edit;
};

// A dialog of labelled edits above OK and ｷｬﾝｾﾙ; `onOk` decides whether it ends.
int RunForm(QWidget* owner, const char* caption, const char* heading, const std::vector<Field>& fields,
            const std::function<bool()>& onOk) {
  // The dialog keeps its own copy of the callback. It runs within exec below, before this function
  // returns, so callers may capture their local variables by reference.
  CheckedDialog dialog(owner, onOk);
  dialog.setWindowTitle(caption);
  auto* layout = new QVBoxLayout(&dialog);
  QLabel* headingLabel = heading ? PlainLabel(heading) : nullptr;
  if (headingLabel) layout->addWidget(headingLabel);
  auto* form = new QFormLayout;
  for (const Field& f : fields) {
    f.edit->setMinimumWidth(f.edit->fontMetrics().averageCharWidth() * 24);
    if (f.label) {
      AddFormRow(form, f.label, f.edit);
    } else {
      if (headingLabel) headingLabel->setBuddy(f.edit);  // the heading says what to type
      form->addRow(f.edit);
    }
  }
  layout->addLayout(form);
  layout->addWidget(OkCancelRow(&dialog));
  FitCaption(&dialog);
  dialog.adjustSize();
  CenterWindow(&dialog);
  return dialog.exec();
}

// The limit is the 8 password bytes, counted in Shift-JIS, so a password of two-byte characters
// holds four of them.
QLineEdit* PasswordEdit(int id) { return MakeEdit(id, int(kPasswordMax), QLineEdit::Password); }

// A list of tab-separated lines above OK and ｷｬﾝｾﾙ; both end with 0 after
// `onOk` or nothing.
int RunList(QWidget* owner, const char* caption, std::span<const int> tabStops,
            const std::vector<std::string>& lines, const std::function<void(QListWidget*)>& onOk) {
  // Made before the dialog because the callback captures it; the layout makes it a child of the
  // dialog, which then deletes it.
  auto* list = new QListWidget;
  CheckedDialog dialog(owner, [&] {
    // The list is handed over while the dialog still exists, so the callback can read the
    // selection. It has no way to refuse, and OK closes the dialog.
    onOk(list);
    return true;
  });
  dialog.setWindowTitle(caption);
  auto* layout = new QVBoxLayout(&dialog);
  SetControlId(list, 1055);
  list->setAccessibleName(caption);
  SetTabStops(list, tabStops);
  for (const std::string& line : lines) list->addItem(FromSjis(line));
  // The width leaves 100 dialog units after the last tab stop, so stops of 84 and 200 give 300.
  // tabStops must not be empty, since back() needs an element.
  list->setMinimumSize(DialogUnitsToPixels(list, tabStops.back() + 100), ControlRowHeight(list) * 8);
  layout->addWidget(list);
  layout->addWidget(OkCancelRow(&dialog));
  FitCaption(&dialog);
  dialog.adjustSize();
  CenterWindow(&dialog);
  dialog.exec();
  return 0;
}

QString UnreadableText(const PasswordCheck& check) {
  return QString::fromStdString(PasswordUnreadableMessage(check));
}

QString RegistryPath() { return QString::fromStdString(App().net.MakeNetPath(kUserRegistryName)); }

}  // namespace

int RunLoginDialog(QWidget* owner, std::span<const SettingsTable> rooms) {
  QLineEdit* login = MakeEdit(1005, int(kUserNameMax));
  QLineEdit* password = PasswordEdit(1168);
  return RunForm(owner, "Yoriai　ログイン", nullptr, {{"LOGIN名", login}, {"ﾊﾟｽﾜｰﾄﾞ", password}}, [&] {
    // The texts come back in the order of the edits given, login name first. Without a value the
    // login is not tried.
    const auto typed = EditSjis({login, password});
    if (!typed) return false;
    AppContext& app = App();
    switch (LoginWith(app.state, rooms, app.net, (*typed)[0], (*typed)[1], app.startTime)) {
      case LoginResult::kUnknownLogin:
        ShowWarning(login->window(), kLoginNameWrong);
        return false;
      case LoginResult::kWrongPassword:
        ShowWarning(login->window(), kPasswordWrong);
        return false;
      case LoginResult::kPasswordUnreadable:
        // The message needs the path and reason held in the state's password check, not just the
        // result code.
        ShowWarning(login->window(), UnreadableText(app.state.password));
        return false;
      case LoginResult::kLoggedIn:
        return true;
    }
    // Reached only with a value outside the cases above, which counts as a refusal.
    return false;
  });
}

int RunPasswordDialog(QWidget* owner) {
  QLineEdit* password = PasswordEdit(1168);
  return RunForm(owner, "Yoriai　パスワード入力", "ﾊﾟｽﾜｰﾄﾞを入力してください", {{nullptr, password}}, [&] {
    const auto typed = EditSjis(password);
    if (!typed) return false;
    // The typed text is compared with the check already in the state; the password file is not
    // read here.
    const PasswordCheck& check = App().state.password;
    if (CheckPassword(check, *typed)) return true;
    // An unreadable file refuses whatever is typed, so its path is shown in place of a
    // wrong-password message that would invite another try.
    ShowWarning(password->window(), check.kind == PasswordCheck::Kind::kUnreadable ? UnreadableText(check)
                                                                                   : QString(kPasswordWrong));
    return false;
  });
}

int RunPasswordChangeDialog(QWidget* owner) {
  QLineEdit* old = PasswordEdit(1169);
  QLineEdit* fresh = PasswordEdit(1170);
  QLineEdit* repeat = PasswordEdit(1171);
  return RunForm(owner, "パスワードの変更", nullptr,
                 {{"旧ﾊﾟｽﾜｰﾄﾞ入力", old}, {"新ﾊﾟｽﾜｰﾄﾞ入力", fresh}, {"新ﾊﾟｽﾜｰﾄﾞ再入力", repeat}}, [&] {
                   // The order old, new, repeated must match the arguments of ChangePassword
                   // below, as all three are plain strings and a swap would still compile.
                   const auto typed = EditSjis({old, fresh, repeat});
                   if (!typed) return false;
                   AppContext& app = App();
                   // Every refusal keeps the dialog and the typed texts, so the user can correct
                   // one edit and press OK again.
                   switch (ChangePassword(app.state, app.net, (*typed)[0], (*typed)[1], (*typed)[2])) {
                     case PasswordChange::kPasswordUnreadable:
                       ShowWarning(old->window(), UnreadableText(app.state.password));
                       return false;
                     case PasswordChange::kWrongOld:
                       ShowWarning(old->window(), kOldPasswordWrong);
                       return false;
                     case PasswordChange::kRepeatDiffers:
                       ShowWarning(old->window(), kPasswordRepeatWrong);
                       return false;
                     case PasswordChange::kChanged:
                       return true;
                   }
                   return false;
                 });
}

int RunAutoLoginDialog(QWidget* owner) {
  std::vector<UserRecord> users;
  // A failed read shows the registry's path and the dialog still opens, with no lines to choose
  // from.
  if (!ReadUserRegistry(App().net, users).ok()) ShowMessage(owner, RegistryPath());
  std::vector<std::string> lines;
  // One line per record in file order, so row n is users[n]. Leaving out or sorting lines here
  // would make the callback store another user's number. The texts are marked before they are
  // joined, which leaves the separating tab as it is.
  for (const UserRecord& u : users)
    lines.push_back(MarkControlCharacters(u.name) + '\t' + MarkControlCharacters(u.numberText));
  constexpr std::array kStops{100};
  return RunList(owner, "Yoriai　環境設定", kStops, lines, [&users](QListWidget* list) {
    // With no line chosen the machine's user stays as it was.
    const QList<QListWidgetItem*> chosen = list->selectedItems();
    if (chosen.isEmpty()) return;
    (void)SetAutoLoginUser(App().state, App().config, users[size_t(list->row(chosen.front()))].number);
  });
}

// For viewing only: OK does nothing beyond closing. If the lines cannot all be had, the registry's
// path is shown first and the list opens with whatever was collected.
int RunConnectedUsersDialog(QWidget* owner) {
  std::vector<std::string> lines;
  if (!ConnectedUserLines(App().net, lines).ok()) ShowMessage(owner, RegistryPath());
  // Two stops make three columns.
  constexpr std::array kStops{84, 200};
  return RunList(owner, "Yoriai　接続名一覧", kStops, lines, [](QListWidget*) {});
}

}  // namespace yoriai::ui
