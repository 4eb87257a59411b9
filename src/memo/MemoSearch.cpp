#include "memo/MemoSearch.h"

#include "memo/MemoPad.h"
#include "users/UserRecord.h"

namespace yoriai {

ListSearch MemoSearch(const SharedDir& dir, int owner) {
  const std::string mailbox = UserNumberText(owner);
  return {dir.MakeUserPath(mailbox, ListFileName(kListMemos)), false, [&dir, mailbox](const ListRecord& rec) {
            return BodyOfEntry{dir.MakeItemPath(mailbox, rec.itemNumber, kPrefixMem, kExtTxt), rec.flags};
          }};
}

}  // namespace yoriai
