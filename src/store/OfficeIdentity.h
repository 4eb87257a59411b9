#pragma once
// The office's identity: a name that tells this network directory from
// every other one, the same for every copy that shares it, wherever the
// share is mounted. It goes into what leaves the office (the addresses
// and unique ids of exported items), so two offices never give the same
// name to different things.
//
// office.yra in the network directory holds it: 16 lower-case hex digits,
// drawn by the first copy that needs it. Other copies ignore the file.
#include <optional>
#include <string>

#include "store/SharedDir.h"

namespace yoriai {

constexpr const char* kOfficeIdentityName = "office.yra";
constexpr size_t kOfficeIdentityDigits = 16;

// The identity, drawn and stored when the file is missing or empty (a copy
// stopped before writing it), all under the file's exclusive lock so two
// copies that ask at once agree. nullopt when the file cannot be read or
// written, or holds something else (the open or the read says so).
std::optional<std::string> OfficeIdentity(const SharedDir& dir);

}  // namespace yoriai
