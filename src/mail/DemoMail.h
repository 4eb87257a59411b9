#pragma once
// The mail room's part of the demo office: a notice to two colleagues, a
// mail with an attachment, and a confidential one, among the first three
// registered users.
#include "store/SharedDir.h"

namespace yoriai {

Status AddDemoMail(const SharedDir& dir);

}  // namespace yoriai
