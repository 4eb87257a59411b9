// List files of any content, in every list type: loading never crashes,
// never yields more lines than whole records, and every line points at a
// record of the file.
#include <cstdlib>

#include "FuzzNetDir.h"
#include "store/ListFile.h"

using namespace yoriai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  for (const char* file : {"005/rcvlst.yra", "005/sndlst.yra", "005/memolst.yra", "005/grplst.yra",
                           "005/sch/schlst.yra", "bbs/bbslst.yra", "bbs/chk0005.chk"}) {
    net.Put(file, data, size);
  }
  const size_t records = size / kListRecordSize;
  const struct {
    int type;
    const char* directory;
  } lists[] = {{kListReceived, "005"}, {kListSent, "005"},      {kListPosts, "bbs"},
               {kListMemos, "005"},    {kListGroups, "005"},    {kListSchedules, "005\\sch"},
               {kListPhoneMemos, "005"}};
  for (const auto& list : lists) {
    std::vector<ListLine> lines;
    (void)LoadListBox(net.dir(), list.directory, list.type, 5, lines);
    if (lines.size() > records) std::abort();
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].index < 0 || size_t(lines[i].index) >= records) std::abort();
      (void)ColumnStart(lines[i].text, 1);
      int64_t offset = SelectedRecordOffset(int(lines.size()), int(i));
      if (offset < 0 || offset % int64_t(kListRecordSize) != 0) std::abort();
    }
  }
  return 0;
}
