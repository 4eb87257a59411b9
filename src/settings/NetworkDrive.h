#pragma once
// Whether the network directory is there at start. Its "drive" is the
// directory itself: a mount that is not connected shows as a missing
// directory.
#include <string>

#include "platform/Env.h"

namespace yoriai {

enum DriveType : int {
  kDriveNone = 0,    // no such drive: the program cannot start
  kDriveRemote = 4,  // any existing directory; it is used as shared storage
};

inline constexpr char kDriveMessage[] =
    "ネットワークに接続されていますか？\nドライブが認識できません。\n確認して起動しなおして下さい。";

// kDriveNone when `netDir` is empty or does not name an existing directory;
// a trailing `/` or `\` names the same directory.
int CheckNetworkDrive(Env& env, const std::string& netDir);

}  // namespace yoriai
