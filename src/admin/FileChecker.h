#pragma once
// What every check of the network directory's files shares: a problem
// found in one file, and the reads and tests that find them. The
// foundation's check (admin/FileCheck.h) and each room's check build on
// it; nothing here changes a file.
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "store/SharedDir.h"

namespace yoriai {

// What a repair does about a problem; kNone where nothing can be done with
// certainty.
enum class Repair {
  kNone,
  kRemoveFile,        // a file nothing names or a leftover temporary
  kCutPartialRecord,  // a record a writer died appending, at the end of an appended file
};

struct FileProblem {
  std::string path;  // relative to the network directory, '/'-separated
  std::string what;  // UTF-8
  Repair repair = Repair::kNone;
  size_t recordSize = 0;  // kCutPartialRecord: the file's record size
  bool repaired = false;  // set by RepairOffice
};

class FileChecker {
 public:
  explicit FileChecker(const SharedDir& dir) : dir_(dir) {}

  std::vector<FileProblem> Take() { return std::move(problems_); }

  void Report(const std::string& rel, std::string what, Repair repair = Repair::kNone,
              size_t recordSize = 0) {
    problems_.push_back({rel, std::move(what), repair, recordSize});
  }

  // printf into a message; the arguments are widened to long long.
  static std::string Format(const char* fmt, long long a = 0, long long b = 0);
  static std::string Lower(std::string s);
  static std::string Join(const std::string& dirRel, const std::string& name) {
    return dirRel.empty() ? name : dirRel + "/" + name;
  }

  std::string Path(const std::string& rel) const { return dir_.MakeNetPath(rel); }
  // The entries of a directory, sorted; empty when it cannot be listed or
  // is no directory (a link is not one). Listed once per checker: a check
  // looks for many names in one directory.
  const std::vector<std::string>& List(const std::string& rel) const;
  bool IsDir(const std::string& rel) const;
  // The entry of `dirRel` whose name matches `name` case-insensitively, as
  // a relative path; empty when there is none.
  std::string Find(const std::string& dirRel, const std::string& name) const;
  // The user directories ("001" to "999") of the root.
  std::vector<std::string> Mailboxes() const;

  // Reads a whole file of at most `maxBytes` under the shared lock; false
  // when it is missing (nothing to report) or unreadable (reported, with
  // the store's reason when it refused the file).
  bool Read(const std::string& rel, std::vector<uint8_t>& out, int64_t maxBytes = kMaxSharedFileBytes);

  // A length that is a whole number of records; reported otherwise. In a
  // file that only grows by appends (`appended`), the part record at the
  // end is one a writer died appending, and a repair cuts it.
  bool CheckFrame(const std::string& rel, const std::vector<uint8_t>& bytes, size_t recordSize,
                  bool appended = false);
  // A NUL-terminated Shift-JIS field of record `record`.
  void CheckText(const std::string& rel, std::span<const uint8_t> field, const char* what, size_t record);
  // A text without terminator (a whole file or line) that must be Shift-JIS.
  bool CheckSjis(const std::string& rel, std::string_view text, const std::string& what);
  // The same, for a text named by Format(whatFormat, n): named only when
  // reported, as a check names thousands of lines that pass.
  bool CheckSjis(const std::string& rel, std::string_view text, const char* whatFormat, long long n);
  // A 16-bit number field within [min, max].
  bool CheckRange(const std::string& rel, int value, int min, int max, const char* what, size_t record);
  // A date-time block (store/ListRecord.h) at `offset`; an all-zero block
  // is an unset time and passes.
  void CheckDateTime(const std::string& rel, std::span<const uint8_t> rec, size_t offset, const char* what,
                     size_t record);
  // The 64-byte records of a display name, a number text and a user number
  // (the members of a room or a group): each number must be a user's whose
  // directory exists.
  static constexpr size_t kPersonRecordSize = 64;
  // `appended` as for CheckFrame: the chat room's member file grows by appends.
  void CheckPersonRecords(const std::string& rel, const std::vector<uint8_t>& bytes, bool appended = false);

  // Reads a list file (store/ListRecord.h) and calls `check` for each
  // whole record, after the checks every list's records share: the kind,
  // the partner's number, the name, the item number and the date.
  void CheckListRecords(const std::string& rel, int kind,
                        const std::function<void(std::span<const uint8_t>, size_t)>& check);
  // The same for a list whose records are of any of `kinds`.
  void CheckListRecords(const std::string& rel, std::span<const int> kinds,
                        const std::function<void(std::span<const uint8_t>, size_t)>& check);
  // The title of a list record, unscrambled when its flags say so.
  void CheckTitle(const std::string& rel, std::span<const uint8_t> rec, size_t record);

  void CheckCounter(const std::string& rel);
  // An attachment list (store/AttachmentRecord.h) of `dirRel`: whole
  // records whose stored paths name attachment files of its own directory;
  // the sending side's copy (`sent`) names them in the receiving user's.
  void CheckAttachmentList(const std::string& dirRel, const std::string& rel, bool sent = false);
  void CheckList(const std::string& rel);

  // Item files of `dirRel` whose names are prefix + four digits + ext.
  void ForEachItem(const std::string& dirRel, const std::string& prefix, const std::string& ext,
                   const std::function<void(const std::string&)>& check);

  const SharedDir& dir() const { return dir_; }

 private:
  const SharedDir& dir_;
  std::vector<FileProblem> problems_;
  mutable std::map<std::string, std::vector<std::string>> listings_;
};

}  // namespace yoriai
