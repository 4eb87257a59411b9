/*
 * Keeps one bit per post, five posts to a byte, in a file for each board directory and user
 * number. Load takes a snapshot that IsRead answers from. MarkRead changes only the file, so a
 * bitmap already loaded does not show the new mark.
 */
#include "store/ReadBitmap.h"

#include <algorithm>

namespace yoriai {
namespace {

bool ValidPost(int post) { return post >= 1 && post <= kMaxPostNumber; }
size_t ByteOf(int post) { return size_t(post - 1) / 5; }
// Post 5 is bit 16 of byte 0; post 7 is bit 2 of byte 1.
uint8_t BitOf(int post) { return uint8_t(post % 5 == 0 ? 16 : 1 << (post % 5 - 1)); }

}  // namespace

ReadBitmap::ReadBitmap(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {
  if (bytes_.size() > kReadBitmapSize) bytes_.resize(kReadBitmapSize);
}

std::string ReadBitmap::PathOf(const SharedDir& dir, std::string_view boardDir, int userNumber) {
  return dir.MakeItemPath(boardDir, userNumber, kPrefixChk, kExtChk);
}

ReadBitmap ReadBitmap::Load(const SharedDir& dir, std::string_view boardDir, int userNumber) {
  SharedFile f = dir.OpenShared(PathOf(dir, boardDir, userNumber), kOpenRead);
  if (!f.ok()) return {};
  std::vector<uint8_t> bytes(kReadBitmapSize);
  int64_t n = f.ReadAt(0, bytes);
  (void)dir.CloseShared(f);  // read-only: nothing to lose
  // A short file gives a short vector and a failed read an empty one; IsRead takes posts past its
  // end as unread.
  bytes.resize(n > 0 ? size_t(n) : 0);
  return ReadBitmap(std::move(bytes));
}

Status ReadBitmap::MarkRead(const SharedDir& dir, std::string_view boardDir, int userNumber, int post) {
  const std::string path = PathOf(dir, boardDir, userNumber);
  if (!ValidPost(post)) return Status::Fail(kDosGeneralFailure, path);
  SharedFile f = dir.OpenShared(path, kOpenOrCreate);
  if (!f.ok()) return f.status();
  uint8_t byte = 0;
  const int64_t offset = int64_t(ByteOf(post));
  int64_t n = f.ReadAt(offset, std::span<uint8_t>(&byte, 1));
  if (n < 0) return Status::Fail(kDosGeneralFailure, f.path());
  // The byte also holds four other posts' bits, so it is merged while the open file's lock is
  // held.
  byte = uint8_t((n == 1 ? byte : 0) | BitOf(post));
  // Writing past the end fills the gap with zeros: those posts stay unread.
  Status s = f.WriteAt(offset, std::span<const uint8_t>(&byte, 1));
  Status c = dir.CloseShared(f);
  return s.ok() ? c : s;
}

bool ReadBitmap::IsRead(int post) const {
  if (!ValidPost(post) || ByteOf(post) >= bytes_.size()) return false;
  return bytes_[ByteOf(post)] & BitOf(post);
}

}  // namespace yoriai
