/*
 * Checks the memo list and the memo texts of each mailbox and returns the problems gathered by the
 * checker.
 */
#include "memo/MemoCheck.h"

#include "memo/MemoPad.h"
#include "store/BodyFile.h"

namespace yoriai {

std::vector<FileProblem> CheckMemoFiles(const SharedDir& dir) {
  FileChecker c(dir);
  for (const std::string& box : c.Mailboxes()) {
    if (auto rel = c.Find(box, kMemoListName); !rel.empty()) {
      c.CheckListRecords(rel, kMemoKind, [&](std::span<const uint8_t> rec, size_t i) {
        c.CheckTitle(rel, rec, i);
        c.CheckDateTime(rel, rec, kMemoUpdatedOffset, "更新", i);
      });
    }
    c.ForEachItem(box, "mem", ".txt", [&](const std::string& rel) {
      std::vector<uint8_t> bytes;
      if (!c.Read(rel, bytes)) return;
      // The stored text is scrambled, so BodyViewOf decodes it by kMemoFlags before its characters
      // can be checked.
      c.CheckSjis(rel, BodyViewOf(std::span<const uint8_t>(bytes), kMemoFlags).text, "メモの本文");
    });
  }
  return c.Take();
}

}  // namespace yoriai
