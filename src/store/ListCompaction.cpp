#include "store/ListCompaction.h"

#include <algorithm>

namespace yoriai {

Status CompactListChoosing(
    const SharedDir& dir, const std::string& listPath,
    const std::function<std::vector<int>(const std::vector<ListRecord>& records)>& choose,
    std::vector<ListRecord>* dropped) {
  SharedFile f = dir.OpenShared(listPath, kOpenReadWrite);
  if (!f.ok()) return f.status();
  std::vector<uint8_t> bytes;
  Status s = f.ReadAll(bytes);
  if (!s.ok()) return s;

  const size_t count = bytes.size() / kListRecordSize;
  std::vector<ListRecord> records;
  records.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    records.push_back(DecodeListRecord(
        std::span<const uint8_t, kListRecordSize>(bytes.data() + i * kListRecordSize, kListRecordSize)));
  }
  std::vector<bool> drop(count, false);
  for (int index : choose(records)) {
    if (index >= 0 && size_t(index) < count) drop[size_t(index)] = true;
  }

  const bool partialTail = bytes.size() % kListRecordSize != 0;
  if (!partialTail && std::none_of(drop.begin(), drop.end(), [](bool d) { return d; })) {
    return dir.CloseShared(f);
  }
  // Kept records are copied byte for byte from the file, not re-encoded.
  std::vector<uint8_t> kept;
  kept.reserve(count * kListRecordSize);
  std::vector<ListRecord> removed;
  for (size_t i = 0; i < count; ++i) {
    if (drop[i]) {
      removed.push_back(std::move(records[i]));
    } else {
      auto begin = bytes.begin() + ptrdiff_t(i * kListRecordSize);
      kept.insert(kept.end(), begin, begin + ptrdiff_t(kListRecordSize));
    }
  }
  s = dir.ReplaceFile(f.path(), kept);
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
      [&](const std::vector<ListRecord>& records) {
        std::vector<int> chosen;
        for (size_t i = 0; i < records.size(); ++i) {
          if (drop(int(i), records[i])) chosen.push_back(int(i));
        }
        return chosen;
      },
      dropped);
}

}  // namespace yoriai
