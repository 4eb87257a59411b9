/*
 * Lets the user enter one person's status for one day, and offers entry points for the user's own
 * status and for a given user and day. The dialog loads the stored record, shows its three times
 * in number labels, and has one set of hour and minute buttons that works on whichever time row is
 * selected. Those labels, not the buttons, hold the times: clicks and typing write to them, and OK
 * reads them back, checks them, stamps the record and saves it. The dialog closes with 1 only
 * after the save succeeded.
 */
#include "board/ui/StatusEntryDialog.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <algorithm>
#include <array>
#include <cstdio>

#include "board/BoardSettings.h"
#include "board/Destinations.h"
#include "board/StatusFiles.h"
#include "settings/SettingsKeys.h"
#include "ui/AppContext.h"
#include "ui/ComposeDialog.h"
#include "ui/MessageBox.h"
#include "ui/OwnedNet.h"
#include "ui/QtText.h"
#include "ui/SoundSetting.h"
#include "ui/WindowHelpers.h"
#include "users/UserRegistry.h"

namespace yoriai::ui {
namespace {

// The hour buttons and the minute buttons each need twelve consecutive ids: BuildPicker counts
// from the first to the last, and Show finds a button by its distance from the first.
enum : int {
  kNameStatic = 1054,
  kDestinationCombo = 1021,
  kFreeTextEdit = 1187,
  kCancelButton = 1116,
  kFirstHourButton = 1024,  // 8時; id minus 1016 is the hour
  kLastHourButton = 1035,
  kOtherHourButton = 1036,
  kOtherHourEdit = 1037,
  kFirstMinuteButton = 1038,  // 0分; (id minus 1038) x 5 is the minute
  kLastMinuteButton = 1049,
  kOtherMinuteButton = 1051,
  kOtherMinuteEdit = 1050,
};

// The three time rows: their button and the statics of hour and minute.
struct TimeRow {
  int button;
  const char* label;
  int hourStatic;
  int minuteStatic;
};
// The order is fixed: the constructor and Accept pair these rows by index with return time,
// arrival and departure, and the free text sits beside row 0.
constexpr std::array<TimeRow, 3> kRows{{
    {1157, "戻り時間", 1052, 1053},
    {1158, "出社予定", 1065, 1066},
    {1159, "退社予定", 1086, 1087},
}};

Date ToDate(QDate d) {
  return Date{std::chrono::year(d.year()), std::chrono::month(unsigned(d.month())),
              std::chrono::day(unsigned(d.day()))};
}

// The year is written in full: years since 1900 would read "126年".
QString Caption(Date date) {
  char text[64];
  std::snprintf(text, sizeof text, "%2d年 %2d月 %2d日（", int(date.year()), unsigned(date.month()),
                unsigned(date.day()));
  // The format's own text is UTF-8 while WeekdayName gives Shift-JIS, so the two are converted
  // apart. 5 March 2026 reads "2026年  3月  5日（木曜）".
  return QString::fromUtf8(text) + FromSjis(WeekdayName(date)) + "）";
}

// A static's text read as an unsigned number; empty gives 0.
int StaticNumber(const QLabel* label) { return label->text().toInt(); }

// One of the two sets of buttons (hours or minutes) with its その他 and
// its two-digit edit.
struct Picker {
  QButtonGroup* group;
  QRadioButton* other;
  QLineEdit* edit;
};

class StatusEntryDialog : public ComposeDialog {
 public:
  StatusEntryDialog(QWidget* owner, const StatusTarget& target, Date date)
      : ComposeDialog(owner), target_(target), date_(date) {
    // The load's result can be ignored: without a whole record on file, record_ holds only the
    // person's name, and the dialog starts with empty texts and 0:00 in each row.
    setWindowTitle(Caption(date));
    (void)LoadBoardRecord(App().net, target.numberText, target.name, date, record_);
    Build();
    FillDestinations();
    // Set after the list is filled, because an empty combo box makes the first item added to it
    // current and puts that item's text in the edit.
    combo_->setEditText(FromSjisOneLine(record_.destination));
    freeText_->setText(FromSjisOneLine(record_.freeText));
    const std::array<ClockTime, 3> times{record_.returnTime, record_.arrival, record_.departure};
    for (size_t i = 0; i < kRows.size(); ++i) {
      Static(kRows[i].hourStatic)->setText(QString::number(times[i].hour));
      Static(kRows[i].minuteStatic)->setText(QString::number(times[i].minute));
    }
    // setChecked emits no clicked signal, so the first row's time is shown by the direct call that
    // follows. The statics must be filled by then, since ShowTime reads them.
    Control<QRadioButton>(this, kRows[0].button)->setChecked(true);
    ShowTime(0);
    adjustSize();
    CenterWindow(this);
  }

