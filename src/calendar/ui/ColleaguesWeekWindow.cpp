/*
 * Shows one week of several persons' schedules as a grid under a row of buttons, and lets the user
 * pick the persons in a modal dialog. The window holds the persons and the Sunday of the displayed
 * week. Opening, moving, choosing and coming to the top end in Reload, which reads the lists again
 * and hands the result to the grid. The grid only paints what it was given and passes its keys
 * back through moveWeeks.
 */
#include "calendar/ui/ColleaguesWeekWindow.h"

#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "calendar/CalendarDate.h"
#include "calendar/ui/CalendarPaint.h"
#include "mail/Groups.h"
#include "mail/MailLists.h"
#include "store/ListFile.h"
#include "ui/AppContext.h"
#include "ui/MessageBox.h"
#include "ui/QtText.h"
#include "ui/WindowHelpers.h"
#include "users/UserRecord.h"
#include "users/UserRegistry.h"

namespace yoriai::ui {
namespace {

// The Sunday of the week holding `day` (a day kept past a short month's
// end counts as its last day).
DateTime SundayOf(DateTime day) {
  // The 31st kept in a 30-day month becomes the 30th. The inner max keeps the upper bound from
  // falling below 1, which std::clamp requires. A Wednesday then goes back three days.
  day.mday = std::clamp(day.mday, 1, std::max(1, DaysInMonth(day.year, day.mon)));
  return AddDays(day, -DayOfWeek(day));
}

// The order of the registry read is kept; the person chooser shows its lines in this order.
std::vector<Colleague> RegisteredUsers() {
  std::vector<UserRecord> users;
  (void)ReadUserRegistry(App().net, users);
  std::vector<Colleague> out;
  for (const UserRecord& u : users) out.push_back({u.number, u.name});
  return out;
}

// Both persons_ and sunday_ must be set before Reload runs, so the window is filled through Show
// before it is made visible.
class ColleaguesWeekWindow final : public QWidget {
 public:
  explicit ColleaguesWeekWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    // Closing destroys the window, and the QPointer in OpenWindow turns null, so the next opening
    // builds a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString("予定表 - ") + kCaption);  // told apart from the other windows, as theirs are
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    // The ids return as the cases of Command. The int() casts give each pair the same type,
    // without which the braced list could not be looped over.
    for (auto [id, text] :
         {std::pair{2, "終了"}, std::pair{int(kColleaguesPrevWeek), "<"},
          std::pair{int(kColleaguesNextWeek), ">"}, std::pair{int(kColleaguesThisWeek), "今週"},
          std::pair{int(kColleaguesChoose), "選択"}}) {
      auto* button = new QPushButton(QString::fromUtf8(text));
      SetControlId(button, id);
      button->setFocusPolicy(Qt::NoFocus);  // the keys belong to the view
      // At least twice as wide as high, wider where the text needs it.
      button->setFixedSize(std::max(2 * ControlRowHeight(button),
                                    button->fontMetrics().horizontalAdvance(button->text()) + 12),
                           ControlRowHeight(button));
      connect(button, &QPushButton::clicked, this, [this, id] { Command(id); });
      buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    view_ = new ColleaguesWeekView(this);
    // Must be set before the first key arrives: the grid calls moveWeeks without testing it, and
    // an empty std::function throws.
    view_->moveWeeks = [this](int weeks) { Move(weeks); };
    auto* scroll = new QScrollArea;
    // The grid follows the size of the scroll area but not below the minimum height its Show sets;
    // from there on the area scrolls.
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);  // no Tab stop of its own: the keys belong to the grid
    scroll->setWidget(view_);
    layout->addWidget(scroll);
    resize(760, 420);
    setMinimumSize(550, 300);
  }

  void Show(std::vector<Colleague> persons, const DateTime& day) {
    persons_ = std::move(persons);
    sunday_ = SundayOf(day);
    Reload();
    view_->setFocus();
  }

 protected:
  // Schedules another copy wrote show up when the window comes to the top.
  void changeEvent(QEvent* event) override {
    QWidget::changeEvent(event);
    // The event comes on losing the activation too; only gaining it is worth a read.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Reload();
  }

