#pragma once
// Setting up a network directory for a first start, and the demo office.
#include <string>

#include "store/SharedDir.h"

namespace yoriai {

// Creates the network directory (and missing parents) and the default
// board directory `bbs`. An existing directory is fine; its files are kept.
Status InitNetworkDirectory(const SharedDir& dir);

// Adds the demo office: a few registered users with login names, each with
// a mailbox directory, and a name list of people still to register. A
// directory that already has users is refused, so nothing is registered twice.
Status AddDemoOffice(const SharedDir& dir);

}  // namespace yoriai
