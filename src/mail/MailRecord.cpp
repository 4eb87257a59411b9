#include "mail/MailRecord.h"

#include <algorithm>
#include <vector>

namespace yoriai {
namespace {

// Records read at once while looking for one: 64 KB.
constexpr int64_t kFindChunkRecords = 256;

}  // namespace

DateTime ReadTime(const ListRecord& rec) { return DecodeDateTime(rec.raw, kReadTimeOffset); }

void SetReadTime(ListRecord& rec, const DateTime& when) { EncodeDateTime(when, rec.raw, kReadTimeOffset); }

int64_t FindListed(const SharedFile& list, int64_t hint, const EntryIdentity& id, ListRecord& out) {
  const auto size = int64_t(kListRecordSize);
  std::array<uint8_t, kListRecordSize> one{};
  if (int64_t got = 0; hint >= 0 && list.ReadAt(hint, one, got).ok() && got == size) {
    out = DecodeListRecord(one);
    if (EntryIdentity::Of(out) == id) return hint;
  }
  // From the end, where new records are, in pieces of many records: on a
  // share every read is a round trip.
  std::vector<uint8_t> chunk(size_t(kFindChunkRecords) * kListRecordSize);
  int64_t length = 0;
  (void)list.Size(length);  // -1 when it cannot be told: no record is looked at
  for (int64_t end = length / size; end > 0;) {
    const int64_t begin = std::max<int64_t>(0, end - kFindChunkRecords);
    const std::span<uint8_t> bytes(chunk.data(), size_t(end - begin) * kListRecordSize);
    if (int64_t got = 0; !list.ReadAt(begin * size, bytes, got) || got != int64_t(bytes.size()))
      return kListUnreadable;
    for (int64_t n = end - 1; n >= begin; --n) {
      const auto rec = std::span<const uint8_t, kListRecordSize>(
          bytes.data() + size_t(n - begin) * kListRecordSize, kListRecordSize);
      if (EntryIdentity::Of(rec) == id) {
        out = DecodeListRecord(rec);
        return n * size;
      }
    }
    end = begin;
  }
  return kNotListed;
}

}  // namespace yoriai
