/*
 * Three modal dialogs edit the launcher's region tables through a reference shared with the
 * caller. The list dialog changes function rectangles in the tables at once and keeps a copy taken
 * at opening for cancel; its program lines live in a vector of its own, and both are saved
 * together on OK. The rectangle dialog, started from a function line, touches its slot only on OK.
 * The binding dialog gathers a choice and hands it with the dragged rectangle to BindSelection.
 * When saving or binding fails, accept returns early and the dialog stays open.
 */
#include "launcher/ui/LauncherMenuDialogs.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>

#include "launcher/LauncherMenu.h"
#include "ui/AppContext.h"
#include "ui/FileDialogs.h"
#include "ui/MessageBox.h"
#include "ui/QtText.h"
#include "ui/TabStops.h"
#include "ui/WindowHelpers.h"

namespace yoriai::ui {
namespace {

constexpr char kMenuCaption[] = "Yoriai　メニュー設定";
// The header is an ordinary row 0 in both lists, so a line's row is one more than its index: row 1
// is slot 0. Its four tabs use up the four stops below.
constexpr char kListHeader[] = "メニュー\tLEFT\tTOP\tRIGHT\tBOTTOM";
// Tab stops of both lists, in dialog units.
constexpr int kTabStopsDlu[] = {84, 112, 140, 168};
// Added straight to painter coordinates, so unlike the stops it is not in dialog units.
constexpr int kFileIndent = 16;

// Control ids of dialog 978's function buttons, in function-number order.
constexpr int kFunctionButtonIds[kFunctionCount] = {1223, 106,  1224, 1225, 1226, 1137,
                                                    1227, 1138, 1228, 1229, 1005, 1234};
constexpr int kProgramButtonId = 4;

// The text starts with a tab so that it can be appended straight to a name: {10, 20, 110, 60}
// gives "\t10\t20\t110\t60".
QString RectFields(const Rect& r) {
  return QString("\t%1\t%2\t%3\t%4").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom);
}

// The slot is used as an index without a check, so callers must keep it within 0 to kFunctionCount
// - 1.
QString FunctionLine(const LauncherRegions& regions, int slot) {
  return QString::fromUtf8(FunctionName(slot)) + RectFields(regions.functions[size_t(slot)].rect);
}

// The file name goes last, as the sixth tab field (index 5), which is where
// ProgramLineDelegate::paint looks for it.
QString ProgramLine(const ProgramRecord& r) {
  return FromSjis(r.title) + RectFields(r.rect) + "\t" + FromSjis(r.fileName);
}

// Draws a line of the program list on two lines: the title and the four
// numbers at the list's tab stops, and under them the file name, indented.
class ProgramLineDelegate final : public QStyledItemDelegate {
 public:
  // The stops are turned into pixels once, here, and shared by paint and sizeHint. The list is
  // passed on as the parent, so it deletes the delegate.
  explicit ProgramLineDelegate(QListWidget* list) : QStyledItemDelegate(list) {
    for (int dlu : kTabStopsDlu) stops_.push_back(DialogUnitsToPixels(list, dlu));
  }

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    p->save();
    p->fillRect(option.rect, selected ? pal.highlight() : pal.base());
    p->setPen(selected ? pal.highlightedText().color() : pal.text().color());
    // "A\t10\t20\t110\t60\tA.EXE" splits into six fields: the first five go on the upper line, the
    // sixth below. The header row has only five, so its lower half stays empty.
    const QStringList fields = index.data().toString().split('\t');
    // The upper half of the row, inset by 2 pixels. Shifting it down by its own height gives the
    // lower half, so both lines keep the same left edge.
    const QRect top(option.rect.topLeft() + QPoint(2, 0),
                    QSize(option.rect.width() - 2, option.rect.height() / 2));
    const QStringList columns = fields.mid(0, 5);
    const std::vector<int> offsets = ColumnOffsets(columns, stops_, option.fontMetrics);
    for (int i = 0; i < columns.size(); ++i) {
      p->drawText(top.adjusted(offsets[size_t(i)], 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, columns[i]);
    }
    if (fields.size() > 5) {
      p->drawText(top.translated(0, top.height()).adjusted(kFileIndent, 0, 0, 0),
                  Qt::AlignLeft | Qt::AlignVCenter, fields[5]);
    }
    if (option.state & QStyle::State_HasFocus) {
      p->setPen(QPen(pal.text().color(), 1, Qt::DotLine));
      // A one-pixel pen draws the right and bottom edges just outside the rectangle it is given;
      // the -1 keeps them inside the row, where the next repaint covers them.
      p->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    p->restore();
  }

  // Twice the height of a line of text.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    const QFontMetrics& fm = option.fontMetrics;
    // The width allows eight average characters after the last stop for BOTTOM and leaves the file
    // name out of account. With a height of 15 and leading of 1 the row is 2 * 16 + 2 = 34 pixels
    // high.
    return QSize(stops_.back() + 8 * fm.averageCharWidth(), 2 * (fm.height() + fm.leading()) + 2);
  }

