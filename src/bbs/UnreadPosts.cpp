#include "bbs/UnreadPosts.h"

#include <cstdio>
#include <vector>

#include "bbs/BoardList.h"
#include "bbs/PostList.h"
#include "bbs/ReadBitmap.h"
#include "store/ListRecord.h"

namespace yoriai {
namespace {

constexpr char kReadFailed[] = "ファイルの入力に失敗しました";

using Record = std::span<const uint8_t, kListRecordSize>;

// The records of the list file at `path` in one read; a missing file, one
// that is not whole records or a failed read give none (the last says so).
// Fails only when the network directory itself is gone.
Status ReadWholeRecords(const SharedDir& dir, const std::string& path, std::vector<uint8_t>& bytes) {
  bytes.clear();
  SharedFile f = dir.OpenShared(path, kOpenRead);
  if (!f.ok()) return f.status().dos == kDosInvalidDrive ? f.status() : Status::Ok();
  const Status read = f.ReadAll(bytes, kMaxListFileBytes);
  (void)dir.CloseShared(f);  // read-only: nothing to lose
  if (!read.ok() && read.sysErrno != EFBIG) dir.prompt().ShowMessage(kReadFailed);
  if (!read.ok() || bytes.size() % kListRecordSize != 0) bytes.clear();
  return Status::Ok();
}

Record RecordAt(const std::vector<uint8_t>& bytes, size_t index) {
  return Record(bytes.data() + index * kListRecordSize, kListRecordSize);
}

}  // namespace

Status LookForUnreadPost(const SharedDir& dir, std::string_view boardNumber, int reader, bool& unread) {
  unread = false;
  const std::string board = BoardDirectoryOf(boardNumber);
  std::vector<uint8_t> posts;
  Status s = ReadWholeRecords(dir, dir.MakeUserPath(board, kPostListName), posts);
  if (!s.ok() || posts.empty()) return s;
  const ReadBitmap read = ReadBitmap::Load(dir, board, reader);
  // Newest posts are last and the likeliest to be unread.
  for (size_t i = posts.size() / kListRecordSize; i-- > 0 && !unread;) {
    unread = !read.IsRead(ListRecordItemNumber(RecordAt(posts, i)));
  }
  return Status::Ok();
}

Status LookForUnreadPosts(const SharedDir& dir, int reader, bool& unread) {
  Status s = LookForUnreadPost(dir, "", reader, unread);
  if (!s.ok() || unread) return s;
  std::vector<uint8_t> boards;
  s = ReadWholeRecords(dir, dir.MakeUserPath(kBoardRootDir, kBoardTitlesFile), boards);
  for (size_t i = 0; s.ok() && !unread && i < boards.size() / kListRecordSize; ++i) {
    char number[8];
    std::snprintf(number, sizeof number, "%03d", ListRecordSenderSerial(RecordAt(boards, i)));
    s = LookForUnreadPost(dir, number, reader, unread);
  }
  return s;
}

}  // namespace yoriai
