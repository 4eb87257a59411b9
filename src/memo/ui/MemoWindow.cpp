/*
 * Shows one user's memos as a list beside an editable title and text, and turns the buttons into
 * calls on the memo store. lines_ mirrors the list widget row for row: Reload fills both, Delete
 * removes the same index from both, and Shown turns the current row into the identity that
 * reading, updating and deleting need. Add and Update send the contents of the edit fields, and
 * the reload that follows leaves no line selected. Signals of the list are blocked while it is
 * rebuilt or shortened, so Select does not run for those steps.
 */
#include "memo/ui/MemoWindow.h"

#include <QSignalBlocker>

#include "memo/MemoList.h"
#include "memo/MemoSearch.h"
#include "phone/ui/DialFromWindow.h"
#include "store/ListFile.h"
#include "ui/MessageBox.h"
#include "ui/OwnedNet.h"
#include "ui/PlainTextLimit.h"
#include "ui/Printing.h"
#include "ui/QtPrompt.h"
#include "ui/QtText.h"
#include "ui/TabStops.h"
#include "ui/WindowHelpers.h"

namespace yoriai::ui {
namespace {

QPushButton* Button(QWidget* parent, const char* text, int id) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  SetControlId(button, id);
  return button;
}

}  // namespace

MemoWindow::MemoWindow() : FeatureWindow(Feature::kMemo, "Memo", QSize(600, 400)) {
  setObjectName("YraMemo");
  setMinimumSize(400, 250);
  list_ = new QListWidget(this);
  SetControlId(list_, kMemoList);
  list_->setAccessibleName("メモ");
  SetTabStops(list_, yoriai::kMemos.tabStops);
  // The callback looks up lines_ and the user number when it is called, not when it is made, so it
  // works on the lines of the latest Reload.
  find_ = new FindField(this, list_, [this](const std::string& text) {
    return MatchingLines(App().net, MemoSearch(App().net, App().state.userNumber), lines_, SearchText(text));
  });
  title_ = new QLineEdit(this);
  SetControlId(title_, kMemoTitle);
  title_->setAccessibleName("表題");
  LimitEditText(title_, int(kMemoTitleMax));
  text_ = new QPlainTextEdit(this);
  SetControlId(text_, kMemoText);
  text_->setAccessibleName("本文");
  SetFixedFont(text_);
  TabLeavesEditor(text_);
  add_ = Button(this, "登録", kMemoAdd);
  update_ = Button(this, "更新", kMemoUpdate);
  delete_ = Button(this, "削除", kMemoDelete);
  close_ = Button(this, "終了", kMemoClose);
  close_->setDefault(true);
  print_ = Button(this, "印刷", kMemoPrint);
  dial_ = Button(this, "電話", kMemoDial);
  // Tab from the memo on display down the button column, then to the find
  // field over the list.
  ChainTabOrder({text_, close_, add_, update_, delete_, print_, dial_, find_, list_});

  connect(list_, &QListWidget::currentRowChanged, this, &MemoWindow::Select);
  connect(add_, &QPushButton::clicked, this, &MemoWindow::Add);
  connect(update_, &QPushButton::clicked, this, &MemoWindow::Update);
  connect(delete_, &QPushButton::clicked, this, &MemoWindow::Delete);
  connect(close_, &QPushButton::clicked, this, &QWidget::close);
  connect(print_, &QPushButton::clicked, this,
          [this] { PrintText(this, text_, QString::fromUtf8(kCaption)); });
  connect(dial_, &QPushButton::clicked, this, &MemoWindow::Dial);

  // Comes after the widgets are made, because Reload touches the list, the find field and four of
  // the buttons.
  Reload();
  title_->setFocus();
}

void MemoWindow::resizeEvent(QResizeEvent* event) {
  FeatureWindow::resizeEvent(event);
  const int h = ControlRowHeight(title_);
  const int cx = width(), cy = height();
  // Three columns with gaps of 10. With a window of 600 by 400 and h = 24, m is 300 and x is 542:
  // the list covers 10 to 266, the memo 276 to 532, and the buttons begin at 542. List and text
  // start at 44 and are 346 high, ending 10 above the lower edge.
  const int x = cx - 2 * h - 10, m = cx / 2;
  close_->setGeometry(x, 10, 2 * h, h);
  add_->setGeometry(x, h + 20, 2 * h, h);
  update_->setGeometry(x, 2 * h + 20, 2 * h, h);
  delete_->setGeometry(x, 3 * h + 20, 2 * h, h);
  print_->setGeometry(x, 4 * h + 30, 2 * h, h);
  dial_->setGeometry(x, 5 * h + 30, 2 * h, h);
  find_->setGeometry(10, 10, m - h - 20, h);
  list_->setGeometry(10, h + 20, m - h - 20, cy - h - 30);
  title_->setGeometry(m - h, 10, m - h - 20, h);
  text_->setGeometry(m - h, h + 20, m - h - 20, cy - h - 30);
}

