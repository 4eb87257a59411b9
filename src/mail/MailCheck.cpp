/*
 * Checks one mailbox's mail lists and attachment lists, leaving it to the FileChecker passed in to
 * gather the problems.
 */
#include "mail/MailCheck.h"

#include "mail/MailRecord.h"

namespace yoriai {

void CheckMailLists(FileChecker& c, const std::string& box) {
  static constexpr int kinds[] = {kKindPhoneMemo, kKindMail};
  for (const char* list : {kReceivedListName, kSentListName}) {
    const std::string rel = c.Find(box, list);
    // A list that is not found is skipped, and the other one is still checked.
    if (rel.empty()) continue;
    c.CheckListRecords(rel, kinds, [&](std::span<const uint8_t> rec, size_t i) {
      c.CheckTitle(rel, rec, i);
      c.CheckDateTime(rel, rec, kReadTimeOffset, "開封", i);
    });
  }
}

void CheckMailAttachmentLists(FileChecker& c, const std::string& box) {
  // The first letter tells the two kinds apart: sfl passes true to CheckAttachmentList, fil passes
  // false.
  for (const char* prefix : {"fil", "sfl"}) {
    c.ForEachItem(box, prefix, ".lst",
                  [&](const std::string& rel) { c.CheckAttachmentList(box, rel, prefix[0] == 's'); });
  }
}

}  // namespace yoriai
