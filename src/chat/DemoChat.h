#pragma once
// The chat room's part of the demo office: two colleagues in the room,
// talking.
#include "store/SharedDir.h"

namespace yoriai {

Status AddDemoChat(const SharedDir& dir);

}  // namespace yoriai
