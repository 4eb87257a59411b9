#pragma once
// The counters of a mailbox: received and sent mail, stored attachments
// and broadcast groups, each with the files and list records that hold its
// numbers (store/ItemCounter.h).
#include "mail/Groups.h"
#include "mail/MailRecord.h"
#include "store/ItemCounter.h"

namespace yoriai {

// A received mail's body and attachment list; its record names it by the
// received serial.
inline constexpr ItemForm kReceivedItemForms[] = {{"rcv", ".txt"}, {"fil", ".lst"}};
inline constexpr ItemCounter kReceivedCounter{"rcvnum.yra", kReceivedItemForms, kReceivedListName,
                                              kItemNumberOffset};

// A sent copy's body and attachment list; its record names it by the
// sender serial.
inline constexpr ItemForm kSentItemForms[] = {{"snd", ".txt"}, {"sfl", ".lst"}};
inline constexpr ItemCounter kSentCounter{"sndnum.yra", kSentItemForms, kSentListName, kSenderSerialOffset};

// Stored attachments, att with any extension, in the directory of the
// list that names them; no list record holds their numbers.
inline constexpr ItemForm kAttachmentItemForms[] = {{"att", ""}};
inline constexpr ItemCounter kAttachmentCounter{"filnum.yra", kAttachmentItemForms, {}};

inline constexpr ItemForm kGroupItemForms[] = {{"grp", ".lst"}};
inline constexpr ItemCounter kGroupCounter{"grpnum.yra", kGroupItemForms, kGroupListName, kItemNumberOffset};

}  // namespace yoriai
