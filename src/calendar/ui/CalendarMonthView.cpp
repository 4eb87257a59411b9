/*
 * Draws the month grid or the week rows and turns mouse and keyboard input into changes of the
 * calendar state. A click or a moving key goes through the state first, then Refresh looks at the
 * schedule list, places the schedules anew, asks for a repaint and emits changed(). Painting uses
 * only the state and the placed schedules, so whatever alters either must end in Refresh. Hit
 * testing and drawing work from the same margins and cell sizes and have to be changed together.
 */
#include "calendar/ui/CalendarMonthView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <map>
#include <tuple>

#include "calendar/CalendarDate.h"
#include "calendar/ScheduleRecord.h"
#include "calendar/ui/CalendarPaint.h"
#include "ui/AppContext.h"
#include "ui/QtText.h"
#include "ui/WindowHelpers.h"

namespace yoriai::ui {
namespace {

// The title's font: the view's font at twice its size and bold, made
// smaller when the band would not hold it.
QFont TitleFont(const QFont& base, int bandHeight) {
  QFont font = base;
  font.setBold(true);
  // QFontInfo gives a pixel size even for a font set in points, where QFont itself has none. Sizes
  // go down to 7, which stays even if the band is lower still.
  for (int px = 2 * QFontInfo(base).pixelSize(); px > 6; --px) {
    font.setPixelSize(px);
    if (QFontMetrics(font).height() <= bandHeight) break;
  }
  return font;
}

QString WeekLine(const PlacedSchedule& p) {
  return QString::asprintf("%02d:%02d ～ %02d:%02d ", p.start.hour, p.start.min, p.end.hour, p.end.min) +
         FromSjisOneLine(p.title);
}

// The lines of a day's titles in its cell: one title wrapped at the
// cell's width, several a line each.
QStringList CellLines(const std::vector<const PlacedSchedule*>& recs, const QFont& font, int width) {
  QStringList lines;
  for (const PlacedSchedule* p : recs) lines << FromSjisOneLine(p->title);
  // Only a lone title is wrapped; several keep one entry each, in the order given.
  if (lines.size() != 1) return lines;
  const QString text = lines.takeFirst();
  QTextLayout layout(text, font);
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // The width must be set before the length is read, as it decides where the line breaks and
    // where the next one begins.
    line.setLineWidth(width);
    lines << text.mid(line.textStart(), line.textLength());
  }
  layout.endLayout();
  return lines;
}

// The line cut to end in "…" within `width`, also where it fits whole.
QString EndingThatMoreFollows(const QString& line, const QFontMetrics& metrics, int width) {
  const QChar ellipsis(0x2026);
  // Room for the ellipsis is set aside first: at width 100 with an ellipsis of 10, the line is
  // held to 90, so adding one cannot pass the edge.
  const QString cut = metrics.elidedText(line, Qt::ElideRight, width - metrics.horizontalAdvance(ellipsis));
  return cut.endsWith(ellipsis) ? cut : cut + ellipsis;
}

}  // namespace

CalendarMonthView::CalendarMonthView(QWidget* parent) : QWidget(parent), state_(CalendarToday()) {
  SetControlId(this, 1203);
  setFocusPolicy(Qt::StrongFocus);
  setAutoFillBackground(false);
}

void CalendarMonthView::RunCommand(int id) {
  if (id == kCalendarMonth || id == kCalendarWeek) {
    state_.SetMode(id);
  } else {
    state_.Command(id);
  }
  Refresh();
}

void CalendarMonthView::ShowDay(const DateTime& day) {
  state_.GoToday(day);
  Refresh();
}

void CalendarMonthView::Refresh() {
  // A damaged list is reported once, not again at each activation (which
  // closing the message box itself brings), until it reads cleanly again.
  SilentPrompt silent;
  Prompt& prompt = damaged_ ? static_cast<Prompt&>(silent) : App().prompt;
  const SharedDir dir(App().net.env(), prompt, App().net.root(), App().net.options());
  damaged_ = !list_.ReadIfChanged(dir, App().state.userNumberText);
  // Placing depends on the displayed date as well as the list, so it is done again even when the
  // file was unchanged.
  placed_ = PlaceSchedules(state_, list_);
  update();
  // Emitted last, so receivers already find the new list and date.
  emit changed();
}

// The 50 is the month's TopMargin(), which OnDay and ClickAt take off a point before dividing.
QRect CalendarMonthView::MonthCellRect(int row, int column) const {
  return QRect(column * CellWidth(), 50 + row * CellHeight(), CellWidth(), CellHeight());
}

QRect CalendarMonthView::WeekRowRect(int row) const {
  return QRect(20, 30 + row * CellHeight(), 7 * CellWidth(), CellHeight());
}

