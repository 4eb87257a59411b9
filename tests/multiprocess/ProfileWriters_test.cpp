// Two copies writing one per-user settings file at the same moment.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "RecordingPrompt.h"
#include "TempDir.h"
#include "store/Profile.h"

using namespace yoriai;

namespace {

// Forks two writers that wait at a pipe, releases them together and lets each write its own
// hundred keys into the same section of one file. A write must keep what the other process stored
// meanwhile, so all 200 keys and the original lines are looked for afterwards.
constexpr int kWrites = 100;

// Writes kWrites keys named `prefix`N; the exit code counts failed writes.
[[noreturn]] void Writer(const std::string& root, const std::string& prefix, int startFd) {
  char go;
  // Blocks until the parent writes; each child consumes one of the two bytes.
  if (read(startFd, &go, 1) != 1) _exit(100);
  test::RecordingPrompt prompt;
  SharedDir dir(DefaultEnv(), prompt, root, SharedOptions{30000});
  Profile file(dir, dir.MakeUserPath("005", "yra.ini"));
  int failed = 0;
  for (int i = 0; i < kWrites; ++i) {
    if (!file.WriteInt("Environment", prefix + std::to_string(i), i).ok()) ++failed;
  }
  // _exit keeps the forked child from running exit handlers inherited from the parent. The count
  // is at most 100, which fits an eight-bit exit status.
  _exit(failed);
}

}  // namespace

TEST(ProfileWriters, TwoCopiesWritingDifferentKeysBothLand) {
  test::TempDir tmp;
  test::MakeDirs(tmp / "005");
  test::WriteFileText(tmp / "005/yra.ini", "; kept\n[Environment]\nTitle=x\n");
  int start[2];
  ASSERT_EQ(pipe(start), 0);
  pid_t pids[2];
  const char* prefixes[2] = {"A", "B"};
  for (int p = 0; p < 2; ++p) {
    pids[p] = fork();
    ASSERT_GE(pids[p], 0);
    if (pids[p] == 0) Writer(tmp.path(), prefixes[p], start[0]);
  }
  close(start[0]);
  ASSERT_EQ(write(start[1], "gg", 2), 2);  // both start at once
  close(start[1]);
  for (pid_t pid : pids) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }
  test::RecordingPrompt prompt;
  SharedDir dir(DefaultEnv(), prompt, tmp.path());
  ProfileText text = Profile(dir, dir.MakeUserPath("005", "yra.ini")).Read();
  for (const char* prefix : prefixes) {
    for (int i = 0; i < kWrites; ++i) {
      // A lost key reads as the default -1, which no written value equals.
      EXPECT_EQ(text.GetInt("Environment", prefix + std::to_string(i), -1), i) << prefix << i;
    }
  }
  EXPECT_EQ(text.GetString("Environment", "Title", "", 21), "x");
  // The comment must still be the first line; it was written with LF but is serialized with CR LF.
  EXPECT_EQ(text.Serialize().rfind("; kept\r\n", 0), 0u);
}
