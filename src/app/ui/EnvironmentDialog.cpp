/*
 * Shows the stored settings on five tab pages and writes them back together on OK. The constructor
 * loads them into loaded_, the page builders fill their controls from it, and ReadControls later
 * finds most controls again by numeric id and builds a new value from them. accept() hands that
 * value to the save and closes only when it succeeds. loaded_ stays as it was read, because it
 * tells untouched text from edited text and stands in for a radio group with no button set. The
 * modem page keeps its own array of devices, since a single edit serves several ports.
 */
#include "app/ui/EnvironmentDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "calendar/ReminderSettings.h"
#include "ui/AppContext.h"
#include "ui/FileDialogs.h"
#include "ui/QtText.h"
#include "ui/Sound.h"
#include "ui/TabStops.h"
#include "ui/WindowHelpers.h"
#include "users/ui/LoginDialogs.h"

namespace yoriai::ui {
namespace {

using E = EnvironmentSettings;

constexpr int kPageFrame = 1095;
constexpr int kRegisteredList = 1055, kDisplayList = 1056;
constexpr int kModemDeviceLabel = 1253, kModemDeviceEdit = 1254;

// Ties a check box to the int setting it edits through a pointer to member. Building the page and
// reading it back walk the same table, so the two cannot disagree about which box belongs to which
// setting.
struct SwitchControl {
  int id;
  const char* text;
  int E::*value;
};

// The check boxes of the general page below 自動ログインする, in their order.
constexpr SwitchControl kSwitches[] = {
    {1113, "常に手前に表示する", &E::windowPos},
    {1137, "ﾒｰﾙをﾎﾟｯﾌﾟｱｯﾌﾟで通知する", &E::mailPopup},
    {1001, "送信時に確認する", &E::mailSend},
    {1250, "起動時に掲示板をﾁｪｯｸする", &E::bbsCheck},
    {1117, "親展を赤で表示する", &E::confidentialColor},
    {1002, "起動時にﾊﾟｽﾜｰﾄﾞを入力する", &E::loginCheck},
    {1003, "二重起動を禁止する", &E::execCheck},
    {1231, "占いをする", &E::fortune},
    {1251, "画面から起動後に最小化する", &E::minimize},
};
// Kept out of kSwitches because its row also carries the change button and the login name;
// ReadControls therefore reads it on its own line.
constexpr int kAutoLogin = 1004;

// The edit is filled from the `text` member and read back into the same one. The seconds stay a
// string all the way; no number is made of them here.
struct IntervalRow {
  int labelId;
  const char* label;
  int editId;
  int unitId;
  std::string E::*text;
};

constexpr IntervalRow kIntervals[] = {
    {1099, "ﾒｰﾙﾁｪｯｸ", 1073, 1100, &E::mailCheckSec},
    {1101, "ﾒｯｾｰｼﾞﾁｪｯｸ", 1076, 1102, &E::msgCheckSec},
    {1103, "ﾁｬｯﾄﾁｪｯｸ", 1079, 1104, &E::chatCheckSec},
    {1105, "掲示板ﾁｪｯｸ", 1082, 1106, &E::bbsCheckSec},
};

// The reminder before each schedule, below the intervals.
constexpr int kReminderLabel = 1301, kReminderChoice = 1302;
// Positions here match those in setting::kReminderChoices: the index chosen in the combo box picks
// the stored value, so both arrays must keep the same order.
constexpr const char* kReminderTexts[] = {"しない", "5分前", "10分前", "15分前", "30分前"};
// This compares only the lengths; keeping the order the same is left to whoever edits the arrays.
static_assert(std::size(kReminderTexts) == std::size(setting::kReminderChoices));

// The switch and the file are separate settings, so turning a sound off keeps its file name for
// later.
struct SoundRow {
  int checkId;
  const char* label;
  int playId;
  int browseId;
  int editId;
  int E::*enabled;
  std::string E::*file;
};

constexpr SoundRow kSounds[] = {
    {1109, "ﾒｰﾙ受信時に鳴らす", 5, 4, 1247, &E::mailWave, &E::mailWaveFile},
    {1110, "行先入力時に鳴らす", 1090, 1088, 1248, &E::destWave, &E::destWaveFile},
};

// Stored values count from 0 in this group: value 2 is button 1181, the third choice.
constexpr int kFirstRclk = 1179;

// Radio button ids: a stored value v is the button `base + v`.
constexpr int kModemUseBase = 1212, kModemPortBase = 1014, kModemTypeBase = 1018, kModemBpsBase = 1204;

// Hands back the same pointer with its own type, so a control can be created, numbered and passed
// on in one expression.
template <typename T>
T* WithId(T* control, int id) {
  SetControlId(control, id);
  return control;
}

// A group box of radio buttons with consecutive ids from `firstId`, laid
// out in a row or a column; the ids are the buttons' ids in `group`.
QGroupBox* RadioGroup(QWidget* owner, int boxId, const char* title, int firstId,
                      std::initializer_list<const char*> labels, QButtonGroup*& group, bool row) {
  auto* box = WithId(new QGroupBox(title), boxId);
  QBoxLayout* layout = row ? static_cast<QBoxLayout*>(new QHBoxLayout(box)) : new QVBoxLayout(box);
  // The group is no widget and no layout takes it over, so it needs an owner of its own. The
  // callers pass the dialog, which keeps the pointers in the members valid as long as the dialog
  // lives.
  group = new QButtonGroup(owner);
  int id = firstId;
  for (const char* label : labels) {
    auto* button = WithId(new QRadioButton(label), id);
    // With the control id as group id, checkedId() can be turned into a stored value by taking off
    // the base. The ports, started at 1015, get 1015 to 1018, and the next group starts at 1019,
    // so the ids do not overlap.
    group->addButton(button, id++);
    layout->addWidget(button);
  }
  if (row) layout->addStretch();
  return box;
}

// Sets the button of a stored value, when the group has one.
void CheckValue(QButtonGroup* group, int base, int value) {
  // A stored value without a button leaves the group unset. CheckedValue then returns the loaded
  // value, so an unknown value survives OK unless the user picks a button.
  if (QAbstractButton* button = group->button(base + value)) button->setChecked(true);
}
// The set button's value; with none set, the value read at opening.
int CheckedValue(const QButtonGroup* group, int base, int loaded) {
  // checkedId() is -1 while no button is set. Port button 1016 less the base 1014 gives 2, which
  // is COM2.
  return group->checkedId() < 0 ? loaded : group->checkedId() - base;
}

// List lines keep the stored bytes beside the shown text, so a damaged
// name is written back exactly as it was read.
constexpr int kLineBytesRole = Qt::UserRole;

// The bytes are taken from the record and not from the shown text, because the conversion for
// display need not be reversible. The tab puts the number at the tab stop the list was given.
void AddLine(QListWidget* list, const UserRecord& user) {
  const std::string line = DisplayLine(user);
  auto* item = new QListWidgetItem(FromSjisOneLine(user.name) + '\t' + FromSjisOneLine(user.numberText));
  item->setData(kLineBytesRole, QByteArray(line.data(), qsizetype(line.size())));
  list->addItem(item);
}

// The length is passed along with the data, so a zero byte inside a line would not cut it short.
std::string LineBytes(const QListWidgetItem* item) {
  const QByteArray bytes = item->data(kLineBytesRole).toByteArray();
  return std::string(bytes.constData(), size_t(bytes.size()));
}

// An edit's text as stored bytes: unchanged text keeps the bytes it was
// filled with (even a damaged name); nullopt, after the message, when
// Shift-JIS lacks a character.
std::optional<std::string> EditBytes(QLineEdit* edit, const std::string& loaded) {
  // Converting the loaded bytes again gives the text the edit was filled with, so no "changed"
  // flag is needed. A change that the user takes back by hand counts as unchanged too.
  if (edit->text() == FromSjis(loaded)) return loaded;
  return EditSjis(edit);
}

// The file picker's choices: the sound files the player plays, then all files.
QString SoundFileFilter() {
  QStringList patterns, names;
  for (const std::string& pattern : PlayableSoundPatterns()) {
    patterns << QString::fromStdString(pattern);
    // Patterns "*.wav" and "*.WAV" would both give the name "Wav": the name is listed once, while
    // both patterns stay in the filter.
    const QString suffix = patterns.back().section('.', -1);
    const QString name = suffix.left(1).toUpper() + suffix.mid(1).toLower();
    if (!names.contains(name)) names << name;
  }
  return QString("%1 (%2);;All (*)").arg(names.join('/'), patterns.join(' '));
}

}  // namespace

EnvironmentDialog::EnvironmentDialog(QWidget* owner) : QDialog(owner) {
  setWindowTitle("Yoriai　環境設定");
  {
    // The braces end the wait cursor's life once the settings are loaded. The load has to come
    // before the page builders, which read loaded_.
    WaitCursor wait;
    const AppContext& app = App();
    loaded_ = LoadEnvironmentSettings(app.state, app.config, app.net);
  }
  auto* layout = new QVBoxLayout(this);
  tabs_ = WithId(new QTabWidget, kPageFrame);
  // A QTabWidget starts on the first page added, so the order here decides both the tabs and the
  // page shown at opening.
  tabs_->addTab(WithId(BuildGeneralPage(), 1097), "全般");
  tabs_->addTab(WithId(BuildTimerPage(), 1071), "ﾀｲﾏｰ");
  tabs_->addTab(WithId(BuildSoundPage(), 1118), "音声");
  tabs_->addTab(WithId(BuildModemPage(), 1252), "ﾓﾃﾞﾑ");
  tabs_->addTab(WithId(BuildDisplayOrderPage(), 1228), "行先");
  layout->addWidget(tabs_);

  layout->addWidget(OkCancelRow(this));
  adjustSize();
  CenterWindow(this);
}

QWidget* EnvironmentDialog::BuildGeneralPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);

  auto* titleRow = new QHBoxLayout;
  auto* titleLabel = WithId(PlainLabel("タイトル"), 1072);
  titleRow->addWidget(titleLabel);
  auto* title = WithId(new QLineEdit(FromSjis(loaded_.title)), 1148);
  titleLabel->setBuddy(title);
  LimitEditText(title, int(kTitleMaxBytes));
  titleRow->addWidget(title, 1);
  layout->addLayout(titleRow);

  auto* loginRow = new QHBoxLayout;
  auto* autoLogin = WithId(new QCheckBox("自動ログインする"), kAutoLogin);
  autoLogin->setChecked(loaded_.autoLogin != 0);
  auto* change = WithId(new QPushButton("変更"), 1007);
  connect(change, &QPushButton::clicked, this, [this] { RunAutoLoginDialog(this); });
  loginRow->addWidget(autoLogin);
  loginRow->addWidget(change);
  loginRow->addWidget(WithId(PlainLabel(FromSjisOneLine(loaded_.autoLoginName)), 1006), 1);
  layout->addLayout(loginRow);

  auto* middle = new QHBoxLayout;
  auto* switches = new QVBoxLayout;
  for (const SwitchControl& s : kSwitches) {
    auto* box = WithId(new QCheckBox(s.text), s.id);
    // Any stored value other than 0 shows as set, and ReadControls writes a set box back as 1.
    box->setChecked(loaded_.*s.value != 0);
    switches->addWidget(box);
  }
  switches->addStretch();
  middle->addLayout(switches);
  middle->addWidget(
      RadioGroup(this, 1074, "右クリックの動作", kFirstRclk,
                 {"行き先入力", "受信簿", "送信簿", "掲示板", "チャット", "メール", "電話メモ", "メッセージ"},
                 rclk_, false));
  CheckValue(rclk_, kFirstRclk, loaded_.rclk);
  layout->addLayout(middle);

  auto* netRow = new QHBoxLayout;
  netRow->addWidget(WithId(PlainLabel("ﾈｯﾄﾜｰｸﾃﾞｨﾚｸﾄﾘ"), 1075));
  // A label and not an edit: the directory can be selected and copied here but not changed, and
  // ReadControls passes it on as loaded.
  auto* netDir = WithId(PlainLabel(FromLocalPath(loaded_.netDir)), 1111);
  netDir->setTextInteractionFlags(Qt::TextSelectableByMouse);
  netDir->setFrameShape(QFrame::StyledPanel);
  netRow->addWidget(netDir, 1);
  layout->addLayout(netRow);
  return page;
}

