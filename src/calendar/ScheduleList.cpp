#include "calendar/ScheduleList.h"

#include "calendar/ScheduleRecord.h"
#include "platform/Cp932.h"
#include "store/ListLine.h"

namespace yoriai {
namespace {

// A schedule title ends before the start block at offset 152.
constexpr size_t kScheduleTitleMax = 75;
constexpr int kTabStops[] = {20, 66, 112};

// The year in full: years since 1900 would read "126/03/30" and sort
// before "96/03/30".
void AppendScheduleTime(std::string& line, const DateTime& d) {
  AppendNumber(line, 1900 + d.year, 4, '0');
  line += '/';
  AppendMonthDayTime(line, d, '0');
}

void AppendScheduleLine(std::string& line, const ListRecord& rec, int, const ReadMarks&) {
  static const std::string waveDash = Utf8ToSjis("～").value();
  AppendScheduleTime(line, rec.start);
  line += ' ';
  line += waveDash;
  line += ' ';
  AppendScheduleTime(line, rec.end);
  line += ' ';
  const size_t start = line.size();
  AppendTitle(line, rec);
  CutColumn(line, start, kScheduleTitleMax);
}

}  // namespace

const ListDescriptor kSchedules = {
    .fileName = kScheduleListName, .tabStops = kTabStops, .appendLine = AppendScheduleLine};

}  // namespace yoriai
