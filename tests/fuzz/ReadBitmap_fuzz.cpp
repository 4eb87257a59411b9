// A read bitmap of any content: reading never crashes, and marking a post
// read sets its bit and no other.
#include <algorithm>
#include <cstdlib>

#include "FuzzNetDir.h"
#include "bbs/ReadBitmap.h"

using namespace yoriai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  net.Put("bbs/chk0005.chk", data, size);
  ReadBitmap before = ReadBitmap::Load(net.dir(), "bbs", 5);
  const int post = size >= 2 ? (data[0] | data[1] << 8) % (kMaxPostNumber + 3) - 1 : 1;
  if (!ReadBitmap::MarkRead(net.dir(), "bbs", 5, post).ok()) return 0;
  ReadBitmap after = ReadBitmap::Load(net.dir(), "bbs", 5);
  // Posts past the file's bytes and away from `post` were unread before
  // and are unread after, so the posts the file covers and those around
  // `post` are checked.
  auto check = [&](int p) {
    bool want = before.IsRead(p) || (p == post && p >= 1 && p <= kMaxPostNumber);
    if (after.IsRead(p) != want) std::abort();
  };
  const int covered = std::min(kMaxPostNumber + 1, int(std::min(size, kReadBitmapSize)) * 5 + 5);
  for (int p = -1; p <= covered; ++p) check(p);
  for (int p = post - 6; p <= post + 6; ++p) check(p);
  return 0;
}
