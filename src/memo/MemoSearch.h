#pragma once
// Searching the memo pad: title and text of each memo (store/ListSearch.h);
// the name, always the owner's own, is not searched.
#include "store/ListSearch.h"

namespace yoriai {

ListSearch MemoSearch(const SharedDir& dir, int owner);

}  // namespace yoriai
