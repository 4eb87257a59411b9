/*
 * Ties one owner's memo list file to the body file of each record, so that the general list search
 * can read both.
 */
#include "memo/MemoSearch.h"

#include "memo/MemoList.h"
#include "memo/MemoPad.h"
#include "store/ItemName.h"
#include "users/UserRecord.h"

namespace yoriai {

ListSearch MemoSearch(const SharedDir& dir, int owner) {
  const std::string mailbox = UserNumberText(owner);
  // The callback holds dir by reference, so dir must outlive the returned search; mailbox is
  // copied.
  return {dir.MakeUserPath(mailbox, kMemos.fileName), false, [&dir, mailbox](const ListRecord& rec) {
            return BodyOfEntry{MakeItemPath(dir, mailbox, rec.itemNumber, kPrefixMem, kExtTxt), rec.flags};
          }};
}

}  // namespace yoriai
