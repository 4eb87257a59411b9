#pragma once
// What the calendar's drawings share: the grey background, the pale
// yellow of the selected (or today's) day, the weekday names and colours.
#include <QColor>

#include "calendar/CalendarDate.h"
#include "ui/AppContext.h"

namespace yoriai::ui {

inline const QColor kCalendarBackground(192, 192, 192);
inline const QColor kCalendarSelected(255, 255, 128);
inline const char* const kWeekdayNames[7] = {"日", "月", "火", "水", "木", "金", "土"};

inline DateTime CalendarToday() { return LocalDateTime(App().net.env().Now()); }

// Sunday red, Saturday blue, the other days black.
inline QColor DayColour(int weekday) {
  if (weekday == 0) return QColor(255, 0, 0);
  if (weekday == 6) return QColor(0, 0, 255);
  return Qt::black;
}

}  // namespace yoriai::ui
