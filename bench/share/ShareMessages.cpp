// Taking the waiting messages over the simulated drive.
#include "ShareBench.h"
#include "message/MessageFile.h"

namespace yoriai::bench {
namespace {

// Written through office.server, not office.net, so the message does not arrive by the path being
// measured. Taking must leave nothing behind, so a further take needs a new message.
void WriteWaitingMessage(const ShareOffice& office) {
  Require(WriteMessage(office.server, "001", "user2", "call me").ok());
}

void TakeWaiting(benchmark::State& state, long delayUs) {
  ShareOffice office(delayUs, 2);
  Measure(
      state, office,
      [&] {
        std::string text;
        Require(TakeMessages(office.net, "001", text).ok() && !text.empty());
      },
      [&] { WriteWaitingMessage(office); });
}

void TakeWaitingBare(benchmark::State& state, long delayUs) {
  ShareOffice office(delayUs, 2);
  Measure(
      state, office,
      [&] {
        const std::string path = office.At("001/message.yra");
        // A write lock needs a descriptor open for writing, hence O_RDWR although the file is only
        // read.
        const int fd = BareOpenLocked(path, O_RDWR, F_WRLCK);
        // Unlinked before the close, so reading and removing happen under one lock.
        Require(!BareReadAll(fd).empty() && ::unlink(path.c_str()) == 0);
        ::close(fd);
      },
      [&] { WriteWaitingMessage(office); });
}

}  // namespace

void RegisterMessageBenchmarks() { Register("TakeMessages", TakeWaiting, TakeWaitingBare); }

}  // namespace yoriai::bench
