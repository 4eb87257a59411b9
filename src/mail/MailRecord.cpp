#include "mail/MailRecord.h"

namespace yoriai {

DateTime LocalDateTime(time_t when) {
  struct tm t {};
  localtime_r(&when, &t);
  return {t.tm_sec, t.tm_min, t.tm_hour, t.tm_mday, t.tm_mon, t.tm_year, t.tm_wday, t.tm_yday, t.tm_isdst};
}

DateTime ReadTime(const ListRecord& rec) { return DecodeDateTime(rec.raw, kReadTimeOffset); }

void SetReadTime(ListRecord& rec, const DateTime& when) { EncodeDateTime(when, rec.raw, kReadTimeOffset); }

}  // namespace yoriai