  const std::string& destination() const { return record_.destination; }

 private:
  QLabel* Static(int id) const { return Control<QLabel>(this, id); }

  // Has to run before anything looks a control up by id, as Static and ShowTime do.
  void Build() {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    auto* name = PlainLabel(FromSjisOneLine(target_.name));
    SetControlId(name, kNameStatic);
    combo_ = new QComboBox;
    SetControlId(combo_, kDestinationCombo);
    combo_->setEditable(true);
    // Enter in the edit must not add the typed text to the offered destinations.
    combo_->setInsertPolicy(QComboBox::NoInsert);
    LimitEditText(combo_->lineEdit(), int(kDestinationMax));
    combo_->setMinimumWidth(combo_->fontMetrics().averageCharWidth() * 44);
    auto* destination = PlainLabel("行先");
    destination->setBuddy(combo_);
    top->addWidget(PlainLabel("名前"), 0, 0);
    top->addWidget(name, 0, 1);
    top->addWidget(destination, 1, 0);
    top->addWidget(combo_, 1, 1);
    layout->addLayout(top);

    auto* times = new QGridLayout;
    auto* rowGroup = new QButtonGroup(this);
    for (size_t i = 0; i < kRows.size(); ++i) {
      const TimeRow& row = kRows[i];
      auto* button = new QRadioButton(row.label);
      SetControlId(button, row.button);
      rowGroup->addButton(button, row.button);
      times->addWidget(button, int(i), 0);
      int column = 1;
      for (auto [id, unit] : {std::pair{row.hourStatic, "時"}, std::pair{row.minuteStatic, "分"}}) {
        auto* value = PlainLabel();
        SetControlId(value, id);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance("000"));
        times->addWidget(value, int(i), column++);
        times->addWidget(PlainLabel(unit), int(i), column++);
      }
      connect(button, &QRadioButton::clicked, this, [this, i] { ShowTime(i); });
    }
    freeText_ = new QLineEdit;
    SetControlId(freeText_, kFreeTextEdit);
    freeText_->setAccessibleName("戻り時間のメモ");
    LimitEditText(freeText_, int(kFreeTextMax));
    freeText_->setMaximumWidth(freeText_->fontMetrics().averageCharWidth() * 12);
    // Columns 1 to 4 hold the hour, its unit, the minute and its unit, so the free text takes
    // column 5 of the return time's row, and the empty column 6 takes the spare width.
    times->addWidget(freeText_, 0, 5);
    times->setColumnStretch(6, 1);
    layout->addLayout(times);

    // Hour ids give their value directly: 1024 is 8 and 1035 is 19. Any other hour goes through
    // その他.
    hours_ = BuildPicker(
        layout, "時", kFirstHourButton, kLastHourButton, kOtherHourButton, kOtherHourEdit,
        [](int id) { return id - 1016; }, &TimeRow::hourStatic);
    // Minute ids go in steps of five: 1038 is 0, 1045 is 35 and 1049 is 55.
    minutes_ = BuildPicker(
        layout, "分", kFirstMinuteButton, kLastMinuteButton, kOtherMinuteButton, kOtherMinuteEdit,
        [](int id) { return (id - kFirstMinuteButton) * 5; }, &TimeRow::minuteStatic);

    layout->addLayout(CenteredOkCancelRow(this, "OK", kCancelButton, [this] { Accept(); }));
  }

