// The read check (dialog 107): who of the registered users has read the
// post on display, and when first. It shows the read log as it was when
// it opened.
#include <QDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "bbs/ReadLog.h"
#include "bbs/ui/PostDialog.h"
#include "ui/AppContext.h"
#include "ui/QtText.h"
#include "ui/TabStops.h"
#include "ui/WindowHelpers.h"

namespace yoriai::ui {

enum ReadCheckControl : int { kReadCheckList = 1054, kReadCheckEnd = 1 };

int RunReadCheckDialog(QWidget* owner, const std::string& board, int serial) {
  QDialog dialog(owner);
  dialog.setWindowTitle("Yoriai　掲示板管理");
  auto* list = new QListWidget(&dialog);
  SetControlId(list, kReadCheckList);
  list->setAccessibleName("既読の確認");
  static constexpr int kStops[] = {84};
  SetTabStops(list, kStops);
  auto* end = new QPushButton("終了", &dialog);
  SetControlId(end, kReadCheckEnd);
  end->setDefault(true);
  QObject::connect(end, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(1); });
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(end);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(list);
  layout->addLayout(row);
  dialog.resize(360, 300);
  std::vector<std::string> lines;
  (void)ReadCheckLines(App().net, board, serial, lines);  // a failure is said and lists no one
  for (const std::string& line : lines) list->addItem(FromSjis(line));
  CenterWindow(&dialog);
  return dialog.exec();
}

}  // namespace yoriai::ui
