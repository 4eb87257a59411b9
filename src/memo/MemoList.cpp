/*
 * Tells the shared list code how a memo record becomes a line and what goes with it when it is
 * deleted.
 */
#include "memo/MemoList.h"

#include "memo/MemoCounter.h"
#include "memo/MemoPad.h"
#include "store/ItemName.h"
#include "store/ListDelete.h"
#include "store/ListLine.h"

namespace yoriai {
namespace {

constexpr int kTabStops[] = {22};

void AppendMemoLine(std::string& line, const ListRecord& rec, int, const ReadMarks&) {
  // A memo created on 9 April at 08:05 gives "04/09 08:05", a tab and its title.
  AppendMonthDayTime(line, rec.date, '0');
  line += '\t';
  AppendTitle(line, rec);
}

ItemRemoval RemoveMemo(const SharedDir& dir, std::string_view mailbox, const ListRecord& kept) {
  (void)DeleteItemFile(dir, mailbox, kept.itemNumber, kPrefixMem, kExtTxt);
  // Reported as done even without a file, since a memo stored with an empty text has none.
  return ItemRemoval::kDone;
}

}  // namespace

const ListDescriptor kMemos = {.fileName = kMemoListName,
                               .tabStops = kTabStops,
                               .appendLine = AppendMemoLine,
                               .removeItem = RemoveMemo,
                               .items = &kMemoCounter};

}  // namespace yoriai
