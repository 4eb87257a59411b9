/*
 * Compares the item files lying in each directory with the records that should name them, and
 * reports mismatches in both directions. Run makes three passes: CheckItems looks for item files
 * that no list record names, ReadAttachmentLists gathers the listed attachment names into named_,
 * and CheckAttachmentCopies looks for copies missing from it. Orphan decides whether a finding may
 * be repaired by removal, and notes orphaned lists for the second pass.
 */
#include "check/ItemCheck.h"

#include <map>
#include <optional>
#include <set>

#include "store/AttachmentRecord.h"
#include "store/ListRecord.h"
#include "store/RecordField.h"
#include "users/UserRecord.h"

namespace yoriai {
namespace {

// The form ("rcv.txt") and number of an item file name ("RCV0012.TXT");
// nullopt for any other name.
std::optional<std::pair<std::string, int>> ItemName(const std::string& name) {
  const std::string lower = FileChecker::Lower(name);
  if (lower.size() != 11 || lower[7] != '.') return std::nullopt;
  int number = 0;
  // The four digits at positions 3 to 6 give 0 to 9999; "0012" builds up as 0, 0, 1, 12.
  for (size_t i = 3; i < 7; ++i) {
    if (lower[i] < '0' || lower[i] > '9') return std::nullopt;
    number = number * 10 + (lower[i] - '0');
  }
  return std::pair(lower.substr(0, 3) + lower.substr(7), number);
}

class ItemChecker : public FileChecker {
 public:
  explicit ItemChecker(const SharedDir& dir) : FileChecker(dir) {}

  // The passes must stay in this order: the second needs orphanLists_ from the first, and the
  // third needs named_ filled from all directories. Neither set is cleared, so one checker serves
  // one run.
  std::vector<FileProblem> Run(const std::vector<ItemDirectories>& places) {
    std::vector<std::string> dirs;
    for (const ItemDirectories& place : places) {
      for (const std::string& d : place.directories) {
        dirs.push_back(d);
        for (const ListDescriptor* list : place.lists) CheckItems(d, *list);
      }
    }
    for (const std::string& d : dirs) ReadAttachmentLists(d);
    for (const std::string& d : dirs) CheckAttachmentCopies(d);
    return Take();
  }

 private:
  // Item files of `dirRel` whose number no record of the list names. A list
  // that cannot be read names nothing for certain, and nothing is reported.
  void CheckItems(const std::string& dirRel, const ListDescriptor& list) {
    if (!list.items) return;
    std::set<int> named;
    // A missing list leaves `named` empty, so each file of its forms counts as unnamed; an
    // unreadable one ends the check instead.
    if (std::string rel = Find(dirRel, std::string(list.fileName)); !rel.empty()) {
      std::vector<uint8_t> bytes;
      if (!Read(rel, bytes)) return;
      for (size_t at = 0; at + kListRecordSize <= bytes.size(); at += kListRecordSize) {
        named.insert(
            GetInt16(std::span<const uint8_t>(bytes).subspan(at, kListRecordSize), list.items->listOffset));
      }
    }
    for (const std::string& name : List(dirRel)) {
      auto item = ItemName(name);
      if (!item) continue;
      // Only this list's forms count; item files of the other lists in the same directory are left
      // to their own call.
      for (const ItemForm& form : list.items->forms) {
        if (item->first == std::string(form.prefix) + std::string(form.ext) && !named.count(item->second)) {
          Orphan(Join(dirRel, name),
                 std::string(list.fileName) + " のどのレコードも指していないファイルです");
        }
      }
    }
  }

  // The copies every attachment list names, by directory; an attachment
  // list of its own directory (fil, not a sent copy's sfl) must find them.
  void ReadAttachmentLists(const std::string& dirRel) {
    for (const std::string& name : List(dirRel)) {
      auto item = ItemName(name);
      if (!item || (item->first != "fil.lst" && item->first != "sfl.lst")) continue;
      const std::string rel = Join(dirRel, name);
      std::vector<uint8_t> bytes;
      if (!Read(rel, bytes)) continue;
      const bool sent = item->first == "sfl.lst";
      for (size_t at = 0; at + kAttachmentRecordSize <= bytes.size(); at += kAttachmentRecordSize) {
        const auto rec = std::span<const uint8_t>(bytes).subspan(at, kAttachmentRecordSize);
        const std::string parent = StoredAttachmentParent(rec);
        // A sent copy's list whose parent is a user number names copies in that user's directory;
        // otherwise the copies lie beside the list.
        const std::string home = sent && IsUserNumberText(parent) ? parent : dirRel;
        auto stored = StoredAttachmentName(rec, home);
        if (!stored) continue;  // reported by the check of the list itself
        named_[home].insert(Lower(*stored));
        // An orphaned list gets no report of missing copies, but the names it holds still count,
        // so its copies become unnamed only once the list is gone.
        if (!sent && Find(home, *stored).empty() && !orphanLists_.count(rel)) {
          Report(rel, "添付ファイル " + *stored + " がありません（レコード " +
                          std::to_string(at / kAttachmentRecordSize) + "）");
        }
      }
    }
  }

  void CheckAttachmentCopies(const std::string& dirRel) {
    const std::set<std::string>& named = named_[dirRel];
    for (const std::string& name : List(dirRel)) {
      if (IsAttachmentFileName(name) && !named.count(Lower(name))) {
        Orphan(Join(dirRel, name), "どの添付ファイルリストも指していない添付ファイルです");
      }
    }
  }

  void Orphan(const std::string& rel, const std::string& what) {
    if (rel.size() > 4 && Lower(rel.substr(rel.size() - 4)) == ".lst") orphanLists_.insert(rel);
    FileIdentity id;
    if (!dir().StatEntry(Path(rel), id).ok() || id.kind != FileKind::kRegular) return;
    // With the limit of 600 seconds, a file 599 seconds old is reported without a repair, and one
    // 600 seconds old is marked for removal. A time in the future counts as recent.
    if (id.mtime > dir().env().Now() - kOrphanMinAgeSec) {
      Report(rel, what + "（書かれたばかりで、書き込み中の項目のものかもしれません）");
      return;
    }
    Report(rel, what, Repair::kRemoveFile);
  }

  std::map<std::string, std::set<std::string>> named_;
  std::set<std::string> orphanLists_;
};

}  // namespace

std::vector<FileProblem> CheckItemFiles(const SharedDir& dir, const std::vector<ItemDirectories>& places) {
  return ItemChecker(dir).Run(places);
}

}  // namespace yoriai
