#pragma once
// A network directory below a temporary folder, reached through FaultEnv,
// with the mailboxes a test names; local time is UTC.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "FaultEnv.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "TimeZone.h"
#include "store/SharedDir.h"

namespace yoriai::test {

struct NetDirTest : ::testing::Test {
  TimeZone zone{"UTC"};
  TempDir tmp;
  FaultEnv env;
  RecordingPrompt prompt;
  SharedDir dir{env, prompt, tmp / "net"};

  void MakeMailboxes(std::initializer_list<const char*> boxes) {
    MakeDirs(tmp / "net");
    for (const char* box : boxes) MakeDirs(tmp / ("net/" + std::string(box)));
  }
  std::string Net(const std::string& rel) { return tmp / ("net/" + rel); }
  std::vector<uint8_t> Read(const std::string& rel) { return ReadFileBytes(Net(rel)); }
};

}  // namespace yoriai::test
