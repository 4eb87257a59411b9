// The message file of any content: taking the waiting messages never
// crashes, reads no more than a take may, and leaves no file behind.
#include <cstdlib>

#include "FuzzNetDir.h"
#include "message/MessageFile.h"

using namespace yoriai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  net.Put("005/message.yra", data, size);
  const SharedDir& dir = net.dir();
  std::string text;
  if (TakeMessages(dir, "005", text).ok() && text.size() > kMessageTakeMaxBytes) std::abort();
  if (TakeMessages(dir, "005", text).ok() && !text.empty()) std::abort();  // taken once only
  return 0;
}