QWidget* EnvironmentDialog::BuildTimerPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(WithId(PlainLabel("０秒にするとチェックしません"), 1098));
  auto* grid = new QGridLayout;
  // Declared outside the loop because the reminder takes the row after the last interval.
  int row = 0;
  for (const IntervalRow& r : kIntervals) {
    auto* label = WithId(PlainLabel(r.label), r.labelId);
    auto* seconds = WithId(new QLineEdit(FromSjis(loaded_.*r.text)), r.editId);
    label->setBuddy(seconds);
    grid->addWidget(label, row, 0);
    grid->addWidget(seconds, row, 1);
    grid->addWidget(WithId(PlainLabel("秒"), r.unitId), row, 2);
    ++row;
  }
  auto* reminder = WithId(new QComboBox, kReminderChoice);
  for (const char* text : kReminderTexts) reminder->addItem(text);
  // The stored value is searched for, not used as an index. One that is not among the choices
  // shows the first entry, and OK then stores that entry's value.
  const auto* chosen =
      std::find(std::begin(setting::kReminderChoices), std::end(setting::kReminderChoices), loaded_.reminder);
  reminder->setCurrentIndex(chosen == std::end(setting::kReminderChoices)
                                ? 0
                                : int(chosen - std::begin(setting::kReminderChoices)));
  auto* reminderLabel = WithId(PlainLabel("予定の通知"), kReminderLabel);
  reminderLabel->setBuddy(reminder);
  grid->addWidget(reminderLabel, row, 0);
  grid->addWidget(reminder, row, 1);
  // Column 3 is empty and takes the spare width, which keeps labels, edits and units close
  // together on the left.
  grid->setColumnStretch(3, 1);
  layout->addLayout(grid);
  layout->addStretch();
  return page;
}

