// A user registry of any content: one record per whole 64 bytes, a partial
// tail ignored, lookups never crash.
#include <cstdlib>

#include "FuzzNetDir.h"
#include "users/UserRegistry.h"

using namespace yoriai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  net.Put(kUserRegistryName, data, size);
  std::vector<UserRecord> users;
  if (ReadUserRegistry(net.dir(), users).ok() && users.size() != size / kUserRecordSize) std::abort();
  for (const UserRecord& u : users) {
    if (u.name.size() > kUserNameMax + 1 || u.login.size() > kUserNameMax + 1) std::abort();
  }
  if (!users.empty()) (void)FindUserByNumber(net.dir(), users[users.size() / 2].number);
  std::optional<UserRecord> found;
  if (!users.empty()) (void)FindUserByLogin(net.dir(), users.back().login, found);
  return 0;
}
