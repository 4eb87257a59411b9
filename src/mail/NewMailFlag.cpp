/*
 * Looks for and removes a mailbox's new-mail flag; both functions build the same path, and the
 * file's presence alone is the signal.
 */
#include "mail/NewMailFlag.h"

#include "mail/MailRecord.h"
#include "store/FilePresence.h"

namespace yoriai {

Status LookForNewMail(const SharedDir& dir, std::string_view userNumberText, bool& waiting) {
  return LookForFile(dir, dir.MakeUserPath(userNumberText, kNewMailFlagName), waiting);
}

Status TakeNewMailFlag(const SharedDir& dir, std::string_view userNumberText) {
  return dir.DeleteShared(dir.MakeUserPath(userNumberText, kNewMailFlagName));
}

}  // namespace yoriai
