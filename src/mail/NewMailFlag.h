#pragma once
// The new-mail flag, mail.yra in a mailbox (kNewMailFlagName): every
// delivery of mail or a phone memo creates it (SetNewMailFlag, Delivery.h)
// and the owner's copy takes it when it tells him. Its contents do not
// matter, so two arrivals between two takes are told once.
#include <string_view>

#include "store/SharedDir.h"

namespace yoriai {

// Whether new mail came for the mailbox's owner: `waiting` is true while
// the flag is there. Says nothing; fails only when the network directory
// itself is gone (kDosInvalidDrive), with `waiting` false.
Status LookForNewMail(const SharedDir& dir, std::string_view userNumberText, bool& waiting);

// Removes the flag under its lock; a sender holding it keeps it, and the
// next look sees it again.
Status TakeNewMailFlag(const SharedDir& dir, std::string_view userNumberText);

}  // namespace yoriai
