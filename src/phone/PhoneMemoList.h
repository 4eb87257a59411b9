#pragma once
// The list of a person's phone memos: the phone memos (kind 1) of his
// received list (mail/MailLists.h), newest first, a line each:
//   status TAB "%2d/%2d %2d:%2d" TAB name+"様" cut to 10 bytes TAB title
//   "様から電話です" TAB "%04d" record index
// status "未読" when 0. Its lines are not one per record, so entries are
// deleted from the received list, never from this one.
#include "store/ListFile.h"

namespace yoriai {

extern const ListDescriptor kPhoneMemos;

}  // namespace yoriai
