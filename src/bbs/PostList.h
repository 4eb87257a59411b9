#pragma once
// The post list of a board directory as its window shows it, a line per
// post, newest first:
//   "未読" unless read in the reader's bitmap (bbs/ReadBitmap.h), TAB
//   "%2d/%2d" TAB poster TAB title
// Deleting a post removes bbsn.txt, bbsn.chk and the attachments of
// filn.lst in the board directory (n its serial); a file that cannot be
// deleted says kPostFilesNotDeleted, the post is gone from the list all
// the same.
#include "store/ListFile.h"

namespace yoriai {

inline constexpr char kPostListName[] = "bbslst.yra";
inline constexpr char kPostFilesNotDeleted[] =
    "投稿は一覧から削除しましたが、本文、既読の記録または添付ファイルを削除できませんでした";

extern const ListDescriptor kBoardPosts;

}  // namespace yoriai