 private:
  // Every command except 終了 ends by giving the focus back to the grid, where the keys are handled.
  void Command(int id) {
    switch (id) {
      case 2:
        close();
        return;
      case kColleaguesPrevWeek:
        Move(-1);
        break;
      case kColleaguesNextWeek:
        Move(1);
        break;
      case kColleaguesThisWeek:
        Move(0);
        break;
      case kColleaguesChoose:
        // Cancelling leaves persons_ as it was, so nothing needs to be read again.
        if (ChooseColleagues(this, persons_)) Reload();
        break;
      default:
        break;
    }
    view_->setFocus();
  }

  void Move(int weeks) {
    // Zero means this week, not "stay". Other moves add whole weeks, so sunday_ stays a Sunday: -1
    // from the 15th gives the 8th.
    sunday_ = weeks == 0 ? SundayOf(CalendarToday()) : AddDays(sunday_, 7 * weeks);
    Reload();
  }

  void Reload() { view_->Show(ReadColleaguesWeek(App().net, persons_, sunday_), sunday_); }

  ColleaguesWeekView* view_;
  std::vector<Colleague> persons_;
  DateTime sunday_;
};

QPointer<ColleaguesWeekWindow>& OpenWindow() {
  static QPointer<ColleaguesWeekWindow> window;
  return window;
}

// Line i of the list stands for users_[i]. Chosen and SelectGroup rely on it, so the list must not
// be sorted or filtered on its own.
class ColleaguePicker final : public QDialog {
 public:
  ColleaguePicker(QWidget* owner, const std::vector<Colleague>& chosen)
      : QDialog(owner), users_(RegisteredUsers()) {
    setWindowTitle(QString(kCaption) + "　予定を見る人");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PlainLabel("予定を見る人"));
    list_ = new QListWidget;
    SetControlId(list_, kColleaguesUserList);
    list_->setSelectionMode(QAbstractItemView::MultiSelection);
    for (const Colleague& u : users_) {
      auto* item = new QListWidgetItem(FromSjisOneLine(u.name), list_);
      // The item was made with the list as its parent, because an item outside a list cannot be
      // selected. Someone in `chosen` without an equal among the registered users gets no line and
      // so drops out on OK.
      item->setSelected(std::find(chosen.begin(), chosen.end(), u) != chosen.end());
    }
    layout->addWidget(list_);
    auto* groupRow = new QHBoxLayout;
    groupRow->addWidget(PlainLabel("グループ"));
    groups_ = new QComboBox;
    SetControlId(groups_, kColleaguesGroupCombo);
    SilentPrompt silent;  // a damaged group list only leaves the choice empty
    (void)LoadListBox(SharedDir(App().net, silent), App().state.userNumberText, kGroups,
                      App().state.userNumber, groupLines_);
    // The blank entry stands for no group and puts each group one place below its line: entry 1 is
    // groupLines_[0], and the blank one reaches SelectGroup as -1, which does nothing.
    groups_->addItem(QString());
    for (const ListLine& line : groupLines_) groups_->addItem(FromSjis(line.text));
    // `activated` comes only from the user's choice, also when the same entry is chosen again, so
    // a group can be applied anew after the selection was changed by hand.
    connect(groups_, &QComboBox::activated, this, [this](int index) { SelectGroup(index - 1); });
    groupRow->addWidget(groups_, 1);
    layout->addLayout(groupRow);
    layout->addWidget(OkCancelRow(this));
    resize(320, 360);
    CenterWindow(this);
  }

  // The persons come in list order, whatever order they were clicked in.
  std::vector<Colleague> Chosen() const {
    std::vector<Colleague> out;
    for (int i = 0; i < list_->count(); ++i) {
      if (list_->item(i)->isSelected()) out.push_back(users_[size_t(i)]);
    }
    return out;
  }

  // An accepted chooser thus gives at least one person.
  void accept() override {
    if (Chosen().empty()) return ShowMessage(this, "選択されてません");
    QDialog::accept();
  }

