#pragma once
// The board's part of the demo office: every registered user sees everybody
// on the board, and each has a status, one also entered in advance for
// tomorrow; the office has a destination list.
#include "store/SharedDir.h"

namespace yoriai {

Status AddDemoStatuses(const SharedDir& dir);

}  // namespace yoriai
