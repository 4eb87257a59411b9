#pragma once
// The broadcast groups of the current user: the group dialog (dialog 975)
// that lists, adds, updates, deletes and chooses them, and the group edit
// dialog (dialog 976) that names a group and picks its members.
#include <QListWidget>
#include <QString>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "store/SharedDir.h"

namespace yoriai::ui {

enum GroupDialogControl : int {
  kGroupList = 1148,
  kGroupChoose = 1,
  kGroupEnd = 2,
  kGroupAdd = 1155,
  kGroupUpdate = 1249,
  kGroupDelete = 1136,
};

enum GroupEditControl : int {
  kGroupEditName = 1139,
  kGroupEditNames = 1119,
  kGroupEditNumbers = 1130,
  kGroupEditOk = 1,
  kGroupEditCancel = 2,
};

// Runs dialog 975; the number of the group chosen with 選択, 0 when it was
// ended without choosing. `recipient` is the number text the recipient
// list of a new group selects (that of the dialog it was opened from).
int RunGroupDialog(QWidget* owner, const std::string& recipient);

// Runs dialog 976 for a new group (`group` 0, `recipient` selected) or for
// updating the members of `group`, whose fixed name is `name`. 1 when
// saved, 0 when cancelled.
int RunGroupEditDialog(QWidget* owner, const std::string& recipient, int group, const QString& name = {});

// Dialog 975 for the message dialog's 同報: the user numbers of the chosen
// group's members, nullopt when none was chosen or its members cannot be
// read.
std::optional<std::vector<int>> ChooseGroupMembers(QWidget* owner, const std::string& recipient);

// Replaces the selection of recipient lists (ui/RecipientLists.h) by the
// members of the current user's group; a group whose member file cannot be
// read leaves it as it was.
void SelectGroupInLists(const SharedDir& dir, QListWidget* names, QListWidget* numbers, int group);

}  // namespace yoriai::ui
