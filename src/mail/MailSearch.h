#pragma once
// Searching the received or sent list: title, partner's name and body of
// each item, but only the title and name of a confidential one
// (store/ListSearch.h).
#include "store/ListSearch.h"

namespace yoriai {

// The search of `user`'s list of `type` (kListReceived or kListSent).
ListSearch MailListSearch(const SharedDir& dir, int user, int type);

}  // namespace yoriai
