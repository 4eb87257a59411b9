/*
 * Checks how ConnectedUserLines turns the registry and the login.yra files into one line per
 * running user: name, start time and number. The tests build both from raw bytes, and the time of
 * the marker file is the start time shown.
 */
#include "users/ConnectedUsers.h"

#include <gtest/gtest.h>
#include <sys/time.h>

#include <cstdlib>
#include <ctime>

#include "Bytes.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "TimeZone.h"
#include "UserRecordBytes.h"

using namespace yoriai;
using test::Sjis;
using test::UserRecordBytes;

namespace {

// Creates an empty marker and sets its access and modification times to `when`, in whole seconds.
void TouchMarker(const std::string& path, time_t when) {
  test::WriteFileBytes(path, {});
  const timeval times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimes(path.c_str(), times), 0);
}

}  // namespace

TEST(ConnectedUsers, ListsRunningUsersWithTheirStartInLocalTime) {
  // In POSIX notation -9 means nine hours ahead of UTC.
  test::TimeZone zone("JST-9");

  test::TempDir tmp;
  test::RecordingPrompt prompt;
  SharedDir dir(DefaultEnv(), prompt, tmp.path());
  test::Bytes reg = UserRecordBytes(Sjis("田中"), "001", 1);
  reg.Append(UserRecordBytes(Sjis("不在"), "002", 2));
  reg.Append(UserRecordBytes("bad", "..", 3));                      // never names a directory
  reg.Append(UserRecordBytes(Sjis("鈴\t木"), "003", 3, "suzuki"));  // a tab stored by another copy
  test::WriteFileBytes(tmp / "regist.yra", reg.data());
  for (const char* d : {"001", "002", "003"}) test::MakeDirs(tmp / d);
  TouchMarker(tmp / "001/login.yra", 1767198600);  // 2025-12-31 16:30 UTC
  // 05:07 UTC on 1 January 2026, shown as 14:07.
  TouchMarker(tmp / "003/login.yra", 1767225600 + 5 * 3600 + 7 * 60);
  TouchMarker(tmp / "login.yra", 1767225600);

  std::vector<std::string> lines;
  ASSERT_TRUE(ConnectedUserLines(dir, lines).ok());
  // User 002 has a directory but no marker and is left out. The stored tab is replaced, so the
  // columns hold.
  EXPECT_EQ(lines, (std::vector<std::string>{Sjis("田中") + "\t01/01 01:30\t001",
                                             Sjis("鈴〓木") + "\t01/01 14:07\t003"}));
}

TEST(ConnectedUsers, MissingRegistryFailsWithItsPath) {
  test::TempDir tmp;
  test::RecordingPrompt prompt;
  SharedDir dir(DefaultEnv(), prompt, tmp.path());
  std::vector<std::string> lines;
  Status s = ConnectedUserLines(dir, lines);
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.path, tmp / "regist.yra");
  EXPECT_TRUE(lines.empty());
}
