#pragma once
// Searching a bulletin board: title, poster and body of each post
// (store/ListSearch.h).
#include <string_view>

#include "store/ListSearch.h"

namespace yoriai {

// The search of the board directory `board` ("bbs" or "bbs\nnn").
ListSearch PostSearch(const SharedDir& dir, std::string_view board);

}  // namespace yoriai
