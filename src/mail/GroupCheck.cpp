/*
 * Walks the mailboxes FileChecker lists, checking the title of each group list record and then the
 * member records of each grp file, and returns the problems the checker gathered.
 */
#include "mail/GroupCheck.h"

#include "mail/Groups.h"

namespace yoriai {

std::vector<FileProblem> CheckGroupFiles(const SharedDir& dir) {
  FileChecker c(dir);
  for (const std::string& box : c.Mailboxes()) {
    // A mailbox without a group list still has its member files checked below.
    if (auto rel = c.Find(box, kGroupListName); !rel.empty()) {
      c.CheckListRecords(rel, 0, [&](std::span<const uint8_t> rec, size_t i) { c.CheckTitle(rel, rec, i); });
    }
    c.ForEachItem(box, "grp", ".lst", [&](const std::string& rel) {
      std::vector<uint8_t> bytes;
      if (c.Read(rel, bytes)) c.CheckPersonRecords(rel, bytes);
    });
  }
  return c.Take();
}

}  // namespace yoriai