  // The buttons of one unit in a group box: twelve values on two rows and
  // その他 with its edit. A click sets the selected row's static.
  template <typename ValueOf>
  Picker BuildPicker(QVBoxLayout* layout, const char* title, int first, int last, int otherId, int editId,
                     ValueOf valueOf, int TimeRow::*staticOf) {
    auto* box = new QGroupBox(title);
    auto* grid = new QGridLayout(box);
    Picker p{new QButtonGroup(this), new QRadioButton("その他"), new QLineEdit};
    const char* unit = title;
    int columnWidth = 0;
    for (int id = first; id <= last; ++id) {
      const int value = valueOf(id);
      auto* button = new QRadioButton(ButtonText(value) + unit);
      SetControlId(button, id);
      p.group->addButton(button, id);
      // Six to a row: hour id 1030 is 6 past the first, so 14時 opens the second row.
      grid->addWidget(button, (id - first) / 6, (id - first) % 6);
      columnWidth = std::max(columnWidth, button->sizeHint().width());
      // The picker is captured by value, as the local goes away; the copy points to the same
      // widgets. row_ is read at the click, so one handler serves all three time rows.
      connect(button, &QRadioButton::clicked, this, [this, p, value, staticOf] {
        Static(kRows[row_].*staticOf)->setText(QString::number(value));
        // The group has already unchecked その他 when clicked arrives, so the empty text this sends
        // to the textChanged handler does not blank the static just set.
        p.edit->clear();
      });
    }
    SetControlId(p.other, otherId);
    p.group->addButton(p.other, otherId);
    SetControlId(p.edit, editId);
    p.edit->setMaxLength(2);
    // Only the form is limited here. 99 can be typed, and Accept refuses it.
    p.edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,2}"), p.edit));
    p.edit->setMaximumWidth(p.edit->fontMetrics().horizontalAdvance("0000"));
    // その他 and its edit in a row of their own, so that the six columns
    // of buttons are spaced evenly.
    auto* other = new QHBoxLayout;
    other->addWidget(p.other);
    other->addWidget(p.edit);
    other->addStretch();
    grid->addLayout(other, 2, 0, 1, 6);
    for (int column = 0; column < 6; ++column) {
      grid->setColumnMinimumWidth(column, columnWidth);
      grid->setColumnStretch(column, 1);
    }
    // After a click on a value button the edit is empty, so choosing その他 blanks the static, which
    // counts as 0 until something is typed.
    connect(p.other, &QRadioButton::clicked, this, [this, p, staticOf] {
      Static(kRows[row_].*staticOf)->setText(p.edit->text().left(2));
      p.edit->setFocus();
    });
    connect(p.edit, &QLineEdit::textChanged, this, [this, p, staticOf](const QString& text) {
      if (showing_) return;
      QLabel* target = Static(kRows[row_].*staticOf);
      if (!text.isEmpty()) {
        // Typing takes the choice over from the value buttons. setChecked does not emit clicked,
        // so the handler above does not run.
        if (!p.other->isChecked()) p.other->setChecked(true);
        target->setText(text);
      } else if (p.other->isChecked()) {
        target->clear();
      }
    });
    layout->addWidget(box);
    return p;
  }

  // Full-width digits for the single-digit buttons, as "８時" and "０分".
  static QString ButtonText(int value) {
    // The full-width digits follow each other from U+FF10, so 8 gives U+FF18.
    return value < 10 ? QString(QChar(0xFF10 + value)) : QString::number(value);
  }

  // The selected row's time on the buttons.
  void ShowTime(size_t row) {
    row_ = row;
    // Keeps the textChanged handler from writing back while the pickers are filled. Otherwise
    // selecting a row with a blank hour, shown as 0 in the edit, would turn the blank into "0".
    showing_ = true;
    Show(hours_, StaticNumber(Static(kRows[row].hourStatic)), kFirstHourButton, 8, 19, 1);
    Show(minutes_, StaticNumber(Static(kRows[row].minuteStatic)), kFirstMinuteButton, 0, 55, 5);
    showing_ = false;
  }

  // Checks the button for a value on the grid, or else その他 with the number in its edit. Hour 13
  // gives button 1024 + 5 = 1029, while 7 and 20 lie outside 8 to 19; minute 35 gives 1038 + 7 =
  // 1045, while 33 fails the step. The remainder test relies on low being a multiple of step.
  static void Show(const Picker& p, int value, int firstId, int low, int high, int step) {
    if (value >= low && value <= high && value % step == 0) {
      p.group->button(firstId + (value - low) / step)->setChecked(true);
      p.edit->clear();
    } else {
      p.other->setChecked(true);
      p.edit->setText(QString::number(value));
    }
  }

