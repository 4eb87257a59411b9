#pragma once
// The counters of a mailbox: received and sent mail, stored attachments
// and broadcast groups, each with the files and list records that hold its
// numbers (store/ItemCounter.h).
#include "mail/Groups.h"
#include "mail/MailRecord.h"
#include "store/AttachmentRecord.h"
#include "store/ItemCounter.h"
#include "store/ItemName.h"

namespace yoriai {

// A received mail's body and attachment list; its record names it by the
// received serial.
inline constexpr ItemForm kReceivedItemForms[] = {{kPrefixRcv, kExtTxt}, {kPrefixFil, kExtLst}};
inline constexpr ItemCounter kReceivedCounter{"rcvnum.yra", kReceivedItemForms, kReceivedListName,
                                              kItemNumberOffset};

// A sent copy's body and attachment list; its record names it by the
// sender serial.
inline constexpr ItemForm kSentItemForms[] = {{kPrefixSnd, kExtTxt}, {kPrefixSfl, kExtLst}};
inline constexpr ItemCounter kSentCounter{"sndnum.yra", kSentItemForms, kSentListName, kSenderSerialOffset};

// Stored attachments, in the directory of the list that names them: att,
// the number and the source's extension (AttachmentCounterFor); no list
// record holds their numbers.
inline constexpr ItemCounter kAttachmentCounter{"filnum.yra", {}, {}};

// The attachment counter whose numbers are in use while a file of the name
// a copy with the extension `form`'s would be stored as exists.
inline ItemCounter AttachmentCounterFor(std::span<const ItemForm> form) {
  ItemCounter counter = kAttachmentCounter;
  counter.forms = form;
  return counter;
}

inline constexpr ItemForm kGroupItemForms[] = {{kPrefixGrp, kExtLst}};
inline constexpr ItemCounter kGroupCounter{"grpnum.yra", kGroupItemForms, kGroupListName, kItemNumberOffset};

}  // namespace yoriai
