// A read bitmap of any content: reading never crashes, and marking a post
// read sets its bit and no other.
#include <cstdlib>

#include "FuzzNetDir.h"
#include "store/ReadBitmap.h"

using namespace yoriai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  net.Put("bbs/chk0005.chk", data, size);
  ReadBitmap before = ReadBitmap::Load(net.dir(), "bbs", 5);
  const int post = size >= 2 ? (data[0] | data[1] << 8) % (kMaxPostNumber + 3) - 1 : 1;
  if (!ReadBitmap::MarkRead(net.dir(), "bbs", 5, post).ok()) return 0;
  ReadBitmap after = ReadBitmap::Load(net.dir(), "bbs", 5);
  for (int p = -1; p <= kMaxPostNumber + 1; ++p) {
    bool want = before.IsRead(p) || (p == post && p >= 1 && p <= kMaxPostNumber);
    if (after.IsRead(p) != want) std::abort();
  }
  return 0;
}
