// List files of any content, in every list type (the first byte picks it,
// the rest is the file): loading never crashes, never yields more lines
// than whole records, and every line points at a record of the file.
#include <cstdlib>
#include <iterator>

#include "FuzzNetDir.h"
#include "bbs/PostList.h"
#include "calendar/ScheduleList.h"
#include "mail/MailLists.h"
#include "memo/MemoList.h"
#include "phone/PhoneMemoList.h"
#include "store/ListFile.h"

using namespace yoriai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  const struct {
    const ListDescriptor* type;
    const char* directory;
    const char* file;
  } lists[] = {{&kReceivedMail, "005", "005/rcvlst.yra"}, {&kSentMail, "005", "005/sndlst.yra"},
               {&kBoardPosts, "bbs", "bbs/bbslst.yra"},   {&kMemos, "005", "005/memolst.yra"},
               {&kGroups, "005", "005/grplst.yra"},       {&kSchedules, "005\\sch", "005/sch/schlst.yra"},
               {&kPhoneMemos, "005", "005/rcvlst.yra"}};
  const auto& list = lists[data[0] % std::size(lists)];
  ++data;
  --size;
  net.Put(list.file, data, size);
  if (list.type == &kBoardPosts) net.Put("bbs/chk0005.chk", data, size);
  const size_t records = size / kListRecordSize;
  std::vector<ListLine> lines;
  (void)LoadListBox(net.dir(), list.directory, *list.type, 5, lines);
  if (lines.size() > records) std::abort();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].index < 0 || size_t(lines[i].index) >= records) std::abort();
    (void)ColumnStart(lines[i].text, 1);
    int64_t offset = SelectedRecordOffset(int(lines.size()), int(i));
    if (offset < 0 || offset % int64_t(kListRecordSize) != 0) std::abort();
  }
  return 0;
}
