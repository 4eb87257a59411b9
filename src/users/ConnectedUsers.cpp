/*
 * Goes through the user registry and makes one display line for each user whose mailbox holds a
 * login marker.
 */
#include "users/ConnectedUsers.h"

#include <cstdio>
#include <ctime>

#include "platform/OneLineText.h"
#include "users/UserRegistry.h"

namespace yoriai {

Status ConnectedUserLines(const SharedDir& dir, std::vector<std::string>& lines) {
  lines.clear();
  std::vector<UserRecord> records;
  Status s = ReadUserRegistry(dir, records);
  if (!s.ok()) return s;
  for (const UserRecord& r : records) {
    // Only a well-formed number text may name a mailbox directory.
    if (!IsUserNumberText(r.numberText)) continue;
    FileIdentity marker;
    int err;
    // Whatever the reason Stat fails, the user is left out.
    if (dir.env().Stat(dir.Resolve(dir.MakeUserPath(r.numberText, kLoginMarkerName)), marker, err) != 0) {
      continue;
    }
    struct tm local {};
    // A time that cannot be converted drops the line too.
    if (localtime_r(&marker.mtime, &local) == nullptr) continue;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d/%02d %02d:%02d", local.tm_mon + 1, local.tm_mday, local.tm_hour,
                  local.tm_min);
    // The tabs are added after the name is marked, so they stay separators.
    lines.push_back(MarkControlCharacters(r.name) + "\t" + stamp + "\t" + r.numberText);
  }
  return Status::Ok();
}

}  // namespace yoriai
