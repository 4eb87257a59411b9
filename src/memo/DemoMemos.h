#pragma once
// Sample memos for the demo office.
#include "store/SharedDir.h"

namespace yoriai {

// Gives every registered user of the demo office a few memos, one of them
// without a text.
Status AddDemoMemos(const SharedDir& dir);

}  // namespace yoriai
