#pragma once
// The calendar's part of the demo office: a few schedules around today for
// every registered user.
#include "store/SharedDir.h"

namespace yoriai {

Status AddDemoSchedules(const SharedDir& dir);

}  // namespace yoriai
