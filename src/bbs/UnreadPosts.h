#pragma once
// The poll's question to the bulletin boards: is there a post the user has
// not read? Posts are the records of each board's bbslst.yra (Posts.h),
// read marks the user's read bitmap of the board (bbs/ReadBitmap.h), and
// the boards the default one and those of bbs/bbsttl.yra (BoardList.h).
#include <string_view>

#include "store/SharedDir.h"

namespace yoriai {

// Whether the board `boardNumber` ("" for the default board, else "%03d"
// of its number) has a post `reader` has not read; its list is read in one
// piece, newest post first. A list that is not whole records (another copy
// writing, or damage) is passed over silently; a failed read says
// "ファイルの入力に失敗しました". Fails only when the network directory
// itself is gone (kDosInvalidDrive), with `unread` false.
Status LookForUnreadPost(const SharedDir& dir, std::string_view boardNumber, int reader, bool& unread);

// The default board, then the boards of bbsttl.yra in file order, until
// one has a post `reader` has not read; as LookForUnreadPost otherwise.
Status LookForUnreadPosts(const SharedDir& dir, int reader, bool& unread);

}  // namespace yoriai
