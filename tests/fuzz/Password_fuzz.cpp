// A password file of any content: loading and checking a typed password
// never crash; an old-form file accepts the password it decodes to.
#include <cstdlib>

#include "FuzzNetDir.h"
#include "users/Password.h"

using namespace yoriai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  net.Put("005/yra.yra", data, size);
  PasswordCheck check = LoadPassword(net.dir(), "005");
  (void)CheckPassword(check, "secret");
  if (check.kind == PasswordCheck::Kind::kLegacy && !CheckPassword(check, check.value)) std::abort();
  if (check.kind == PasswordCheck::Kind::kEmpty && !CheckPassword(check, "")) std::abort();
  return 0;
}
