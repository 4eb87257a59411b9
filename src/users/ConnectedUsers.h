#pragma once
// Who is running: a copy keeps login.yra in its user's mailbox directory
// while it runs; its last-write time is the time that copy started.
#include <string>
#include <vector>

#include "store/SharedDir.h"

namespace yoriai {

// "%s\t%02d/%02d %02d:%02d\t%s" (name, month, day, hour, minute of the
// marker, number text) for each registry record whose marker exists, in
// registry order. Shift-JIS. A registry that cannot be read fails and the
// caller shows its full path.
Status ConnectedUserLines(const SharedDir& dir, std::vector<std::string>& lines);

constexpr const char* kLoginMarkerName = "login.yra";

}  // namespace yoriai
