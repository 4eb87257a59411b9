/*
 * Converts between the 256 bytes of a stored list record and a ListRecord, each field at a fixed
 * offset. Decoding copies the whole record into `raw`, and encoding starts from that copy, so a
 * read, change and write keeps the bytes no field covers. Titles stay in their stored form both
 * ways; PlainTitle unscrambles a copy.
 */
#include "store/ListRecord.h"

#include <algorithm>
#include <cstring>

#include "store/RecordField.h"
#include "store/Scramble.h"
#include "store/SharedDir.h"

namespace yoriai {
namespace {

constexpr size_t kStatusOffset = 0;
constexpr size_t kKindOffset = 1;
constexpr size_t kFlagsOffset = 2;
constexpr size_t kPartnerOffset = 12;
constexpr size_t kNameOffset = 14;
constexpr size_t kSenderSerialOffset = 36;
constexpr size_t kItemNumberOffset = 38;
constexpr size_t kDateOffset = 40;
constexpr size_t kTitleOffset = 76;
constexpr size_t kStartOffset = 152;
constexpr size_t kEndOffset = 170;

// A scrambled title is cut where its plain text may be cut: a shifted byte
// can look like the first of two (half-width "ﾟ" 0xDF becomes 0xE0), and
// cutting the stored bytes would lose the last character of a full title.
void PutTitle(std::span<uint8_t> rec, const ListRecord& r) {
  // One of the 51 bytes is kept for the NUL, so at most 50 bytes of text are stored.
  const size_t n = SjisPrefixLength(r.PlainTitle(), kListTitleWidth - 1);
  // The clearing also ends the text. The decoder reads on to the record's end, so without this NUL
  // it would run into the old bytes from 127 on.
  std::fill_n(rec.begin() + ptrdiff_t(kTitleOffset), kListTitleWidth, uint8_t{0});
  std::copy_n(r.title.begin(), std::min(n, r.title.size()), rec.begin() + ptrdiff_t(kTitleOffset));
}

}  // namespace

DateTime LocalDateTime(time_t t) {
  struct tm tm {};
  localtime_r(&t, &tm);
  return DateTime{tm.tm_sec,  tm.tm_min,  tm.tm_hour, tm.tm_mday, tm.tm_mon,
                  tm.tm_year, tm.tm_wday, tm.tm_yday, tm.tm_isdst};
}

time_t LocalMoment(const DateTime& d) {
  struct tm tm {};
  tm.tm_year = d.year;
  tm.tm_mon = d.mon;
  tm.tm_mday = d.mday;
  tm.tm_hour = d.hour;
  tm.tm_min = d.min;
  tm.tm_sec = d.sec;
  // -1 lets mktime work out daylight saving from the zone's rules; the flag held in `d` is not
  // used.
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

DateTime DecodeDateTime(std::span<const uint8_t> rec, size_t offset) {
  // Field i lies 2 * i bytes into the block: the year, f(5), of a block at 40 is read at byte 50.
  // The values fill DateTime in member order, so its members must keep the order of the block.
  auto f = [&](size_t i) { return int(GetInt16(rec, offset + 2 * i)); };
  return DateTime{f(0), f(1), f(2), f(3), f(4), f(5), f(6), f(7), f(8)};
}

void EncodeDateTime(const DateTime& d, std::span<uint8_t> rec, size_t offset) {
  const int fields[9] = {d.sec, d.min, d.hour, d.mday, d.mon, d.year, d.wday, d.yday, d.isdst};
  for (size_t i = 0; i < 9; ++i) PutInt16(rec, offset + 2 * i, fields[i]);
}

std::string ListRecord::PlainTitle() const {
  std::string text = title;
  if (TitleScrambled()) ScrambleText(text, -kScrambleShift);
  return text;
}

ListRecord DecodeListRecord(std::span<const uint8_t, kListRecordSize> bytes) {
  ListRecord r;
  DecodeListRecordInto(bytes, r);
  return r;
}

// The texts are assigned in place, so a record decoded again and again
// keeps its strings' room instead of allocating for each.
void DecodeListRecordInto(std::span<const uint8_t, kListRecordSize> bytes, ListRecord& r) {
  auto assignText = [&](std::string& text, size_t offset, size_t width) {
    const char* field = reinterpret_cast<const char*>(bytes.data() + offset);
    // A text that fills its field has no NUL and is taken at full width, so the read never leaves
    // the field.
    const void* nul = std::memchr(field, 0, width);
    text.assign(field, nul ? static_cast<const char*>(nul) : field + width);
  };
  std::copy(bytes.begin(), bytes.end(), r.raw.begin());
  r.status = ListRecordStatus(bytes);
  r.kind = bytes[kKindOffset];
  r.flags = bytes[kFlagsOffset];
  r.partner = GetInt16(bytes, kPartnerOffset);
  assignText(r.name, kNameOffset, kListNameWidth);
  r.senderSerial = ListRecordSenderSerial(bytes);
  r.itemNumber = ListRecordItemNumber(bytes);
  r.date = DecodeDateTime(bytes, kDateOffset);
  // The width here is 256 - 76 = 180 bytes, not the 51 that PutTitle writes: a longer title is
  // read whole, and cut only when the record is encoded.
  assignText(r.title, kTitleOffset, kListRecordSize - kTitleOffset);
  r.start = DecodeDateTime(bytes, kStartOffset);
  r.end = DecodeDateTime(bytes, kEndOffset);
}

int ListRecordStatus(std::span<const uint8_t, kListRecordSize> bytes) { return bytes[kStatusOffset]; }

int ListRecordSenderSerial(std::span<const uint8_t, kListRecordSize> bytes) {
  return GetInt16(bytes, kSenderSerialOffset);
}

int ListRecordItemNumber(std::span<const uint8_t, kListRecordSize> bytes) {
  return GetInt16(bytes, kItemNumberOffset);
}

std::array<uint8_t, kListRecordSize> EncodeListRecord(const ListRecord& r) {
  std::array<uint8_t, kListRecordSize> out = r.raw;
  std::span<uint8_t> rec(out);
  // Only the low byte of status, kind and flags is stored, so their values must lie in 0 to 255.
  rec[kStatusOffset] = uint8_t(r.status);
  rec[kKindOffset] = uint8_t(r.kind);
  rec[kFlagsOffset] = uint8_t(r.flags);
  PutInt16(rec, kPartnerOffset, r.partner);
  PutText(rec, kNameOffset, kListNameWidth, r.name);
  PutInt16(rec, kSenderSerialOffset, r.senderSerial);
  PutInt16(rec, kItemNumberOffset, r.itemNumber);
  EncodeDateTime(r.date, rec, kDateOffset);
  PutTitle(rec, r);
  EncodeDateTime(r.start, rec, kStartOffset);
  EncodeDateTime(r.end, rec, kEndOffset);
  return out;
}

}  // namespace yoriai