// The list from the file again: no line selected, and 削除, 更新, 印刷 and
// 電話 disabled until one is.
void MemoWindow::Reload() {
  WaitCursor wait;
  QtPrompt prompt(this);
  (void)LoadListBox(NetOwnedBy(prompt), App().state.userNumberText, yoriai::kMemos, App().state.userNumber,
                    lines_);
  // Filling the list can move its current row, and Select would then load a memo nobody chose. The
  // block lasts to the end of the method, so it covers setCurrentRow(-1) too. Select would do
  // nothing for row -1 anyway, which is why the buttons are disabled by hand. The title and text
  // fields are not touched.
  const QSignalBlocker quiet(list_);
  list_->clear();
  for (const ListLine& line : lines_) list_->addItem(FromSjis(line.text));
  find_->Apply();
  list_->setCurrentRow(-1);
  EnableSelected(false);
}

void MemoWindow::EnableSelected(bool enabled) {
  delete_->setEnabled(enabled);
  update_->setEnabled(enabled);
  print_->setEnabled(enabled);
  dial_->setEnabled(enabled);
}

// Gives nothing when no line is current (row -1) or the row has no entry in lines_. With the third
// of five lines current, the result holds 5, 2 and the identity of lines_[2].
std::optional<ShownMemo> MemoWindow::Shown() const {
  const int row = list_->currentRow();
  if (row < 0 || size_t(row) >= lines_.size()) return std::nullopt;
  return ShownMemo{int(lines_.size()), row, lines_[size_t(row)].identity};
}

// The row passed by the signal is ignored; Shown reads the current one again and checks its range.
void MemoWindow::Select(int) {
  auto shown = Shown();
  if (!shown) return;
  QtPrompt prompt(this);
  const SharedDir net = NetOwnedBy(prompt);
  ListRecord memo;
  if (!ReadShownMemo(net, App().state.userNumber, *shown, memo).ok()) {
    text_->clear();
    return;
  }
  EnableSelected(true);
  title_->setText(FromSjisOneLine(memo.PlainTitle()));
  BodyView view;
  Status s = LoadMemoText(net, App().state.userNumber, memo, view);
  // The view is applied before the status is looked at, so a change set by LoadMemoText reaches
  // the field even when the call also failed. With neither of the two changes the field keeps its
  // text.
  if (view.change == BodyView::Change::kEmpty) text_->clear();
  if (view.change == BodyView::Change::kSet) text_->setPlainText(FromSjisLines(view.text));
  if (!s.ok()) ShowMessage(this, QString("ファイルの入力に失敗しました\n%1").arg(FromLocalPath(s.path)));
}

// Works from the edit fields alone, so the text of a selected memo can be stored again as a new
// one. Text that does not convert to Shift-JIS ends the method before anything is written. After a
// failed write there is no reload, and the selection and fields stay as they are.
void MemoWindow::Add() {
  auto title = EditSjis(title_);
  if (!title) return;
  auto text = PlainTextSjis(text_);
  if (!text) return;
  QtPrompt prompt(this);
  bool added = false;
  {
    WaitCursor wait;
    int number = 0;
    added = AddMemo(NetOwnedBy(prompt), MemoOwner{App().state.userNumber, App().state.userName}, *title,
                    *text, number)
                .ok();
  }
  if (added) Reload();
}

// Needs a selected line, unlike Add. The list is reloaded whatever the outcome, so it again
// follows the file, and the selection is lost.
void MemoWindow::Update() {
  auto shown = Shown();
  if (!shown) return;
  auto title = EditSjis(title_);
  if (!title) return;
  auto text = PlainTextSjis(text_);
  if (!text) return;
  QtPrompt prompt(this);
  {
    WaitCursor wait;
    (void)UpdateMemo(NetOwnedBy(prompt), App().state.userNumber, *shown, *title, *text);
  }
  Reload();
}

// The line goes and the title is emptied; the text stays, and so do 更新,
// 印刷 and 電話. A line whose memo could not be deleted stays as it was
// (the prompt said why).
void MemoWindow::Delete() {
  auto shown = Shown();
  if (!shown) return;
  QtPrompt prompt(this);
  bool deleted = false;
  {
    WaitCursor wait;
    deleted = DeleteMemo(NetOwnedBy(prompt), App().state.userNumber, *shown).ok();
  }
  if (!deleted) return;
  title_->clear();
  // Taking the current item makes a neighbour current; unblocked, Select would put that memo into
  // the fields.
  const QSignalBlocker quiet(list_);
  // takeItem hands ownership to the caller, hence the delete. lines_ must lose the same index, or
  // every later row would stand for the wrong memo.
  delete list_->takeItem(shown->line);
  lines_.erase(lines_.begin() + shown->line);
  list_->setCurrentRow(-1);
  delete_->setEnabled(false);
}

void MemoWindow::Dial() {
  // A line break in the selection is a character no number holds: the
  // dialler refuses it.
  const QString selected = text_->textCursor().selectedText().replace(QChar::ParagraphSeparator, '\n');
  // Only a selection that Shift-JIS cannot hold is refused here; anything else, an empty selection
  // included, goes on to DialFromWindow.
  auto number = ToSjis(selected);
  if (!number) return ShowMessage(this, "電話番号として認識できない文字があります");
  (void)DialFromWindow(this, *number);
}

void OpenMemoWindow() {
  OpenFeatureWindow(Feature::kMemo, [] { return new MemoWindow; });
}

}  // namespace yoriai::ui
