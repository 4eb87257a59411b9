/*
 * Turns one Stat of the directory into a drive type.
 */
#include "settings/NetworkDrive.h"

#include "store/SharedDir.h"

namespace yoriai {

int CheckNetworkDrive(Env& env, const std::string& netDir) {
  if (netDir.empty()) return kDriveNone;
  FileIdentity id;
  int err;
  // id is read only once Stat has succeeded.
  if (env.Stat(WithoutTrailingSeparators(netDir), id, err) != 0 || !id.isDir) return kDriveNone;
  return kDriveRemote;
}

}  // namespace yoriai
