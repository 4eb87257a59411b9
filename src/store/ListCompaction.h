#pragma once
// Removing records from a list file without losing what other copies
// append meanwhile.
//
// The list file is held exclusively from the first read to the
// replacement: the kept records are written to a temporary file beside
// it, flushed and renamed over the still-locked old file, and only then is
// the old file closed. A copy that was waiting to append finds, once it
// gets the lock, that the path names a new file and appends there; a
// crash leaves either the old list or the new one, never a missing or
// half-written list.
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "store/ListRecord.h"
#include "store/SharedDir.h"

namespace yoriai {

// Drops every record for which `drop` answers true (called once per whole
// record, in file order, under the lock) and appends the dropped records,
// as they were when dropped, to `dropped`. A trailing partial record is a
// crash leftover and is dropped too. Nothing is rewritten when nothing is
// dropped. A missing list fails with kDosFileNotFound.
Status CompactList(const SharedDir& dir, const std::string& listPath,
                   const std::function<bool(int index, const ListRecord& rec)>& drop,
                   std::vector<ListRecord>* dropped = nullptr);

// The whole records of a list as read under the lock, looked at in place
// (ListRecordItemNumber and the like read single fields).
class RawListRecords {
 public:
  explicit RawListRecords(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  size_t size() const { return bytes_.size() / kListRecordSize; }
  std::span<const uint8_t, kListRecordSize> operator[](size_t i) const {
    return bytes_.subspan(i * kListRecordSize).first<kListRecordSize>();
  }

 private:
  std::span<const uint8_t> bytes_;
};

// The same, for callers that choose from all records at once (for example
// "the record at r, or else the first one that matches"): `choose` gets
// the records in file order, undecoded, and answers the indexes to drop.
Status CompactListChoosing(const SharedDir& dir, const std::string& listPath,
                           const std::function<std::vector<int>(const RawListRecords& records)>& choose,
                           std::vector<ListRecord>* dropped = nullptr);

}  // namespace yoriai
