/*
 * Builds the version dialog on the stack, fills a small table with figures read once at opening,
 * and runs it modally until it is closed. The table comes from a local array, so the label,
 * control id, value and unit of a figure stay together in one row.
 */
#include "app/ui/AboutDialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/CommandLine.h"
#include "app/SystemFigures.h"
#include "app/ui/ProgramIcon.h"
#include "ui/AppContext.h"
#include "ui/WindowHelpers.h"

namespace yoriai::ui {

int RunAboutDialog(QWidget* owner) {
  QDialog dialog(owner);
  dialog.setWindowTitle("Yoriai　バージョン情報");
  auto* layout = new QVBoxLayout(&dialog);
  auto* head = new QHBoxLayout;
  auto* icon = PlainLabel();
  icon->setPixmap(ProgramIcon().pixmap(32, 32));
  head->addWidget(icon);
  auto* titles = new QVBoxLayout;
  auto* name = PlainLabel(QString("Yoriai　V") + kProgramVersion);
  name->setAlignment(Qt::AlignCenter);
  auto* line2 = PlainLabel("小さな事務所のグループウェア");
  line2->setAlignment(Qt::AlignCenter);
  titles->addWidget(name);
  titles->addWidget(line2);
  head->addLayout(titles, 1);
  layout->addLayout(head);

  auto* frame = new QFrame;
  frame->setFrameShape(QFrame::Box);
  auto* grid = new QGridLayout(frame);
  const SystemFigures figures = ReadSystemFigures(App().net.env());
  // The values are made into text here, so that one loop can lay out rows of different units. The
  // third row shows the free share of file handles.
  const struct {
    const char* label;
    int id;
    QString value;
    const char* unit;
  } rows[] = {
      {"使用可能ﾒﾓﾘ容量", 200, QString::number(figures.availableKb), "KB"},
      {"使用可能USERﾒﾓﾘ", 201, QString::number(figures.memoryFreePercent), "%"},
      {"使用可能GDIﾒﾓﾘ", 202, QString::number(figures.handlesFreePercent), "%"},
  };
  int r = 0;
  for (const auto& row : rows) {
    grid->addWidget(PlainLabel(row.label), r, 0);
    grid->addWidget(PlainLabel("："), r, 1);
    auto* value = PlainLabel(row.value);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetControlId(value, row.id);
    grid->addWidget(value, r, 2);
    grid->addWidget(PlainLabel(row.unit), r, 3);
    ++r;
  }
  layout->addWidget(frame);
  auto* ok = new QPushButton("OK");
  SetControlId(ok, 1);
  ok->setDefault(true);
  // The handler may hold a reference to the dialog, because exec() below keeps this stack frame
  // alive while clicks can come.
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&dialog] { dialog.done(0); });
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  FitCaption(&dialog);
  dialog.adjustSize();
  // Centring comes after adjustSize, so that it works from the final size.
  CenterWindow(&dialog);
  // The result is dropped: OK, Escape and the title bar all lead to the same 0.
  dialog.exec();
  return 0;
}

}  // namespace yoriai::ui