QWidget* EnvironmentDialog::BuildSoundPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  for (const SoundRow& r : kSounds) {
    auto* head = new QHBoxLayout;
    auto* enabled = WithId(new QCheckBox(r.label), r.checkId);
    enabled->setChecked(loaded_.*r.enabled != 0);
    auto* play = WithId(new QPushButton("聞く"), r.playId);
    auto* browse = WithId(new QPushButton("参照"), r.browseId);
    auto* file = WithId(new QLineEdit(FromSjis(loaded_.*r.file)), r.editId);
    // No label stands beside this edit, so assistive technology gets a name made from the check
    // box's text.
    file->setAccessibleName(QString(r.label) + "のファイル");
    head->addWidget(enabled, 1);
    head->addWidget(play);
    head->addWidget(browse);
    layout->addLayout(head);
    layout->addWidget(file);
    layout->addSpacing(ControlRowHeight(file) / 2);
    // Copied out of the row so that the handler carries just the pointer to member. It needs the
    // loaded value to let EditBytes recognise an unchanged name, and it plays what the edit holds
    // now, saved or not.
    const std::string E::*stored = r.file;
    connect(play, &QPushButton::clicked, this, [this, file, stored] {
      if (auto path = EditBytes(file, loaded_.*stored))
        PlaySoundFile(*path, false);  // a test plays nothing for a bad file
    });
    connect(browse, &QPushButton::clicked, this, [this, file] {
      // An empty answer leaves the edit as it was. A chosen file only goes into the edit; it
      // reaches the settings with OK.
      const QString chosen = GetOpenFile(this, "Yoriai　ファイル選択", SoundFileFilter());
      if (!chosen.isEmpty()) file->setText(chosen);
    });
  }
  layout->addStretch();
  return page;
}