 private:
  // The group's members are selected in place of the selection.
  void SelectGroup(int line) {
    if (line < 0 || size_t(line) >= groupLines_.size()) return;
    const int owner = App().state.userNumber;
    const int group = groupLines_[size_t(line)].identity.itemNumber;  // the group the line was made from
    std::vector<GroupMember> members;
    // Group number 0 is refused without a read. On either failure the selection stays as it was.
    if (group == 0 || !ReadGroupMembers(App().net, owner, group, members).ok())
      return ShowMessage(this, "ファイルの入力に失敗しました");
    // Sets and clears each line in one pass. Members who are not registered have no line and are
    // passed over.
    for (int i = 0; i < list_->count(); ++i) {
      const int number = users_[size_t(i)].number;
      list_->item(i)->setSelected(std::any_of(members.begin(), members.end(),
                                              [&](const GroupMember& m) { return m.number == number; }));
    }
  }

  std::vector<Colleague> users_;
  std::vector<ListLine> groupLines_;
  QListWidget* list_;
  QComboBox* groups_;
};

}  // namespace

// A plain QWidget takes no focus by default and would get no keys.
ColleaguesWeekView::ColleaguesWeekView(QWidget* parent) : QWidget(parent) {
  SetControlId(this, kColleaguesView);
  setFocusPolicy(Qt::StrongFocus);
}

void ColleaguesWeekView::Show(std::vector<ColleagueWeek> weeks, const DateTime& sunday) {
  weeks_ = std::move(weeks);
  sunday_ = sunday;
  // With text 15 pixels high and three persons: header 21, rows 3 * 64, and 1 for the bottom frame
  // line make 214.
  setMinimumHeight(HeaderHeight() + int(weeks_.size()) * MinimumRowHeight() + 1);
  update();
}

int ColleaguesWeekView::HeaderHeight() const { return fontMetrics().height() + 6; }
// Two schedules of a day at the least.
int ColleaguesWeekView::MinimumRowHeight() const { return 4 * fontMetrics().height() + 4; }
// Room for eight full-width characters of the name.
int ColleaguesWeekView::NameWidth() const {
  return fontMetrics().horizontalAdvance(QString(8, QChar(0x3042))) + 8;
}

// The keys handled here stay accepted, so Up, Down and the page keys change the week and do not
// scroll the area around the grid.
void ColleaguesWeekView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Home:
      moveWeeks(0);
      return;
    case Qt::Key_Up:
    case Qt::Key_PageUp:
      moveWeeks(-1);
      return;
    case Qt::Key_Down:
    case Qt::Key_PageDown:
      moveWeeks(1);
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