  // Both loads append to one vector, so the shared destinations come before the personal ones, and
  // a list that cannot be opened does not keep the other out.
  void FillDestinations() {
    const SharedDir& net = App().net;
    std::vector<std::string> entries;
    (void)LoadDestinations(net, SharedDestinationsPath(net), entries);
    (void)LoadDestinations(net, PersonalDestinationsPath(net, App().state.userNumberText), entries);
    for (const auto& e : entries) combo_->addItem(FromSjisOneLine(e));
  }

  // The row whose typed time is not a time of day, or -1.
  int InvalidRow(const std::array<ClockTime, 3>& times) const {
    for (size_t i = 0; i < times.size(); ++i) {
      if (!IsClockTime(times[i].hour, times[i].minute)) return int(i);
    }
    return -1;
  }

  // Takes all three times from the statics, including the rows not selected now; a blank static
  // counts as 0. record_ is not touched until both the times and the texts have passed.
  void Accept() {
    std::array<ClockTime, 3> times;
    for (size_t i = 0; i < kRows.size(); ++i) {
      times[i] = {StaticNumber(Static(kRows[i].hourStatic)), StaticNumber(Static(kRows[i].minuteStatic))};
    }
    if (int bad = InvalidRow(times); bad >= 0) {
      ShowMessage(this,
                  QString::fromUtf8(kRows[size_t(bad)].label) +
                      "の時刻が正しくありません。\n時は0から23まで、分は0から59までで入力してください。");
      return;
    }
    // Text Shift-JIS cannot hold is told and stays to be corrected.
    const auto texts = EditSjis({combo_->lineEdit(), freeText_});
    if (!texts) return;
    record_.name = target_.name;
    record_.destination = (*texts)[0];
    record_.freeText = (*texts)[1];
    record_.returnTime = times[0];
    record_.arrival = times[1];
    record_.departure = times[2];
    // The writer is the user running the program, also when the status belongs to somebody else.
    StampBoardRecord(record_, App().state.userName, App().net.env().Now());
    QtPrompt prompt(this);
    // A status that could not be saved was told; the dialog stays open with
    // what was entered, to try again or cancel.
    if (SaveBoardRecord(NetOwnedBy(prompt), target_.numberText, date_, record_)) done(1);
  }

  StatusTarget target_;
  Date date_;
  BoardRecord record_;
  QComboBox* combo_ = nullptr;
  QLineEdit* freeText_ = nullptr;
  Picker hours_{}, minutes_{};
  // Index in kRows of the row that clicks and typing change.
  size_t row_ = 0;
  bool showing_ = false;
};

}  // namespace

int RunStatusEntryDialog(QWidget* owner, const StatusTarget& target, QDate day, std::string* destination) {
  StatusEntryDialog dialog(owner, target, ToDate(day));
  const int result = dialog.exec();
  // Left untouched on a cancel, when the dialog's record may still hold the destination loaded
  // from the file.
  if (result == 1 && destination) *destination = dialog.destination();
  return result == 1 ? 1 : 0;
}

void PlayDestinationSound(const std::string& destination) {
  // An empty destination plays nothing.
  if (!destination.empty()) (void)PlaySetting(setting::kDestWave.key, setting::kDestWaveFile.key);
}

int EnterOwnStatus(QWidget* owner) {
  const AppState& state = App().state;
  std::string destination;
  // Taken from the same clock that the status files use for today, which decides between bord.yra
  // and a dated file.
  const QDate today = QDateTime::fromSecsSinceEpoch(App().net.env().Now()).date();
  const int result = RunStatusEntryDialog(owner, {state.userName, state.userNumberText}, today, &destination);
  if (result == 1) PlayDestinationSound(destination);
  return result;
}

// The name is looked up only for another user. A day other than today is saved to that day's dated
// file, and no sound is played here, even for the user's own status.
int OpenStatusEntry(QWidget* owner, int userNumber, QDate day) {
  const AppState& state = App().state;
  StatusTarget target{state.userName, state.userNumberText};
  if (userNumber != state.userNumber)
    target = {FindUserByNumber(App().net, userNumber), UserNumberText(userNumber)};
  return RunStatusEntryDialog(owner, target, day);
}

}  // namespace yoriai::ui