bool CalendarMonthView::OnDay(QPoint p) const {
  // Zero cell sizes must be caught before the divisions below. Points above the margin need their
  // own test, because integer division would round -10 / 40 to row 0.
  if (CellWidth() <= 0 || CellHeight() <= 0 || p.y() < TopMargin()) return false;
  // In the week view x is not looked at, so the weekday name and the whole width of a row belong
  // to its day.
  if (week()) return (p.y() - TopMargin()) / CellHeight() < kWeekRows;
  if (p.x() < LeftMargin()) return false;
  const int column = (p.x() - LeftMargin()) / CellWidth(), row = (p.y() - TopMargin()) / CellHeight();
  return state_.DayInCell(row, column) != 0;
}

bool CalendarMonthView::ClickAt(QPoint p) {
  bool accepted = OnDay(p);
  if (accepted) {
    // These divisions are safe only after OnDay has accepted the point, which rules out a cell
    // size of zero. The state may still refuse the cell, and that beeps too.
    const int column = (p.x() - LeftMargin()) / CellWidth(), row = (p.y() - TopMargin()) / CellHeight();
    accepted = week() ? state_.ClickWeekRow(row) : state_.ClickMonthCell(row, column);
  }
  if (!accepted) QApplication::beep();
  setFocus();
  return accepted;
}

// The cell's top left corner, chosen so that ClickAt's division gives the same cell back: with
// cells 70 wide, column 3 becomes x 210, and 210 / 70 is 3. In the week view only the row matters.
QPoint CalendarMonthView::CellPoint(const GridCell& cell) const {
  if (week()) return QPoint(CellWidth() + LeftMargin(), cell.row * CellHeight() + TopMargin());
  return QPoint(cell.column * CellWidth() + LeftMargin(), cell.row * CellHeight() + TopMargin());
}

void CalendarMonthView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (ClickAt(event->position().toPoint())) Refresh();
}

void CalendarMonthView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Qt delivers an ordinary press before the double-click, so the clicked day has already been
  // through ClickAt. The request to list everything must come second: entering a schedule may
  // refresh the view, which puts the window back to the day's list.
  if (OnDay(event->position().toPoint())) emit dayEntered();
  setFocus();
  emit listAllRequested();
}

void CalendarMonthView::keyPressEvent(QKeyEvent* event) {
  CalendarKey key;
  switch (event->key()) {
    case Qt::Key_Home:
      key = CalendarKey::kHome;
      break;
    case Qt::Key_Left:
      key = CalendarKey::kLeft;
      break;
    case Qt::Key_Right:
      key = CalendarKey::kRight;
      break;
    case Qt::Key_Up:
      key = CalendarKey::kUp;
      break;
    case Qt::Key_Down:
      key = CalendarKey::kDown;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      key = CalendarKey::kOther;
      break;
    default:
      // Keys not used here go to the base class, which lets the parent widget have them.
      QWidget::keyPressEvent(event);
      return;
  }
  // A moving key becomes a cell and then a click on its corner, so keys and mouse share one path
  // for selecting and beeping. Enter stops short of the click and sends the double-click's
  // signals.
  const QPoint point = CellPoint(state_.Key(key, CalendarToday()));
  if (key == CalendarKey::kOther) {
    if (OnDay(point)) emit dayEntered();
    emit listAllRequested();
    return;
  }
  ClickAt(point);
  Refresh();  // also after a refused move: Home and a move into the next month changed the date
}

void CalendarMonthView::PaintTitle(QPainter& painter, int bandBottom) {
  const DateTime& d = state_.displayed();
  painter.setFont(TitleFont(font(), bandBottom - 5));
  painter.setPen(Qt::black);
  painter.drawText(QRect(0, 5, width(), bandBottom - 5), Qt::AlignCenter | Qt::TextSingleLine,
                   QString::asprintf("%4d年%2d月", 1900 + d.year, d.mon + 1));
  // The view's own font is put back, since the callers go on drawing with its metrics.
  painter.setFont(font());
}