void ColleaguesWeekView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kCalendarBackground);
  const QFontMetrics metrics(font());
  // The division drops up to six pixels, left blank at the right: width 760 with a name column of
  // 140 gives 619 / 7 = 88 a day and 3 over. The 1 taken off leaves room for the last frame line.
  const int nameWidth = NameWidth(), dayWidth = (width() - nameWidth - 1) / 7, header = HeaderHeight();
  if (dayWidth <= 0) return;
  // The rows share the height when there is more than the minimum: 400 high with a header of 21
  // and three persons gives 378 / 3 = 126 each. The test for no rows avoids dividing by zero.
  const int rowHeight =
      weeks_.empty() ? 0 : std::max(MinimumRowHeight(), (height() - header - 1) / int(weeks_.size()));
  const int32_t today = DateKey(CalendarToday());
  painter.setPen(Qt::black);
  painter.drawText(QRect(2, 0, nameWidth - 4, header), Qt::AlignCenter,
                   QString::asprintf("%d年", 1900 + sunday_.year));
  // The columns are filled from top to bottom, so this loop must run before the names and
  // schedules are drawn.
  for (int d = 0; d < 7; ++d) {
    const DateTime day = AddDays(sunday_, d);
    const QRect column(nameWidth + d * dayWidth, 0, dayWidth, header + int(weeks_.size()) * rowHeight);
    painter.setBrush(DateKey(day) == today ? kCalendarSelected : QColor(Qt::white));
    painter.drawRect(column);
    painter.setPen(DayColour(d));
    painter.drawText(
        QRect(column.left(), 0, dayWidth, header), Qt::AlignCenter,
        QString::asprintf("%d/%d（", day.mon + 1, day.mday) + QString::fromUtf8(kWeekdayNames[d]) + "）");
    painter.setPen(Qt::black);
  }
  for (size_t r = 0; r < weeks_.size(); ++r) {
    const ColleagueWeek& week = weeks_[r];
    const int top = header + int(r) * rowHeight;
    // The brush left from the columns would paint the row frames over today's colour.
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, top, nameWidth + 7 * dayWidth, rowHeight);
    painter.drawText(QRect(4, top + 2, nameWidth - 6, rowHeight - 4), Qt::AlignLeft | Qt::AlignTop,
                     metrics.elidedText(FromSjisOneLine(week.person.name), Qt::ElideRight, nameWidth - 6));
    // The message takes the place of the seven cells. The pen must be black again before the next
    // row.
    if (!week.problem.empty()) {
      painter.setPen(QColor(255, 0, 0));
      painter.drawText(QRect(nameWidth + 4, top + 2, 7 * dayWidth - 8, rowHeight - 4),
                       Qt::AlignLeft | Qt::AlignTop, QString::fromStdString(week.problem));
      painter.setPen(Qt::black);
      continue;
    }
    for (int d = 0; d < 7; ++d) {
      const QRect cell(nameWidth + d * dayWidth + 2, top + 1, dayWidth - 3, rowHeight - 2);
      int y = cell.top();
      // The times on one line and the title under them, as far as the cell goes.
      for (const ListRecord& rec : week.days[size_t(d)]) {
        for (const std::string& text : {ColleagueCellTimes(rec), rec.PlainTitle()}) {
          // QRect::bottom() is the last pixel inside, hence the + 1. In a row of 64 the cell is 62
          // high: four lines of 15 fit, a fifth does not. The break leaves only the inner loop,
          // but y stands still, so the remaining schedules stop at the same test.
          if (y + metrics.height() > cell.bottom() + 1) break;  // the cell is full
          painter.drawText(QRect(cell.left(), y, cell.width(), metrics.height()),
                           Qt::AlignLeft | Qt::TextSingleLine,
                           metrics.elidedText(FromSjisOneLine(text), Qt::ElideRight, cell.width()));
          y += metrics.height();
        }
      }
    }
  }
}

// `owner` counts only when the window is made; one already open keeps its first owner and just
// gets the new persons and week.
QWidget* OpenColleaguesWeek(QWidget* owner, std::vector<Colleague> persons, const DateTime& day) {
  if (persons.empty()) persons = RegisteredUsers();
  QPointer<ColleaguesWeekWindow>& window = OpenWindow();
  if (!window) window = new ColleaguesWeekWindow(owner);
  window->Show(std::move(persons), day);
  window->show();
  window->raise();
  window->activateWindow();
  return window;
}

// Two passes put the asked person above the current user whatever the registry order; the second
// skips him when he is the one asked for.
QWidget* OpenPersonWeek(QWidget* owner, const std::string& numberText) {
  std::vector<Colleague> persons;
  const std::vector<Colleague> users = RegisteredUsers();
  for (const Colleague& u : users) {
    if (UserNumberText(u.number) == numberText) persons.push_back(u);
  }
  for (const Colleague& u : users) {
    if (u.number == App().state.userNumber && UserNumberText(u.number) != numberText) persons.push_back(u);
  }
  return OpenColleaguesWeek(owner, persons, CalendarToday());
}

// `persons` goes in as the selection to start with and is written only after OK.
bool ChooseColleagues(QWidget* owner, std::vector<Colleague>& persons) {
  ColleaguePicker picker(owner, persons);
  if (picker.exec() != QDialog::Accepted) return false;
  persons = picker.Chosen();
  return true;
}

}  // namespace yoriai::ui
