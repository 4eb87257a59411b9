/*
 * Builds the phone memo form and fills it from a PhoneMemoView. The constructor creates the
 * controls, makes them editable or read-only, and lays them out in a grid. Show converts the
 * stored Shift-JIS texts for the controls, and Choice reads the radio buttons back. The two agree
 * on one numbering: button i of the array stands for choice i + 1, and 0 means no choice.
 */
#include "phone/ui/PhoneMemoFields.h"

#include <QButtonGroup>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>

#include "phone/ui/PhoneMemoDialogs.h"
#include "ui/MessageBox.h"
#include "ui/PlainTextLimit.h"
#include "ui/QtText.h"
#include "ui/WindowHelpers.h"

namespace yoriai::ui {
namespace {

// The order matters: text i labels the button with control id kTelCallBack + i, which stands for
// choice i + 1. Swapping two texts would change what an already stored choice says.
constexpr const char* kChoiceTexts[] = {"電話をいただきたい", "また電話します", "伝言があります"};

template <typename T>
T* WithId(int id, T* control) {
  // Hands the control back with its own type, so one expression can create it, give it its id and
  // store it.
  SetControlId(control, id);
  return control;
}

}  // namespace

PhoneMemoFields::PhoneMemoFields(QWidget* parent, bool editable) : QWidget(parent) {
  time_ = WithId(kTelTime, PlainLabel(this));
  caller_ = WithId(kTelCaller, new QLineEdit(this));
  auto* group = new QButtonGroup(this);  // made in the order Tab takes them: as the rows read
  for (int i = 0; i < 3; ++i) {
    choices_[size_t(i)] = WithId(kTelCallBack + i, new QRadioButton(kChoiceTexts[i], this));
    group->addButton(choices_[size_t(i)], i + 1);
  }
  number_ = WithId(kTelNumber, new QLineEdit(this));
  message_ = WithId(kTelMessage, new QPlainTextEdit(this));
  message_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  caller_->setAccessibleName("相手（様より）");
  number_->setAccessibleName("電話番号");
  message_->setAccessibleName("用件");
  TabLeavesEditor(message_);
  taker_ = WithId(kTelTaker, PlainLabel(this));
  // The casts give the list a single element type; without them the loop could not deduce one from
  // two line edits and a plain text edit.
  for (QWidget* w :
       {static_cast<QWidget*>(caller_), static_cast<QWidget*>(number_), static_cast<QWidget*>(message_)}) {
    SetFixedFont(w);
  }
  if (editable) {
    // The limits matter only where the user can type. The message gets none here.
    LimitEditText(caller_, int(kCallerMax));
    LimitEditText(number_, int(kPhoneNumberMax));
  } else {
    caller_->setReadOnly(true);
    number_->setReadOnly(true);
    message_->setReadOnly(true);
    // A radio button has no read-only mode, so both ways to change it are closed: clicks pass
    // through it, and without focus no key reaches it.
    for (QRadioButton* r : choices_) {  // shown as stored, never changed here
      r->setAttribute(Qt::WA_TransparentForMouseEvents);
      r->setFocusPolicy(Qt::NoFocus);
    }
  }

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(time_, 0, 0, 1, 4);
  grid->addWidget(caller_, 1, 0, 1, 3);
  grid->addWidget(PlainLabel("様より", this), 1, 3);
  grid->addWidget(choices_[0], 2, 0);
  auto* tel = PlainLabel("℡", this);
  QFont telFont = tel->font();  // the one-character sign, legible at a larger size
  telFont.setPointSizeF(telFont.pointSizeF() * 1.5);
  tel->setFont(telFont);
  grid->addWidget(tel, 2, 1, Qt::AlignRight);
  grid->addWidget(number_, 2, 2, 1, 2);
  grid->addWidget(choices_[1], 3, 0, 1, 4);
  grid->addWidget(choices_[2], 4, 0, 1, 4);
  grid->addWidget(message_, 5, 0, 1, 4);
  auto* takerRow = new QHBoxLayout;
  takerRow->addStretch();
  takerRow->addWidget(PlainLabel("（受）", this));
  takerRow->addWidget(taker_);
  grid->addLayout(takerRow, 6, 0, 1, 4);
  // Spare width goes to column 2, which the caller, the number and the message span; spare height
  // goes to the message row.
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(5, 1);
  // Minimum sizes are multiples of a row height, so they follow the font. A row of 20 pixels gives
  // a number field 100 wide and a message 260 by 100.
  const int row = ControlRowHeight(message_);
  number_->setMinimumWidth(row * 5);
  caller_->setMinimumWidth(row * 10);
  message_->setMinimumSize(row * 13, row * 5);
  taker_->setMinimumWidth(row * 5);
}

int PhoneMemoFields::Choice() const {
  // Counts as Show does: with only the second button checked, i is 1 and the result is 2.
  for (int i = 0; i < 3; ++i) {
    if (choices_[size_t(i)]->isChecked()) return i + 1;
  }
  return kCallBackNone;
}

void PhoneMemoFields::Show(const PhoneMemoView& view) {
  time_->setText(FromSjis(view.timeLine));
  caller_->setText(FromSjisOneLine(view.caller));
  number_->setText(FromSjisOneLine(view.number));
  taker_->setText(FromSjisOneLine(view.name));
  // An exclusive group keeps one button checked; clearing all needs it off.
  QButtonGroup* group = choices_[0]->group();
  group->setExclusive(false);
  // Choice 2 checks only button 1 of the array; 0, or a value above 3, leaves the three unchecked.
  for (int i = 0; i < 3; ++i) choices_[size_t(i)]->setChecked(view.choice == i + 1);
  group->setExclusive(true);
  switch (view.body.change) {
    case BodyView::Change::kEmpty:
      message_->clear();
      break;
    // The message control keeps the text it already has, while the other fields have just been
    // replaced.
    case BodyView::Change::kKeep:
      break;
    case BodyView::Change::kSet:
      message_->setPlainText(FromSjisLines(view.body.text));
      break;
  }
  // Comes last, so the fields are already filled when the failed body is reported.
  if (!view.bodyStatus.ok()) ShowWarning(this, "ファイルの入力に失敗しました");
}

}  // namespace yoriai::ui
