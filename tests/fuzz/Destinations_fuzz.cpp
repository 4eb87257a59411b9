// Destination lists of any content, shared and personal: parsing and
// loading never crash, and no entry holds a line break or is longer than
// a line's buffer.
#include <cstdlib>

#include "FuzzNetDir.h"
#include "board/Destinations.h"

using namespace yoriai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  net.Put("dest.yra", data, size);
  net.Put("005/dest.yra", data, size);
  const SharedDir& dir = net.dir();
  std::vector<std::string> entries;
  for (const std::string& path : {SharedDestinationsPath(dir), PersonalDestinationsPath(dir, "005")}) {
    (void)LoadDestinations(dir, path, entries);
    for (const std::string& e : entries) {
      if (e.size() > kDestinationLineMax || e.find_first_of("\r\n") != std::string::npos) std::abort();
    }
  }
  return 0;
}
