/*
 * Lets the current user edit their personal destination list in a modal dialog. The list widget is
 * the working copy: it is filled once from the file, the buttons change only its lines, and the
 * whole of it is written back when OK runs the check handed to CheckedDialog. Cancelling therefore
 * leaves the file as it was.
 */
#include "board/ui/DestinationListDialog.h"

#include <QDialog>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

#include "board/Destinations.h"
#include "ui/AppContext.h"
#include "ui/MessageBox.h"
#include "ui/QtText.h"
#include "ui/WindowHelpers.h"
#include "users/ui/DialogParts.h"

namespace yoriai::ui {
namespace {

QPushButton* AddButton(QGridLayout* grid, int id, const char* text, int row) {
  auto* button = new QPushButton(text);
  SetControlId(button, id);
  grid->addWidget(button, row, 1);
  return button;
}

// A line that Shift-JIS cannot hold becomes an empty entry instead of being left out, so entry i
// is line i of the list.
std::vector<std::string> Entries(const QListWidget* list) {
  std::vector<std::string> entries;
  for (int i = 0; i < list->count(); ++i)
    entries.push_back(ToSjis(list->item(i)->text()).value_or(std::string{}));
  return entries;
}

}  // namespace

int RunDestinationListDialog(QWidget* owner) {
  const SharedDir& net = App().net;
  const std::string& user = App().state.userNumberText;
  // Made before the dialog because the check captures it; it gets its parent when the grid joins
  // the dialog's layout.
  auto* list = new QListWidget;
  CheckedDialog dialog(owner, [&] {
    Status s;
    {
      WaitCursor wait;
      s = SaveDestinations(net, user, Entries(list));
    }
    // A list that cannot be written stays as it was; the dialog stays open
    // with the entries as the user left them.
    if (!s.ok()) ShowWarning(&dialog, FromLocalPath(s.path) + " ファイルを保存できません。");
    return s.ok();
  });
  dialog.setWindowTitle("Yoriai　行先登録");
  auto* layout = new QVBoxLayout(&dialog);
  auto* grid = new QGridLayout;
  QLineEdit* edit = MakeEdit(1060, int(kPersonalDestinationMax));
  SetControlId(list, 1059);
  edit->setAccessibleName("行先");
  list->setAccessibleName("行先の一覧");
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setMinimumSize(list->fontMetrics().averageCharWidth() * 30, ControlRowHeight(list) * 8);
  // A user without a list yet starts with no lines, as the result of the load is not looked at.
  std::vector<std::string> entries;
  (void)LoadDestinations(net, PersonalDestinationsPath(net, user), entries);
  for (const auto& e : entries) list->addItem(FromSjisOneLine(e));
  grid->addWidget(edit, 0, 0);
  grid->addWidget(list, 1, 0, 4, 1);
  QObject::connect(AddButton(grid, 1061, "登録", 0), &QPushButton::clicked, &dialog, [&] {
    if (edit->text().isEmpty()) return ShowMessage(&dialog, "行先がありません");
    if (!EditSjis(edit)) return;  // told; the text stays to be corrected
    // Goes to the end without a search for duplicates, so the same destination can stand twice.
    list->addItem(edit->text());
    edit->clear();
  });
  QObject::connect(AddButton(grid, 1062, "削除", 1), &QPushButton::clicked, &dialog,
                   [list] { DeleteSelectedLines(list); });
  QObject::connect(AddButton(grid, 1063, "上", 2), &QPushButton::clicked, &dialog,
                   [list] { MoveLineUp(list); });
  QObject::connect(AddButton(grid, 1064, "下", 3), &QPushButton::clicked, &dialog,
                   [list] { MoveLineDown(list); });
  layout->addLayout(grid);
  layout->addWidget(OkCancelRow(&dialog));
  FitCaption(&dialog);
  dialog.adjustSize();
  CenterWindow(&dialog);
  return dialog.exec() == 1 ? 1 : 0;
}

}  // namespace yoriai::ui
