// A name list of any content: the entries read from the file are the ones
// parsed from its bytes, none longer than an entry may be.
#include <cstdlib>

#include "FuzzNetDir.h"
#include "users/UserRegistry.h"

using namespace yoriai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  net.Put(kNameListName, data, size);
  NameList list;
  if (!LoadNameList(net.dir(), list).ok()) return 0;
  for (const std::string& entry : list.entries) {
    if (entry.size() > kNameListEntryMax) std::abort();
  }
  if (list.entries != ParseNameList(std::string_view(reinterpret_cast<const char*>(data), size))) {
    std::abort();
  }
  return 0;
}
