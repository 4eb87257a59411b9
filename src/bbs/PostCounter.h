#pragma once
// The counter of a board's posts: a post's body, attachment list and read
// log carry its serial, and so does its record in bbslst.yra.
#include "bbs/PostList.h"
#include "store/ItemCounter.h"

namespace yoriai {

inline constexpr ItemForm kPostItemForms[] = {{"bbs", ".txt"}, {"fil", ".lst"}, {"bbs", ".chk"}};
inline constexpr ItemCounter kPostCounter{"bbsnum.yra", kPostItemForms, kPostListName, kItemNumberOffset};

}  // namespace yoriai