QWidget* EnvironmentDialog::BuildModemPage() {
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  // The labels must follow the order of the stored values, with the first button standing for
  // kModemUsed. ReadControls takes any other state of this group, also no button at all, as
  // kModemNone.
  grid->addWidget(
      RadioGroup(this, 1091, "モデム", kModemUseBase + kModemUsed, {"あり", "なし"}, modemUse_, true), 0, 0);
  grid->addWidget(RadioGroup(this, 1092, "ポート", kModemPortBase + 1, {"COM1", "COM2", "COM3", "COM4"},
                             modemPort_, true),
                  1, 0);
  // The serial device behind the checked port.
  auto* deviceRow = new QHBoxLayout;
  auto* deviceLabel = WithId(PlainLabel("ﾃﾞﾊﾞｲｽ"), kModemDeviceLabel);
  deviceRow->addWidget(deviceLabel);
  modemDevice_ = WithId(new QLineEdit, kModemDeviceEdit);
  deviceLabel->setBuddy(modemDevice_);
  // One byte of the buffer is held back, the room a terminating zero takes.
  LimitEditPath(modemDevice_, int(setting::kModemDevice[0].bufferBytes - 1));
  deviceRow->addWidget(modemDevice_, 1);
  grid->addLayout(deviceRow, 2, 0);
  grid->addWidget(RadioGroup(this, 1093, "回線", kModemTypeBase + 1, {"ﾌﾟｯｼｭ", "ﾀﾞｲｱﾙ"}, modemType_, true), 3,
                  0);
  grid->addWidget(RadioGroup(this, 1094, "回線速度", kModemBpsBase + kModemBpsFirst,
                             {"1200", "2400", "4800", "9600", "19200"}, modemBps_, true),
                  4, 0);
  grid->setRowStretch(5, 1);
  const ModemSettings& m = loaded_.modem;
  CheckValue(modemUse_, kModemUseBase, m.use);
  CheckValue(modemPort_, kModemPortBase, m.port);
  CheckValue(modemType_, kModemTypeBase, m.type);
  CheckValue(modemBps_, kModemBpsBase, m.bps);
  devices_ = m.devices;
  // DevicePort looks at the checked button, so this has to come after the CheckValue calls, and
  // before the edit is filled for that port.
  devicePort_ = DevicePort();
  // Ports count from 1 and the array from 0: COM3 is devices_[2].
  modemDevice_->setText(FromLocalPath(devices_[size_t(devicePort_ - 1)]));
  EnableModemChoices(m.use == kModemUsed);
  // idClicked reports the user's clicks and not the setChecked calls made above, which is why the
  // first enabled state is set directly.
  connect(modemUse_, &QButtonGroup::idClicked, this,
          [this](int id) { EnableModemChoices(id - kModemUseBase == kModemUsed); });
  connect(modemPort_, &QButtonGroup::idClicked, this, [this] {
    // The group already holds the new port when this runs, so the edit must be kept under the old
    // devicePort_ before that changes. Going from COM1 to COM2 stores devices_[0] and then shows
    // devices_[1]. In the other order the text of COM1 would land in the slot of COM2.
    KeepDevice();
    devicePort_ = DevicePort();
    modemDevice_->setText(FromLocalPath(devices_[size_t(devicePort_ - 1)]));
  });
  return page;
}