 private:
  std::vector<int> stops_;
};

QListWidget* MakeList(QWidget* parent, int id, bool programLines) {
  auto* list = new QListWidget(parent);
  SetControlId(list, id);
  if (programLines) {
    // A view does not take ownership of its delegate, so the list is also given as its parent. The
    // delegate lays out tabs itself, which is why only the other list gets SetTabStops.
    list->setItemDelegate(new ProgramLineDelegate(list));
  } else {
    SetTabStops(list, kTabStopsDlu);
  }
  // The last stop plus 60 is 228 dialog units, which leaves room for the column that starts at
  // that stop.
  list->setMinimumWidth(DialogUnitsToPixels(list, kTabStopsDlu[3] + 60));
  return list;
}

}  // namespace

// ---- dialog 974 ----

LauncherMenuDialog::LauncherMenuDialog(QWidget* owner, LauncherRegions& regions)
    : QDialog(owner), regions_(regions), opened_(regions) {
  // opened_ was copied in the initializer list, before any control exists that could change the
  // tables.
  setWindowTitle(kMenuCaption);
  // The tabs 3 and 4 over the page frame 1095; the lists are their pages.
  tabs_ = new QTabWidget(this);
  SetControlId(tabs_, 1095);
  functionList_ = MakeList(this, 1217, false);
  programList_ = MakeList(this, 1218, true);
  tabs_->addTab(functionList_, "機能");
  tabs_->addTab(programList_, "ﾌﾟﾛｸﾞﾗﾑ");
  functionList_->setAccessibleName("機能");
  programList_->setAccessibleName("ﾌﾟﾛｸﾞﾗﾑ");
  auto* remove = new QPushButton("削除", this);
  SetControlId(remove, 1136);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(remove);
  buttons->addStretch();
  buttons->addWidget(OkCancelRow(this));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_, 1);
  layout->addLayout(buttons);

  // The header must go in first: EditFunction and DeleteSelected both take row - 1 as the index.
  functionList_->addItem(kListHeader);
  for (int slot = 0; slot < kFunctionCount; ++slot) functionList_->addItem(FunctionLine(regions_, slot));
  programList_->addItem(kListHeader);
  // The program lines come from the program file, not from regions_. programs_[i] is shown on row
  // i + 1, and that pairing must hold for as long as the dialog is open.
  programs_ = ReadProgramFile(App().config, App().launcherDirs);
  for (const ProgramRecord& r : programs_) programList_->addItem(ProgramLine(r));
  // Room for every function line without scrolling.
  functionList_->setMinimumHeight(functionList_->sizeHintForRow(0) * (kFunctionCount + 1) +
                                  2 * functionList_->frameWidth() + 4);

  // Only function lines can be opened for editing; a program line can only be deleted here.
  OnItemChosen(functionList_, this,
               [this](QListWidgetItem* item) { EditFunction(functionList_->row(item)); });
  connect(remove, &QPushButton::clicked, this, &LauncherMenuDialog::DeleteSelected);
  adjustSize();
  CenterWindow(this);
}

void LauncherMenuDialog::EditFunction(int line) {
  // Shuts out the header (row 0) and a row of -1. Row 1 edits slot 0 and row 12 slot 11.
  if (line < 1 || line > kFunctionCount) return;
  // After a cancel the slot is unchanged, so its line needs no new text.
  if (RunRegionRectDialog(this, regions_, line - 1) != 1) return;
  functionList_->item(line)->setText(FunctionLine(regions_, line - 1));
  functionList_->setCurrentRow(line);
}

