// A schedule list of any content: reading it, its calendar lines and its
// iCalendar export never crash, and the export is whole CR LF lines.
#include <cstdlib>

#include "FuzzNetDir.h"
#include "calendar/IcalExport.h"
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
  for (size_t i = 0; i < records.size(); ++i)
    (void)FormatListLine(kListSchedules, records[i], int(i), ReadBitmap());
  const IcalExport exported = ExportSchedules(records, "005", "UTC", dir.env().Now());
  size_t start = 0;
  for (size_t end; (end = exported.text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    if (exported.text.find('\n', start) < end) std::abort();
  }
  if (start != exported.text.size()) std::abort();
  return 0;
}
