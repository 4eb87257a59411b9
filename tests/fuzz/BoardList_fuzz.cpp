// The board list and the default board's title file of any content: the
// choices never crash, and every board's folder lies under bbs.
#include <cstdlib>

#include "FuzzNetDir.h"
#include "bbs/BoardList.h"

using namespace yoriai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  net.Put("bbs/bbsttl.yra", data, size);
  net.Put("bbs/title.txt", data, size);
  for (const BoardChoice& b : LoadBoardChoices(net.dir())) {
    const std::string folder = BoardDirectoryOf(b.number);
    if (folder.compare(0, 3, "bbs") != 0 || folder.find("..") != std::string::npos) std::abort();
  }
  return 0;
}