void LauncherMenuDialog::DeleteSelected() {
  const bool functions = tabs_->currentWidget() == functionList_;
  QListWidget* list = functions ? functionList_ : programList_;
  // A list can have a current item that is not selected, so both are asked. -1 (nothing chosen)
  // and 0 (the header) are then stopped by one test.
  const int line = list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
  if (line < 1) return;
  if (functions) {
    // A function slot is fixed, so its line stays and is only rewritten from the table; a program
    // line disappears altogether.
    SetFunctionRegion(regions_, line - 1);
    list->item(line)->setText(FunctionLine(regions_, line - 1));
  } else {
    // The vector and the list shrink together so that later rows still match: deleting row 3
    // removes programs_[2], and the old row 4 becomes row 3. takeItem hands the item over to the
    // caller, hence the delete.
    programs_.erase(programs_.begin() + (line - 1));
    delete list->takeItem(line);
  }
}

// Deleted program lines have touched only programs_ until now; this is the first point at which
// they reach the files, along with the function rectangles.
void LauncherMenuDialog::accept() {
  // What could not be written was told; the dialog stays with what was set.
  if (!SaveLauncherMenu(App().config, App().launcherDirs, regions_, programs_)) return;
  QDialog::accept();
}

// QDialog comes here for Escape and the window's close button too, so those also undo the edits.
// programs_ needs no restoring, as it is the dialog's own copy.
void LauncherMenuDialog::reject() {
  // The edits were made in the main window's tables: put back what they held.
  regions_ = opened_;
  QDialog::reject();
}

// ---- dialog 977 ----

