#pragma once
// The counter of a board's posts: a post's body, attachment list and read
// log carry its serial, and so does its record in bbslst.yra.
#include "bbs/PostList.h"
#include "store/AttachmentRecord.h"
#include "store/ItemCounter.h"
#include "store/ItemName.h"

namespace yoriai {

// A post's body file prefix (bbs0042.txt).
inline constexpr std::string_view kPrefixBbs = "bbs";

inline constexpr ItemForm kPostItemForms[] = {
    {kPrefixBbs, kExtTxt}, {kPrefixFil, kExtLst}, {kPrefixBbs, kExtChk}};
inline constexpr ItemCounter kPostCounter{"bbsnum.yra", kPostItemForms, kPostListName, kItemNumberOffset};

}  // namespace yoriai
