/*
 * Keeps one user's read marks for one board, packed five to a byte. Load takes a snapshot that
 * IsRead tests in memory, while MarkRead changes the file itself, so a bitmap loaded earlier does
 * not show the new mark. Both find a post's bit through the same two helpers and turn away numbers
 * outside 1 to kMaxPostNumber.
 */
#include "bbs/ReadBitmap.h"

#include <algorithm>

#include "store/ItemName.h"
#include "store/WholeFile.h"

namespace yoriai {
namespace {

bool ValidPost(int post) { return post >= 1 && post <= kMaxPostNumber; }
// Post 7 lies in byte 6 / 5 = 1 with bit 1 << (2 - 1) = 2, and post 10 in the same byte with bit
// 16. The highest post, 9999, falls in byte 1999, the last of the 2000.
size_t ByteOf(int post) { return size_t(post - 1) / 5; }
uint8_t BitOf(int post) { return uint8_t(post % 5 == 0 ? 16 : 1 << (post % 5 - 1)); }

}  // namespace

ReadBitmap::ReadBitmap(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
  if (bytes_.size() > kReadBitmapSize) bytes_.resize(kReadBitmapSize);
}

std::string ReadBitmap::PathOf(const SharedDir& dir, std::string_view boardDir, int userNumber) {
  return MakeItemPath(dir, boardDir, userNumber, kPrefixChk, kExtChk);
}

ReadBitmap ReadBitmap::Load(const SharedDir& dir, std::string_view boardDir, int userNumber) {
  SharedFile f = dir.OpenShared(PathOf(dir, boardDir, userNumber), kOpenRead);
  if (!f.ok()) return {};
  std::vector<uint8_t> bytes(kReadBitmapSize);
  int64_t n = 0;
  (void)f.ReadAt(0, bytes, n);  // a bitmap that cannot be read marks nothing
  (void)dir.CloseShared(f);     // read-only: nothing to lose
  // Cut to the bytes really read, so that IsRead takes a post beyond them as unread.
  bytes.resize(size_t(n));
  return ReadBitmap(std::move(bytes));
}

Status ReadBitmap::MarkRead(const SharedDir& dir, std::string_view boardDir, int userNumber, int post) {
  const std::string path = PathOf(dir, boardDir, userNumber);
  if (!ValidPost(post)) return Status::Fail(kDosGeneralFailure, path);
  return UpdateWholeFile(dir, path, int64_t(kReadBitmapSize),
                         [&](const SharedFile&, std::vector<uint8_t>& bytes) {
                           // Written at its full size: the bytes a shorter file lacks are posts not read.
                           bytes.resize(kReadBitmapSize, 0);
                           bytes[ByteOf(post)] |= BitOf(post);
                           return true;
                         });
}

bool ReadBitmap::IsRead(int post) const {
  if (!ValidPost(post) || ByteOf(post) >= bytes_.size()) return false;
  return bytes_[ByteOf(post)] & BitOf(post);
}

}  // namespace yoriai