RegionRectDialog::RegionRectDialog(QWidget* owner, LauncherRegions& regions, int slot)
    : QDialog(owner), regions_(regions), slot_(slot) {
  setWindowTitle(kMenuCaption);
  auto* name = PlainLabel(QString::fromUtf8(FunctionName(slot)), this);
  SetControlId(name, 3);
  auto* form = new QFormLayout;
  const Rect& r = regions_.functions[size_t(slot)].rect;
  const std::pair<const char*, int> fields[] = {
      {"LEFT", r.left}, {"TOP", r.top}, {"RIGHT", r.right}, {"BOTTOM", r.bottom}};
  // The ids run 1219 to 1222 in the order of the fields above. accept() reads the edits by these
  // numbers, so the two orders must stay the same.
  int id = 1219;
  for (const auto& [label, value] : fields) {
    auto* edit = new QLineEdit(QString::number(value), this);
    SetControlId(edit, id++);
    AddFormRow(form, label, edit);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(name);
  layout->addLayout(form);
  layout->addWidget(OkCancelRow(this));
  FitCaption(this);
  adjustSize();
  CenterWindow(this);
}

// Only the first four characters of each edit count: "12345" is read as 1234. The table changes
// here and not while typing, so cancel has nothing to put back; writing the files is left to the
// list dialog's own OK.
void RegionRectDialog::accept() {
  auto field = [this](int id) {
    return ParseRectField(Control<QLineEdit>(this, id)->text().left(4).toStdString());
  };
  SetFunctionRegion(regions_, slot_, {field(1219), field(1220), field(1221), field(1222)});
  QDialog::accept();
}

// ---- dialog 978 ----

MenuSelectDialog::MenuSelectDialog(QWidget* owner, LauncherRegions& regions, const Rect& selection)
    : QDialog(owner), regions_(regions), selection_(selection) {
  setWindowTitle(kMenuCaption);
  auto* note = PlainLabel(this);
  SetControlId(note, 1230);
  // One exclusive group spans the functions and the program button although they sit in different
  // layouts, so only one of them can be checked. Group ids are the function numbers, with
  // kFunctionCount for the program.
  auto* group = new QButtonGroup(this);
  auto* grid = new QGridLayout;
  for (int n = 0; n < kFunctionCount; ++n) {
    auto* radio = new QRadioButton(QString::fromUtf8(FunctionName(n)), this);
    SetControlId(radio, kFunctionButtonIds[n]);
    group->addButton(radio, n);
    // Fills two columns of six downwards: function 7 goes to row 1 of column 1.
    grid->addWidget(radio, n % 6, n / 6);
  }
  auto* program = new QRadioButton("プログラム", this);
  SetControlId(program, kProgramButtonId);
  group->addButton(program, kFunctionCount);

  auto* titleLabel = PlainLabel("タイトル", this);
  auto* fileLabel = PlainLabel("ファイル名", this);
  SetControlId(titleLabel, 1113);
  SetControlId(fileLabel, 1112);
  auto* title = new QLineEdit(this);
  auto* file = new QLineEdit(this);
  SetControlId(title, 1148);
  SetControlId(file, 1146);
  titleLabel->setBuddy(title);
  fileLabel->setBuddy(file);
  LimitEditText(title, int(kProgramTitleMax));
  LimitEditText(file, int(kProgramFileMax));
  file->setMinimumWidth(fontMetrics().horizontalAdvance(QString(40, 'x')));
  auto* browse = new QPushButton("参照", this);
  SetControlId(browse, 3);
  // No radio button is checked at first, so the handler below has not yet had a reason to enable
  // this.
  browse->setEnabled(false);

  auto* programRows = new QGridLayout;
  programRows->addWidget(program, 0, 0, 1, 3);
  programRows->addWidget(titleLabel, 1, 0);
  programRows->addWidget(title, 1, 1, 1, 2);
  programRows->addWidget(fileLabel, 2, 0);
  programRows->addWidget(file, 2, 1);
  programRows->addWidget(browse, 2, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(note);
  layout->addLayout(grid);
  layout->addSpacing(6);
  layout->addLayout(programRows);
  layout->addWidget(OkCancelRow(this));

  // A change of choice reports the button going off as well as the one going on. Acting only on
  // the latter makes the result independent of their order.
  connect(group, &QButtonGroup::idToggled, this, [browse](int id, bool on) {
    if (on) browse->setEnabled(id == kFunctionCount);
  });
  connect(browse, &QPushButton::clicked, this, &MenuSelectDialog::Browse);
  // With no program slot left, only functions can be chosen. The controls are hidden, not left
  // out, because accept() still looks up the program button by its id and finds it unchecked. This
  // comes before adjustSize so that the dialog shrinks to what is shown.
  if (ProgramSlotsFull(regions_)) {
    for (QWidget* w : std::initializer_list<QWidget*>{program, title, file, browse, titleLabel, fileLabel})
      w->hide();
  }
  adjustSize();
  CenterWindow(this);
}

void MenuSelectDialog::Browse() {
  const QString path = GetOpenProgram(this, "Yoriai　起動ファイル選択");
  // An empty path means that no file was picked; what was typed before is kept.
  if (!path.isEmpty()) Control<QLineEdit>(this, 1146)->setText(path);
}

void MenuSelectDialog::accept() {
  RegionBinding binding;
  // With nothing checked, binding.function keeps its default, and BindSelection has to deal with
  // that.
  for (int n = 0; n < kFunctionCount; ++n) {
    if (Control<QRadioButton>(this, kFunctionButtonIds[n])->isChecked()) binding.function = n;
  }
  binding.program = Control<QRadioButton>(this, kProgramButtonId)->isChecked();
  // The edits are converted only for a program, so text left in them cannot hold up a function
  // binding. The title is passed first and the file name second, matching the indexes below.
  if (binding.program) {
    // Text Shift-JIS cannot hold is told and stays in its edit.
    const auto typed = EditSjis({Control<QLineEdit>(this, 1148), Control<QLineEdit>(this, 1146)});
    if (!typed) return;
    binding.title = (*typed)[0];
    binding.fileName = (*typed)[1];
  }
  // Not bound: the dialog stays with what was typed; a failed write was told.
  std::string refusal;
  if (!BindSelection(App().config, App().launcherDirs, regions_, selection_, binding, refusal).ok()) {
    if (!refusal.empty()) ShowMessage(this, QString::fromStdString(refusal));
    return;
  }
  QDialog::accept();
}

// exec() blocks in its own event loop until the dialog ends. The dialog keeps a reference to the
// tables, which must therefore outlive the call.
int RunLauncherMenuDialog(QWidget* owner, LauncherRegions& regions) {
  LauncherMenuDialog dialog(owner, regions);
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

int RunRegionRectDialog(QWidget* owner, LauncherRegions& regions, int slot) {
  RegionRectDialog dialog(owner, regions, slot);
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

int RunMenuSelectDialog(QWidget* owner, LauncherRegions& regions, const Rect& selection) {
  MenuSelectDialog dialog(owner, regions, selection);
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

}  // namespace yoriai::ui
