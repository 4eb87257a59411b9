// A schedule list of any content: reading it, its calendar lines and its
// iCalendar export never crash, and the export, unfolded, is whole CR LF
// lines.
#include <cstdlib>

#include "FuzzNetDir.h"
#include "calendar/IcalExport.h"
#include "calendar/ScheduleList.h"
#include "calendar/ScheduleRecord.h"
#include "store/ListFile.h"

using namespace yoriai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  net.Put("005/sch/schlst.yra", data, size);
  const SharedDir& dir = net.dir();
  std::vector<ListRecord> records;
  (void)ReadSchedules(dir, "005", records);
  for (size_t i = 0; i < records.size(); ++i) (void)FormatListLine(kSchedules, records[i], int(i));
  const IcalExport exported = ExportSchedules(records, "0123456789abcdef", "005", "UTC", dir.env().Now());
  // Unfolded (a line break before a space continues the line), the
  // export is whole CR LF lines.
  std::string unfolded;
  unfolded.reserve(exported.text.size());
  for (size_t i = 0; i < exported.text.size(); ++i) {
    if (exported.text.compare(i, 3, "\r\n ") == 0) {
      i += 2;
      continue;
    }
    unfolded += exported.text[i];
  }
  for (size_t i = 0; i < unfolded.size(); ++i) {
    const bool lf = unfolded[i] == '\n', cr = unfolded[i] == '\r';
    if ((lf && (i == 0 || unfolded[i - 1] != '\r')) ||
        (cr && (i + 1 == unfolded.size() || unfolded[i + 1] != '\n'))) {
      std::abort();
    }
  }
  if (!unfolded.empty() && unfolded.back() != '\n') std::abort();
  return 0;
}
