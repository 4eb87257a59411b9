#include "store/ListCompaction.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace yoriai {

Status CompactListChoosing(const SharedDir& dir, const std::string& listPath,
                           const std::function<std::vector<int>(const RawListRecords& records)>& choose,
                           std::vector<ListRecord>* dropped) {
  SharedFile f = dir.OpenShared(listPath, kOpenReadWrite);
  if (!f.ok()) return f.status();
  // One read into a buffer that is not zero-filled first; the kept records
  // are moved together in it and written from it.
  int64_t size = 0;
  if (Status known = f.Size(size); !known) {
    (void)dir.CloseShared(f);
    return known;
  }
  // Never more than the readers take (and a tail a crash left): a larger
  // list was not written by a copy that keeps the bound, and reading it
  // whole could take all memory.
  if (size > kMaxListFileBytes) {
    (void)dir.CloseShared(f);
    Status tooLarge = Status::Fail(kDosGeneralFailure, f.path(), EFBIG);
    dir.prompt().ShowMessage(RefusalMessage(tooLarge), MessageIcon::kWarning);
    return tooLarge;
  }
  const std::unique_ptr<uint8_t[]> buffer(new uint8_t[size_t(size)]);
  int64_t read = 0;
  if (Status s = f.ReadAt(0, std::span(buffer.get(), size_t(size)), read); !s) {
    (void)dir.CloseShared(f);
    return s;
  }
  const RawListRecords records(std::span(buffer.get(), size_t(read)));
  const size_t count = records.size();
  std::vector<bool> drop(count, false);
  for (int index : choose(records)) {
    if (index >= 0 && size_t(index) < count) drop[size_t(index)] = true;
  }

  const bool partialTail = size_t(read) % kListRecordSize != 0;
  if (!partialTail && std::none_of(drop.begin(), drop.end(), [](bool d) { return d; })) {
    return dir.CloseShared(f);
  }
  std::vector<ListRecord> removed;
  for (size_t i = 0; i < count; ++i) {
    if (drop[i]) removed.push_back(DecodeListRecord(records[i]));
  }
  // Kept records are moved down over the dropped ones byte for byte, a
  // run of kept records at a time, not re-encoded.
  size_t kept = 0;
  for (size_t i = 0; i < count;) {
    if (drop[i]) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < count && !drop[end]) ++end;
    if (kept != i) {
      std::memmove(buffer.get() + kept * kListRecordSize, buffer.get() + i * kListRecordSize,
                   (end - i) * kListRecordSize);
    }
    kept += end - i;
    i = end;
  }
  Status s = dir.ReplaceFile(f.path(), std::span<const uint8_t>(buffer.get(), kept * kListRecordSize));
  // The old file is unlinked once the rename is done and nothing was
  // written through it, so a failed close of it loses nothing.
  (void)dir.CloseShared(f);
  if (s.ok() && dropped) dropped->insert(dropped->end(), removed.begin(), removed.end());
  return s;
}

Status CompactList(const SharedDir& dir, const std::string& listPath,
                   const std::function<bool(int index, const ListRecord& rec)>& drop,
                   std::vector<ListRecord>* dropped) {
  return CompactListChoosing(
      dir, listPath,
      [&](const RawListRecords& records) {
        std::vector<int> chosen;
        for (size_t i = 0; i < records.size(); ++i) {
          if (drop(int(i), DecodeListRecord(records[i]))) chosen.push_back(int(i));
        }
        return chosen;
      },
      dropped);
}

}  // namespace yoriai