int EnvironmentDialog::DevicePort() const {
  // With no button set this is -1 - 1014 = -1015, which the range test turns into 1. The result is
  // therefore usable as an array position once 1 is taken off.
  const int port = modemPort_->checkedId() - kModemPortBase;
  return port >= 1 && port <= kModemPortCount ? port : 1;  // dialling takes COM1 then
}

// Writes to the slot of the port the edit shows, not of the one checked. ReadControls calls it as
// well, since text typed after the last change of port is otherwise only in the edit.
void EnvironmentDialog::KeepDevice() {
  devices_[size_t(devicePort_ - 1)] = ToLocalPath(modemDevice_->text());
}

// The group that switches the modem on and off is left out, or it could not be switched on again.
// Disabled controls keep their contents and are still read on OK.
void EnvironmentDialog::EnableModemChoices(bool enable) {
  for (QButtonGroup* group : {modemPort_, modemType_, modemBps_}) {
    for (QAbstractButton* button : group->buttons()) button->setEnabled(enable);
  }
  modemDevice_->setEnabled(enable);
}

QWidget* EnvironmentDialog::BuildDisplayOrderPage() {
  static constexpr int kTabStops[] = {100};
  auto* page = new QWidget;
  auto* grid = new QGridLayout(page);
  auto* registered = WithId(new QListWidget, kRegisteredList);
  auto* shown = WithId(new QListWidget, kDisplayList);
  for (QListWidget* list : {registered, shown}) {
    // Each click sets or clears one line without touching the others, so several lines can be
    // gathered and moved together.
    list->setSelectionMode(QAbstractItemView::MultiSelection);
    SetTabStops(list, kTabStops);
    // Room for the number text after the tab stop.
    list->setMinimumWidth(DialogUnitsToPixels(list, kTabStops[0]) +
                          list->fontMetrics().horizontalAdvance("0000") +
                          list->verticalScrollBar()->sizeHint().width() + 2 * list->frameWidth());
  }
  // Only the right-hand list is read back on OK; this one offers the lines that can be moved
  // there.
  for (const UserRecord& user : loaded_.registered) AddLine(registered, user);
  for (const UserRecord& user : loaded_.displayList) AddLine(shown, user);

  auto* add = WithId(new QPushButton("＞＞"), 1057);
  auto* remove = WithId(new QPushButton("＜＜"), 1058);
  auto* up = WithId(new QPushButton("上"), 1115);
  auto* down = WithId(new QPushButton("下"), 1116);
  connect(add, &QPushButton::clicked, this, [=] { MoveSelectedLines(registered, shown); });
  connect(remove, &QPushButton::clicked, this, [=] { MoveSelectedLines(shown, registered); });
  // Choosing a line runs the same move as the button, so it works on the selection and ignores the
  // item it is given.
  OnItemChosen(registered, this, [=](QListWidgetItem*) { MoveSelectedLines(registered, shown); });
  OnItemChosen(shown, this, [=](QListWidgetItem*) { MoveSelectedLines(shown, registered); });
  connect(up, &QPushButton::clicked, this, [=] { MoveLineUp(shown); });
  connect(down, &QPushButton::clicked, this, [=] { MoveLineDown(shown); });

  auto* registeredLabel = WithId(PlainLabel("登録者一覧"), 1107);
  auto* shownLabel = WithId(PlainLabel("表示一覧"), 1108);
  // A list is named by its own name, which assistive technology reads.
  registered->setAccessibleName(registeredLabel->text());
  shown->setAccessibleName(shownLabel->text());
  grid->addWidget(registeredLabel, 0, 0);
  grid->addWidget(shownLabel, 0, 2);
  grid->addWidget(registered, 1, 0);
  auto* moves = new QVBoxLayout;
  moves->addStretch();
  moves->addWidget(add);
  moves->addWidget(remove);
  moves->addStretch();
  grid->addLayout(moves, 1, 1);
  grid->addWidget(shown, 1, 2);
  auto* order = new QVBoxLayout;
  order->addStretch();
  order->addWidget(up);
  order->addWidget(down);
  order->addStretch();
  grid->addLayout(order, 1, 3);
  return page;
}

