#pragma once
// Posts of a bulletin board: writing a new post, changing an own post,
// opening one (which marks it read) and deleting an own post.
//
// Files of a board directory (relative to the network directory, "bbs" or
// "bbs\\nnn"), nnnn the post's serial:
//   bbslst.yra   list records (store/ListRecord.h), oldest first: kind 3,
//                flags 2 (title and body scrambled) or 0 (plain), the
//                poster's number at 12 and name at 14, the serial at 36 and
//                38, the time posted at 40, the title at 76
//   bbsnum.yra   the serial counter
//   bbsnnnn.txt  the body; bbsnnnn.chk the read log (ReadLog.h)
//   chknnnn.chk  the read bitmap of user nnnn (bbs/ReadBitmap.h)
//   filnnnn.lst  the attachment list; filnum.yra and attnnnn.* the stored
//                copies (mail/Attachments.h)
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mail/Attachments.h"
#include "store/BodyFile.h"
#include "store/ListFile.h"
#include "store/ListRecord.h"
#include "store/SharedDir.h"

namespace yoriai {

inline constexpr int kKindPost = 3;
inline constexpr int kPostFlagsScrambled = 2;
inline constexpr size_t kPostTitleMax = 50;
inline constexpr char kNoPostTitle[] = "表題がありません";
inline constexpr char kNoUnreadPost[] = "この掲示板に未読はありません";
inline constexpr char kPostNotStored[] = "掲示板に登録できませんでした";
inline constexpr char kPostNotMarked[] = "登録しましたが、既読にできませんでした";
inline constexpr char kPostNotDeleted[] = "投稿を削除できませんでした";
inline constexpr char kOldCopiesNotDeleted[] = "変更しましたが、古い添付ファイルを削除できませんでした";

struct Poster {
  int number = 0;
  std::string name;  // Shift-JIS
};

struct PostContent {
  std::string title;  // Shift-JIS; cut to 50 bytes
  std::string body;   // Shift-JIS, CR LF
  std::vector<OutgoingAttachment> attachments;
};

// Writes a new post: body, attachments, the record (the post is listed
// from here on), then the poster's read-log record and read mark. Its
// serial goes to `serial`; it fails, with `serial` 0, after a refusal (an
// empty title says kNoPostTitle; kDosGeneralFailure with the list's path)
// or a failure before the record, which says kPostNotStored with the path
// and leaves no file of the post. A listed post whose mark failed keeps
// its serial and says kPostNotMarked: it is posted, and posting it again
// would post it twice.
Status AddPost(const SharedDir& dir, std::string_view board, const Poster& poster, const PostContent& post,
               int& serial);

// The record of the post shown with `shown`, newest match first, into
// `found`; nullopt when the post is gone. Fails when the list cannot be
// read (said as ListFile's readers say it).
Status FindPost(const SharedDir& dir, std::string_view board, const EntryIdentity& shown,
                std::optional<ListRecord>& found);

// Changes an own post: a body that is not empty replaces the old one (the
// file is replaced whole), then a plain record becomes scrambled (flags 2)
// with the same title, its body stored again scrambled. When the body is
// not empty or attachments are given, the attachments are stored anew and
// only then the old stored copies removed; one whose source file is gone is
// copied again from its old stored copy. Otherwise the attachment list is
// dropped and its stored copies stay. A failure says kPostNotStored with
// the path and removes no old copy; the change can be made again. An old
// copy that cannot be removed once the change is stored says
// kOldCopiesNotDeleted, and the change succeeds.
Status ChangePost(const SharedDir& dir, std::string_view board, const EntryIdentity& shown,
                  const std::string& body, const std::vector<OutgoingAttachment>& attachments);

// An opened post as the board window shows it.
struct PostView {
  ListRecord record;
  BodyView body;
  Status bodyStatus;
  // Nullopt when the post has no attachment list, or when it could not be
  // marked read.
  std::optional<std::vector<ListedAttachment>> attachments;
  bool marked = false;  // read now for the first time
  Status readStatus;    // why it could not be marked read
};

// Shows `record` to `reader`: reads its body and attachments, and on the
// first reading sets the reader's bit and appends his read-log record.
PostView OpenPost(const SharedDir& dir, std::string_view board, int reader, const ListRecord& record);

// Deletes line `line` of `lines` with its files when `user` posted it
// (Ok also when some of its files stay: DeleteEntry said so). Fails when
// the post is gone or another user's, or after DeleteEntry said why it
// stays listed.
Status DeleteOwnPost(const SharedDir& dir, std::string_view board, int user,
                     const std::vector<ListLine>& lines, int line);

// The first row at or after `selected` (row 0 when it is negative) whose
// text before its first TAB is "未読"; -1 when there is none.
int FindNextUnread(const std::vector<std::string>& rows, int selected);

}  // namespace yoriai
