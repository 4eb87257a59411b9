// The machine's figures that the version dialog shows.
#include "app/SystemFigures.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "FaultEnv.h"

using namespace yoriai;

namespace {

TEST(SystemFigures, MeminfoFields) {
  uint64_t total = 1, available = 1;
  ParseMeminfo("MemTotal:        8000000 kB\nMemFree:  100 kB\nMemAvailable:    2000000 kB\n", total,
               available);
  EXPECT_EQ(total, 8000000u);
  EXPECT_EQ(available, 2000000u);
  ParseMeminfo("MemTotal: 512 kB\n", total, available);  // an old kernel without MemAvailable
  EXPECT_EQ(total, 512u);
  // The call before left 2000000 here, so 0 shows that a field missing from the text is reset, not
  // left at its old value.
  EXPECT_EQ(available, 0u);
}

TEST(SystemFigures, ReadThroughTheEnvironment) {
  test::FaultEnv env;
  const SystemFigures real = ReadSystemFigures(env);
  // These are the running machine's own figures, so the test can check ranges but no exact values.
  EXPECT_GT(real.availableKb, 0u);
  EXPECT_GT(real.memoryFreePercent, 0);
  EXPECT_LE(real.memoryFreePercent, 100);
  EXPECT_GT(real.handlesFreePercent, 0);

  // The hook answers 0 to let an open through; here one path fails and both memory figures must
  // drop to 0.
  env.openFault = [](const std::string& path) { return path == "/proc/meminfo" ? EACCES : 0; };
  const SystemFigures unreadable = ReadSystemFigures(env);
  EXPECT_EQ(unreadable.availableKb, 0u);
  EXPECT_EQ(unreadable.memoryFreePercent, 0);
}

}  // namespace
