#include "mail/MailRecord.h"

namespace yoriai {

DateTime ReadTime(const ListRecord& rec) { return DecodeDateTime(rec.raw, kReadTimeOffset); }

void SetReadTime(ListRecord& rec, const DateTime& when) { EncodeDateTime(when, rec.raw, kReadTimeOffset); }

int64_t FindListed(const SharedFile& list, int64_t hint, const EntryIdentity& id, ListRecord& out) {
  std::array<uint8_t, kListRecordSize> bytes{};
  const auto size = int64_t(kListRecordSize);
  if (hint >= 0 && list.ReadAt(hint, bytes) == size) {
    out = DecodeListRecord(bytes);
    if (EntryIdentity::Of(out) == id) return hint;
  }
  for (int64_t off = (list.Size() / size - 1) * size; off >= 0; off -= size) {
    if (list.ReadAt(off, bytes) != size) return kListUnreadable;
    out = DecodeListRecord(bytes);
    if (EntryIdentity::Of(out) == id) return off;
  }
  return kNotListed;
}

}  // namespace yoriai