void CalendarMonthView::PaintMonth(QPainter& painter) {
  const QFontMetrics metrics(font());
  // The weekday names stand just above the grid; the title takes the band above them.
  PaintTitle(painter, 51 - metrics.height());
  for (int r = 0; r < kMonthRows; ++r) {
    for (int c = 0; c < 7; ++c) {
      const QRect cell = MonthCellRect(r, c);
      painter.setPen(Qt::black);
      painter.setBrush(Qt::white);
      painter.drawRect(cell);
      const int day = state_.DayInCell(r, c);
      if (day == 0) continue;
      // The outline's right and bottom lines lie one pixel outside the cell's rectangle, so moving
      // only the left and top edges in keeps all four sides visible.
      if (day == state_.displayed().mday) painter.fillRect(cell.adjusted(1, 1, 0, 0), kCalendarSelected);
      painter.setPen(DayColour(c));
      painter.drawText(cell.topLeft() + QPoint(1, 1 + metrics.ascent()), QString::number(day));
    }
  }
  for (int c = 0; c < 7; ++c) {
    const QString name = QString::fromUtf8(kWeekdayNames[c]);
    painter.setPen(DayColour(c));
    // The middle of a column less half the name's width: with cells 70 wide, column 2 is centred
    // on 5 * 70 / 2 = 175, and one pixel more for the outline.
    const int x = (2 * c + 1) * CellWidth() / 2 + 1 - metrics.horizontalAdvance(name) / 2;
    painter.drawText(x, 51 - metrics.descent(), name);
  }
  // Titles in their cells, right of the day number: one title wraps in
  // its cell; several on one day take a line each, one below the other.
  std::map<int, std::vector<const PlacedSchedule*>> cells;
  for (const PlacedSchedule& p : placed_) {
    if (p.slot < kMonthRows * 7) cells[p.slot].push_back(&p);
  }
  painter.setPen(Qt::black);
  for (const auto& [slot, recs] : cells) {
    // Slots count along the rows, so 16 is row 2, column 2. The 18 pixels at the left stay free
    // for the day number.
    const QRect cell = MonthCellRect(slot / 7, slot % 7).adjusted(18, 1, 0, 0);
    painter.save();
    painter.setClipRect(cell);
    // Whole lines only, as many as the cell holds; the last says when more follows.
    const QStringList lines = CellLines(recs, font(), cell.width());
    // A cell lower than one line still gets one, cut off by the clip.
    const int fit = std::max(1, cell.height() / metrics.height());
    for (int i = 0; i < std::min(int(lines.size()), fit); ++i) {
      const QRect line(cell.left(), cell.top() + i * metrics.height(), cell.width(), metrics.height());
      QString text = lines[i];
      // With room for 3 lines, a title wrapped into 5 has its last three joined and then elided,
      // while the third of five titles gets its ellipsis even if it fits.
      if (i == fit - 1 && i + 1 < lines.size()) {  // one title goes on; of several, others follow
        text =
            recs.size() == 1 ? lines.mid(i).join("") : EndingThatMoreFollows(lines[i], metrics, cell.width());
      }
      painter.drawText(line, Qt::AlignLeft | Qt::TextSingleLine,
                       metrics.elidedText(text, Qt::ElideRight, cell.width()));
    }
    painter.restore();
  }
}

void CalendarMonthView::PaintWeek(QPainter& painter) {
  const QFontMetrics metrics(font());
  PaintTitle(painter, 30);
  const int displayedDay = state_.displayed().mday;
  for (int i = 0; i < kWeekRows; ++i) {
    const QRect row = WeekRowRect(i);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::white);
    painter.drawRect(row);
    const int day = state_.DayInWeekRow(i);
    // The day of the month is enough to compare, as no number comes twice within seven days.
    if (day == displayedDay) painter.fillRect(row.adjusted(1, 1, 0, 0), kCalendarSelected);
    painter.setPen(DayColour(i));
    const QString name = QString::fromUtf8(kWeekdayNames[i]);
    // Names end at x 19, inside the left margin of 20; day numbers start just right of it.
    painter.drawText(19 - metrics.horizontalAdvance(name), row.top() + 1 + metrics.ascent(), name);
    painter.drawText(21, row.top() + 1 + metrics.ascent(), QString::number(day));
  }
  std::map<int, int> lines;  // row -> lines taken
  painter.setPen(Qt::black);
  for (const PlacedSchedule& p : placed_) {
    const int k = p.slot;
    const QRect row = WeekRowRect(k);
    // Each schedule takes the next line of its row. In a row 48 high with lines of 15, the tops
    // lie 1, 16 and 31 below the row's; a fourth at 46 would end at 61 and is left out.
    const int top = row.top() + 1 + lines[k]++ * metrics.height();
    if (top + metrics.height() > row.bottom() + 1) continue;  // the row is full
    painter.drawText(QRect(53, top, row.right() - 53, metrics.height()), Qt::AlignLeft | Qt::TextSingleLine,
                     WeekLine(p));
  }
}

void CalendarMonthView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kCalendarBackground);
  // A view too small for cells shows the background alone.
  if (CellWidth() <= 0 || CellHeight() <= 0) return;
  if (week()) {
    PaintWeek(painter);
  } else {
    PaintMonth(painter);
  }
}

}  // namespace yoriai::ui
