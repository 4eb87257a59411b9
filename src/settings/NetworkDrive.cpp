#include "settings/NetworkDrive.h"

namespace yoriai {

int CheckNetworkDrive(Env& env, const std::string& netDir) {
  if (netDir.empty()) return kDriveNone;
  FileIdentity id;
  int err;
  if (env.Stat(netDir, id, err) != 0 || !id.isDir) return kDriveNone;
  return kDriveRemote;
}

}  // namespace yoriai
