#pragma once
// The mail record: a LISTREC (store/ListRecord.h) in a recipient's
// rcvlst.yra (the received copy) and the sender's sndlst.yra (the sent
// copy). Every byte not named is zero when written.
//
//   offset width field
//   0      1     status, 0 when written. Received copy: 1 once opened.
//                Sent copy: 1 once the recipient opened it, 2 once he
//                deleted it
//   1      1     kind: 2 mail, 1 phone memo; other kinds are not opened
//   2      1     flags: 2 normal, 3 confidential (0 and 1 are read too);
//                1 and 3 confidential, 2 and 3 title scrambled, 1 to 3
//                body scrambled
//   12     2     partner: received copy the sender, sent copy the recipient
//   14     22    name: received copy the sender's display name, sent copy
//                the recipient's as the recipient list showed it
//   36     2     sender serial: from the sender's sndnum.yra; numbers
//                sndnnnn.txt and sflnnnn.lst in the sender's mailbox
//   38     2     received serial: from the recipient's rcvnum.yra; numbers
//                rcvnnnn.txt and filnnnn.lst in the recipient's mailbox
//   40     18    send time, the same for every recipient of one send
//   58     18    read time: zero until the recipient first opens it, then
//                set in both copies
//   76     51    title, at most 50 bytes, scrambled when flags is 2 or 3
//   127    1     call-back choice (phone memos)
//   128    21    phone number (phone memos)
#include <ctime>
#include <string>
#include <string_view>

#include "mail/MailLists.h"
#include "store/ListFile.h"
#include "store/ListRecord.h"
#include "store/SharedDir.h"

namespace yoriai {

// Item file prefixes of a mailbox: received and sent bodies (.txt), sent
// copies' attachment lists (.lst), broadcast groups (.lst).
inline constexpr std::string_view kPrefixRcv = "rcv";
inline constexpr std::string_view kPrefixSnd = "snd";
inline constexpr std::string_view kPrefixSfl = "sfl";
inline constexpr std::string_view kPrefixGrp = "grp";

constexpr int kKindPhoneMemo = 1;
constexpr int kKindMail = 2;
constexpr int kMailFlagsNormal = 2;
constexpr int kMailFlagsConfidential = 3;
constexpr int kSentStatusRead = 1;
constexpr size_t kReadTimeOffset = 58;
constexpr size_t kMailTitleMax = 50;

constexpr const char* kReceivedListName = "rcvlst.yra";
constexpr const char* kSentListName = "sndlst.yra";
constexpr const char* kNewMailFlagName = "mail.yra";

DateTime ReadTime(const ListRecord& rec);
void SetReadTime(ListRecord& rec, const DateTime& when);
constexpr int64_t kNotListed = -1;
constexpr int64_t kListUnreadable = -2;
// The offset of the record with identity `id` in an open list file: `hint`
// when the record there has it (a line's place as it was shown), else the
// last one that has it, searched from the end where new records are;
// kNotListed, or kListUnreadable when a read failed.
int64_t FindListed(const SharedFile& list, int64_t hint, const EntryIdentity& id, ListRecord& out);

// Body files are scrambled for flags 1 to 3.
inline int BodyScrambleKind(const ListRecord& rec) { return rec.flags; }

}  // namespace yoriai