std::optional<EnvironmentSettings> EnvironmentDialog::ReadControls() {
  // Starting from a copy lets settings that have no control here, such as the network directory,
  // go out as they came in.
  EnvironmentSettings v = loaded_;
  // Every text edit with the value it was filled from.
  std::vector<std::pair<int, std::string E::*>> texts = {{1148, &E::title}};
  for (const IntervalRow& r : kIntervals) texts.emplace_back(r.editId, r.text);
  for (const SoundRow& r : kSounds) texts.emplace_back(r.editId, r.file);
  for (const auto& [id, field] : texts) {
    auto* edit = Control<QLineEdit>(this, id);
    auto bytes = EditBytes(edit, loaded_.*field);
    // Only the local copy has been touched so far, so leaving here changes nothing in the dialog
    // or the settings.
    if (!bytes) return std::nullopt;
    v.*field = *bytes;
  }
  v.autoLogin = Control<QCheckBox>(this, kAutoLogin)->isChecked() ? 1 : 0;
  for (const SwitchControl& s : kSwitches) v.*s.value = Control<QCheckBox>(this, s.id)->isChecked() ? 1 : 0;
  for (const SoundRow& r : kSounds) v.*r.enabled = Control<QCheckBox>(this, r.checkId)->isChecked() ? 1 : 0;
  v.rclk = CheckedValue(rclk_, kFirstRclk, loaded_.rclk);
  // currentIndex() is -1 when nothing is selected; the first choice is taken then, so the index
  // stays inside the array.
  v.reminder = setting::kReminderChoices[size_t(
      std::max(0, Control<QComboBox>(this, kReminderChoice)->currentIndex()))];
  v.modem.use = modemUse_->checkedId() == kModemUseBase + kModemUsed ? kModemUsed : kModemNone;
  v.modem.port = CheckedValue(modemPort_, kModemPortBase, loaded_.modem.port);
  v.modem.type = CheckedValue(modemType_, kModemTypeBase, loaded_.modem.type);
  v.modem.bps = CheckedValue(modemBps_, kModemBpsBase, loaded_.modem.bps);
  // The device now in the edit has not reached devices_ yet, so it must be kept before the array
  // is copied.
  KeepDevice();
  v.modem.devices = devices_;
  // The left list goes out empty. The display list is rebuilt from the lines in their present
  // order, which is how moves up and down take effect.
  v.registered.clear();
  v.displayList.clear();
  const auto* shown = Control<QListWidget>(this, kDisplayList);
  for (int i = 0; i < shown->count(); ++i)
    v.displayList.push_back(DisplayListRecord(LineBytes(shown->item(i))));
  return v;
}

void EnvironmentDialog::accept() {
  const auto values = ReadControls();
  if (!values) return;
  AppContext& app = App();
  // What could not be written was told; the dialog stays with what was typed.
  if (!SaveEnvironmentSettings(app.state, app.config, app.net, *values)) return;
  done(1);
}

int RunEnvironmentDialog(QWidget* owner) {
  EnvironmentDialog dialog(owner);
  // The result is the 1 from accept(), or the 0 of QDialog's reject(), which Escape and closing
  // the window also lead to.
  return dialog.exec();
}

}  // namespace yoriai::ui
