#pragma once
// What the demo office holds beyond its users: each room's sample data.
// Above every room, so that the rooms and the user set-up below never
// include one another; the program and yoriai-cli both call it.
#include "store/SharedDir.h"

namespace yoriai {

// Adds every room's sample data to a demo office whose users are
// registered (AddDemoOffice); stops at the first failure.
Status AddDemoContent(const SharedDir& dir);

}  // namespace yoriai
