#include "mail/MailSearch.h"

#include "mail/MailRecord.h"
#include "store/ItemName.h"
#include "users/UserRecord.h"

namespace yoriai {

ListSearch MailListSearch(const SharedDir& dir, int user, int type) {
  const std::string mailbox = UserNumberText(user);
  const bool sent = type == kListSent;
  return {dir.MakeUserPath(mailbox, MailList(type).fileName), true,
          [&dir, mailbox, sent](const ListRecord& rec) {
            // A confidential body is read only with its password: a match
            // on it would tell, a typed character at a time, what it says.
            if (rec.Confidential()) return BodyOfEntry{};
            return BodyOfEntry{MakeItemPath(dir, mailbox, sent ? rec.senderSerial : rec.itemNumber,
                                            sent ? kPrefixSnd : kPrefixRcv, kExtTxt),
                               BodyScrambleKind(rec)};
          }};
}

}  // namespace yoriai
