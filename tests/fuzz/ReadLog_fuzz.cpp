// A post's read log of any content, with the board's registry: the read
// check's lines never crash, and each is one line of two columns.
#include <algorithm>
#include <cstdlib>

#include "FuzzNetDir.h"
#include "bbs/ReadLog.h"

using namespace yoriai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  net.Put("bbs/bbs0001.chk", data, size);
  net.Put("regist.yra", data, size);
  std::vector<std::string> lines;
  (void)ReadCheckLines(net.dir(), "bbs", 1, lines);
  for (const std::string& line : lines) {
    if (line.find_first_of("\r\n") != std::string::npos || std::count(line.begin(), line.end(), '\t') != 1) {
      std::abort();
    }
  }
  return 0;
}
