// The file check reports what does not belong in the network directory's
// places: links, special files, directories and files in each other's
// places, files larger than their format, leftover temporary files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "OtherCopyLock.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "admin/FileCheck.h"
#include "check/OfficeCheck.h"

using namespace yoriai;

namespace {

TEST(FileCheckEntries, ReportsEachDamagedEntry) {
  test::TempDir tmp;
  test::RecordingPrompt prompt;
  SharedDir dir(DefaultEnv(), prompt, tmp.path(), SharedOptions{50});
  test::MakeDirs(tmp / "005/sch");
  test::MakeDirs(tmp / "bbs/001");
  // A directory stands where a file belongs. The file cha below is the opposite case.
  test::MakeDirs(tmp / "006/rcvlst.yra");
  test::WriteFileText(tmp / "elsewhere", "x");
  ASSERT_EQ(::symlink((tmp / "elsewhere").c_str(), (tmp / "dest.yra").c_str()), 0);
  ASSERT_EQ(::symlink((tmp / "005").c_str(), (tmp / "007").c_str()), 0);
  ASSERT_EQ(::mkfifo((tmp / "005/sch/schlst.yra").c_str(), 0666), 0);
  test::WriteFileText(tmp / "cha", "");
  test::WriteFileText(tmp / "005/yra.ini", "");
  // Truncating upwards sets the length to 1 TiB without writing data, so on a file system with
  // sparse files the oversized file takes almost no disk space.
  ASSERT_EQ(::truncate((tmp / "005/yra.ini").c_str(), int64_t(1) << 40), 0);
  test::WriteFileText(tmp / "bbs/001/~yra0123abcd.tmp", "half");
  test::WriteFileText(tmp / "005/att0001.bin", "");  // an attachment may be of any size
  ASSERT_EQ(::truncate((tmp / "005/att0001.bin").c_str(), int64_t(1) << 33), 0);

  std::map<std::string, std::string> found;
  // One path can have several problems, so their texts are joined under the path and the test
  // looks for a fragment in the joined text.
  for (const FileProblem& p : CheckNetworkDirectory(dir, OfficeFileParts())) found[p.path] += p.what + "|";
  const std::pair<const char*, const char*> want[] = {
      {"dest.yra", "シンボリックリンク"},
      {"007", "シンボリックリンク"},
      {"005/sch/schlst.yra", "通常のファイルでもディレクトリでもありません"},
      {"006/rcvlst.yra", "ファイルがあるべきところがディレクトリです"},
      {"cha", "ディレクトリがあるべきところがファイルです"},
      {"005/yra.ini", "バイトあります"},
      {"bbs/001/~yra0123abcd.tmp", "一時ファイル"},
  };
  for (const auto& [path, what] : want) {
    // Indexing adds an empty text for a path that was not reported, so the search fails with a
    // readable message. It adds nothing but listed paths, which keeps the two counts below
    // meaningful.
    EXPECT_NE(found[path].find(what), std::string::npos) << path << ": " << found[path];
  }
  EXPECT_EQ(found.count("005/att0001.bin"), 0u);
  EXPECT_EQ(found.count("elsewhere"), 0u);
}

TEST(FileCheckEntries, TemporaryFileOfARunningRewriteIsNoLeftover) {
  test::TempDir tmp;
  test::RecordingPrompt prompt;
  SharedDir dir(DefaultEnv(), prompt, tmp.path(), SharedOptions{50});
  const std::string temp = tmp / "~yra00000001.tmp";
  test::WriteFileText(temp, "in progress");
  // The lock tells a rewrite in progress from a leftover: the same file with the same content goes
  // unreported while the lock is held and is reported once Release gives it up.
  test::OtherCopyLock holder(temp);
  ASSERT_TRUE(holder.locked());
  EXPECT_TRUE(CheckNetworkDirectory(dir, OfficeFileParts()).empty());
  holder.Release();
  ASSERT_EQ(CheckNetworkDirectory(dir, OfficeFileParts()).size(), 1u);
  EXPECT_TRUE(test::PathExists(temp));  // reported, not removed
}

}  // namespace
