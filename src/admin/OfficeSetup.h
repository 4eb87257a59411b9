#pragma once
// Setting up a network directory for a first start, and the demo office.
#include <string>

#include "store/SharedDir.h"
#include "users/UserRecord.h"

namespace yoriai {

// Creates the network directory (and missing parents) and the default
// board directory `bbs`. An existing directory is fine; its files are kept.
Status InitNetworkDirectory(const SharedDir& dir);

// Adds the demo office: a few registered users with login names, each with
// a mailbox directory, and a name list of people still to register. A
// directory that already has users is refused, so nothing is registered twice.
Status AddDemoOffice(const SharedDir& dir);

// Registers a user as self-registration does: a new number, a registry
// record and the mailbox directory. Returns the number, 0 on failure.
int RegisterUser(const SharedDir& dir, const std::string& sjisName, const std::string& sjisLogin);
// The part of a registration after the number was drawn: the registry
// record and the mailbox directory (an existing one is fine).
Status EnterUser(const SharedDir& dir, const UserRecord& record);

}  // namespace yoriai
