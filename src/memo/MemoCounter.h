#pragma once
// The counter of a user's memos: a memo's text carries its number, and so
// does its record in memolst.yra.
#include "memo/MemoPad.h"
#include "store/ItemCounter.h"
#include "store/ItemName.h"

namespace yoriai {

inline constexpr ItemForm kMemoItemForms[] = {{kPrefixMem, kExtTxt}};
inline constexpr ItemCounter kMemoCounter{"memonum.yra", kMemoItemForms, kMemoListName, kItemNumberOffset};

}  // namespace yoriai
