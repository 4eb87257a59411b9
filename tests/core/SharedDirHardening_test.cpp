// What the shared-file layer refuses, whatever the network directory
// holds: links, ways out, special files, files larger than their format;
// and what it cleans up and reports: leftover temporary files, failures to
// read or flush.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>

#include "../../bench/CountingEnv.h"
#include "Bytes.h"
#include "FaultEnv.h"
#include "OtherCopyLock.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "bbs/PostCounter.h"
#include "mail/MailCounters.h"
#include "mail/MailLists.h"
#include "memo/MemoCounter.h"
#include "store/BodyFile.h"
#include "store/ItemCounter.h"
#include "store/ItemName.h"
#include "store/ListDelete.h"
#include "store/SharedDir.h"

using namespace yoriai;
using test::ReadFileBytes;
using test::WriteFileBytes;

namespace {

std::vector<uint8_t> Record(uint8_t fill) { return std::vector<uint8_t>(256, fill); }

bool AnyMessageHas(const test::RecordingPrompt& prompt, const std::string& part) {
  for (const auto& m : prompt.messages) {
    if (m.find(part) != std::string::npos) return true;
  }
  return false;
}

class HardeningTest : public ::testing::Test {
 protected:
  HardeningTest() : dir(env, prompt, tmp / "net", SharedOptions{100}) { test::MakeDirs(tmp / "net/005"); }
  std::string At(const std::string& rel) const { return tmp / ("net/" + rel); }
  std::vector<std::string> Leftovers(const std::string& dirPath) const {
    std::vector<std::string> names;
    EXPECT_TRUE(dir.LeftoverTemporaries(dirPath, names));
    return names;
  }

  test::TempDir tmp;
  test::RecordingPrompt prompt;
  test::FaultEnv env;
  SharedDir dir;
};

// ---- links and ways out -------------------------------------------------------

TEST_F(HardeningTest, NoOpenFollowsALinkBelowTheNetworkDirectory) {
  const std::string outside = tmp / "outside.yra";
  test::MakeDirs(tmp / "elsewhere");
  const std::vector<uint8_t> precious = {'k', 'e', 'e', 'p'};
  struct Case {
    const char* name;
    std::string linkAt, linkTo, target;
  } cases[] = {
      {"file link", At("regist.yra"), outside, dir.MakeNetPath("regist.yra")},
      {"dangling file link", At("dest.yra"), tmp / "none.yra", dir.MakeNetPath("dest.yra")},
      {"directory link", At("006"), tmp / "elsewhere", dir.MakeUserPath("006", "rcvlst.yra")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(outside, precious);
    WriteFileBytes(tmp / "elsewhere/rcvlst.yra", precious);
    ASSERT_EQ(::symlink(c.linkTo.c_str(), c.linkAt.c_str()), 0);
    prompt.messages.clear();
    EXPECT_FALSE(dir.AppendRecord(c.target, Record(1)).ok());
    EXPECT_FALSE(dir.OpenShared(c.target, kOpenRead).ok());
    EXPECT_FALSE(dir.OpenShared(c.target, kOpenCreate | kOpenWrite).ok());
    EXPECT_FALSE(dir.DeleteShared(c.target).ok());
    EXPECT_TRUE(AnyMessageHas(prompt, "シンボリックリンク"));
    (void)dir.ReplaceFile(c.target, Record(2));  // at most replaces the link itself
    EXPECT_EQ(ReadFileBytes(outside), precious);
    EXPECT_EQ(ReadFileBytes(tmp / "elsewhere/rcvlst.yra"), precious);
    EXPECT_FALSE(test::PathExists(tmp / "none.yra"));
  }
  EXPECT_EQ(NextSerial(dir, "006", kReceivedCounter), 0);
  EXPECT_FALSE(test::PathExists(tmp / "elsewhere/rcvnum.yra"));
  EXPECT_FALSE(dir.MakeDirectory(dir.MakeUserPath("006", "sch")).ok());
  EXPECT_FALSE(test::PathExists(tmp / "elsewhere/sch"));
}

TEST_F(HardeningTest, NoPathLeavesTheNetworkDirectory) {
  WriteFileBytes(tmp / "outside.yra", Record(7));
  for (const char* name : {"..\\outside.yra", "005\\..\\..\\outside.yra"}) {
    SCOPED_TRACE(name);
    prompt.messages.clear();
    EXPECT_FALSE(dir.OpenShared(dir.MakeNetPath(name), kOpenReadWrite).ok());
    EXPECT_FALSE(dir.AppendRecord(dir.MakeNetPath(name), Record(1)).ok());
    EXPECT_TRUE(AnyMessageHas(prompt, "外を指しています"));
  }
  EXPECT_EQ(ReadFileBytes(tmp / "outside.yra"), Record(7));
}

// The kernel's openat2 and the by-hand checks agree, and so does the
// path-based default that wrappers inherit.
TEST_F(HardeningTest, EveryFormOfOpenBeneathRefusesTheSameWays) {
  const std::string root = At("");
  WriteFileBytes(At("005/rcvlst.yra"), Record(1));
  ASSERT_EQ(::symlink("rcvlst.yra", At("005/link.yra").c_str()), 0);
  ASSERT_EQ(::symlink("005", At("box").c_str()), 0);
  test::FaultEnv pathOnly;
  pathOnly.pathOnlyBeneath = true;
  using Opener = std::function<int(const std::string&, int&)>;
  const std::pair<const char*, Opener> openers[] = {
      {"openat2", [&](const std::string& rel,
                      int& err) { return DefaultEnv().OpenBeneath(root, rel, O_RDONLY, 0, err); }},
      {"by hand",
       [&](const std::string& rel, int& err) { return OpenBeneathByHand(root, rel, O_RDONLY, 0, err); }},
      {"default",
       [&](const std::string& rel, int& err) { return pathOnly.OpenBeneath(root, rel, O_RDONLY, 0, err); }},
  };
  const std::pair<const char*, int> cases[] = {
      {"005/rcvlst.yra", 0},     {"005//./rcvlst.yra", 0},         {"005/link.yra", ELOOP},
      {"box/rcvlst.yra", ELOOP}, {"../net/005/rcvlst.yra", EXDEV}, {"/etc/passwd", EXDEV},
      {"005/none.yra", ENOENT},
  };
  for (const auto& [how, open] : openers) {
    for (const auto& [rel, want] : cases) {
      SCOPED_TRACE(std::string(how) + " " + rel);
      int err = 0;
      int fd = open(rel, err);
      EXPECT_EQ(fd >= 0 ? 0 : err, want);
      if (fd >= 0) ::close(fd);
    }
  }
}

// ---- special files ------------------------------------------------------------

TEST_F(HardeningTest, SpecialFilesWhereAFileBelongsAreRefusedWithoutBlocking) {
  ASSERT_EQ(::mkfifo(At("regist.yra").c_str(), 0666), 0);
  test::MakeDirs(At("005/rcvlst.yra"));
  for (const std::string& path : {dir.MakeNetPath("regist.yra"), dir.MakeUserPath("005", "rcvlst.yra")}) {
    SCOPED_TRACE(path);
    for (int mode : {int(kOpenRead), int(kOpenReadWrite), int(kOpenOrCreate), kOpenCreate | kOpenWrite}) {
      prompt.messages.clear();
      SharedFile f = dir.OpenShared(path, mode);
      EXPECT_FALSE(f.ok());
      EXPECT_EQ(f.status().dos, kDosAccessDenied);
      EXPECT_TRUE(AnyMessageHas(prompt, "通常のファイルではありません"));
    }
    EXPECT_FALSE(dir.AppendRecord(path, Record(1)).ok());
  }
}

// ---- sizes --------------------------------------------------------------------

TEST_F(HardeningTest, ReadAllRefusesMoreThanItsBoundWhateverTheSize) {
  const std::string path = dir.MakeNetPath("regist.yra");
  WriteFileBytes(path, Record(3));
  SharedFile f = dir.OpenShared(path, kOpenRead);
  ASSERT_TRUE(f.ok());
  std::vector<uint8_t> got;
  ASSERT_TRUE(f.ReadAll(got, 256).ok());
  EXPECT_EQ(got, Record(3));
  EXPECT_TRUE(prompt.messages.empty());
  Status s = f.ReadAll(got, 255);
  EXPECT_FALSE(s.ok());
  EXPECT_EQ(s.sysErrno, EFBIG);
  EXPECT_TRUE(got.empty());
  EXPECT_TRUE(AnyMessageHas(prompt, "大きすぎます"));

  // A sparse terabyte is refused without trying to hold it.
  ASSERT_EQ(::truncate(path.c_str(), int64_t(1) << 40), 0);
  SharedFile huge = dir.OpenShared(path, kOpenRead);
  ASSERT_TRUE(huge.ok());
  EXPECT_EQ(huge.ReadAll(got).sysErrno, EFBIG);
}

// ---- temporary files ----------------------------------------------------------

TEST_F(HardeningTest, CleanupRemovesLeftoversThatNoCopyHolds) {
  const std::string held = At("005/~yra0000000b.tmp");
  for (const char* name : {"~yra0000000a.tmp", "~YRA0000000C.TMP", "~yra0000000b.tmp", "~yra1.tmp"}) {
    WriteFileBytes(At(std::string("005/") + name), Record(1));
  }
  test::OtherCopyLock holder(held);
  ASSERT_TRUE(holder.locked());

  const std::string dirPath = dir.MakeNetPath("005");
  EXPECT_EQ(Leftovers(dirPath), (std::vector<std::string>{"~YRA0000000C.TMP", "~yra0000000a.tmp"}));
  dir.RemoveLeftoverTemporaries(dirPath);
  EXPECT_FALSE(test::PathExists(At("005/~yra0000000a.tmp")));
  EXPECT_FALSE(test::PathExists(At("005/~YRA0000000C.TMP")));
  EXPECT_TRUE(test::PathExists(held));                 // a running copy is writing it
  EXPECT_TRUE(test::PathExists(At("005/~yra1.tmp")));  // not a name of ours
  EXPECT_TRUE(Leftovers(dirPath).empty());
  holder.Release();
  EXPECT_EQ(Leftovers(dirPath), std::vector<std::string>{"~yra0000000b.tmp"});
  // A directory that cannot be listed is no directory without leftovers.
  std::vector<std::string> names{"stale"};
  EXPECT_FALSE(dir.LeftoverTemporaries(dir.MakeNetPath("999"), names));
  EXPECT_TRUE(names.empty());
}

TEST_F(HardeningTest, TemporaryFileIsHeldWhileItIsWritten) {
  const std::string path = dir.MakeNetPath("regist.txt");
  std::vector<std::string> seen;
  env.writeBudget = -1;
  // While the content is written, another copy's check finds no leftover.
  env.renameFault = [&](const std::string&) {
    seen = Leftovers(dir.root());
    return 0;
  };
  ASSERT_TRUE(dir.ReplaceFile(path, Record(4)).ok());
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(ReadFileBytes(path), Record(4));
}

// The rename is the replacement: told as failed, a caller that appends by
// replacing would add its record twice.
TEST_F(HardeningTest, FailedFlushOfTheDirectoryAfterTheRenameIsAReplacement) {
  const std::string path = dir.MakeNetPath("regist.txt");
  env.syncFault = [&](const std::string& p) { return p == dir.root() || p == dir.root() + "/" ? EIO : 0; };
  EXPECT_TRUE(dir.ReplaceFile(path, Record(5)).ok());
  EXPECT_EQ(ReadFileBytes(path), Record(5));
  EXPECT_TRUE(Leftovers(dir.root()).empty());
}

// ---- counters -----------------------------------------------------------------

TEST_F(HardeningTest, CounterThatCannotBeReadGivesZeroAndKeepsItsValue) {
  const std::string counter = At("005/rcvnum.yra");
  WriteFileBytes(counter, {0x10, 0x05});
  const std::vector<uint8_t> before = ReadFileBytes(counter);
  env.readFault = [&](const std::string& p) { return p == counter ? EIO : 0; };
  EXPECT_EQ(NextSerial(dir, "005", kReceivedCounter), 0);
  EXPECT_EQ(NextItemSerial(dir, "005", kReceivedCounter), 0);
  EXPECT_EQ(ReadFileBytes(counter), before);
}

TEST_F(HardeningTest, ItemNumberIsInUseWhileAnyFileOfTheItemExists) {
  // An attachment's number is in use while the name it would be stored as
  // exists, in our spelling or the upper-case one.
  const ItemForm doc[] = {{"att", ".doc"}};
  const ItemCounter attachments = AttachmentCounterFor(doc);
  struct Case {
    const ItemCounter* counter;
    std::vector<const char*> files;
  } cases[] = {
      {&kReceivedCounter, {"rcv0001.txt", "FIL0002.LST"}},
      {&kSentCounter, {"snd0001.txt", "sfl0002.lst"}},
      {&kPostCounter, {"bbs0001.txt", "fil0002.lst", "bbs0003.chk"}},
      {&attachments, {"att0001.doc", "ATT0002.DOC"}},
      {&kMemoCounter, {"mem0001.txt", "mem0002.txt"}},
      {&kGroupCounter, {"grp0001.lst", "grp0002.lst"}},
  };
  for (const auto& c : cases) {
    const std::string counterName(c.counter->fileName);
    SCOPED_TRACE(counterName);
    const std::string box = tmp / ("net/box" + counterName);
    test::MakeDirs(box);
    for (const char* f : c.files) WriteFileBytes(box + "/" + f, {});
    // Files of other items and other counters do not hold a number.
    WriteFileBytes(box + "/xyz0005.txt", {});
    WriteFileBytes(box + "/att0006x", {});
    WriteFileBytes(box + "/att0003.txt", {});
    EXPECT_EQ(NextItemSerial(dir, "box" + counterName, *c.counter), int(c.files.size()) + 1);
  }
}

// What the shared-file layer asks of the file system, counted.
struct CountedCalls : ::testing::Test {
  // A mailbox with its status file, last changed long ago, so its listing
  // is remembered.
  std::string OldMailbox(const std::string& number) {
    const std::string box = tmp / ("net/" + number);
    test::MakeDirs(box);
    WriteFileBytes(box + "/bord.yra", {});
    const timeval old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
    EXPECT_EQ(::utimes(box.c_str(), old), 0);
    return box;
  }
  bench::CountingEnv env;
  test::TempDir tmp;
  test::RecordingPrompt prompt;
  SharedDir dir{env, prompt, tmp / "net"};
};

// Drawing a number and writing its item cost the same beside thousands of
// items: the mailbox is never listed, yet a number whose file exists in the
// spelling other copies write is skipped, and leftover temporaries wait
// for login and the check.
TEST_F(CountedCalls, DrawingAndWritingAnItemNeverListsTheMailbox) {
  const std::string box = tmp / "net/005/";
  test::MakeDirs(box);
  for (const char* name :
       {"rcv0001.txt", "RCV0002.TXT", "FIL0003.LST", "rcvlst.yra", "rcvnum.yra", "~yra0000000a.tmp"}) {
    WriteFileBytes(box + name, {});
  }
  const int n = NextItemSerial(dir, "005", kReceivedCounter);
  EXPECT_EQ(n, 4);
  ASSERT_TRUE(WriteBodyFile(dir, "005", "body", n, kPrefixRcv, 0).ok());
  ASSERT_TRUE(dir.ReplaceFile(MakeItemPath(dir, "005", n, kPrefixFil, kExtLst), Record(1)).ok());
  ASSERT_TRUE(dir.AppendRecord(dir.MakeUserPath("005", "rcvlst.yra"), Record(2)).ok());
  EXPECT_EQ(env.listings, 0);
  EXPECT_EQ(ReadFileBytes(box + "rcv0004.txt"), (std::vector<uint8_t>{'b', 'o', 'd', 'y'}));
  EXPECT_EQ(ReadFileBytes(box + "fil0004.lst"), Record(1));
  EXPECT_TRUE(test::PathExists(box + "~yra0000000a.tmp"));
}

// A board of many people looks for a missing file in each person's
// folder at every refresh: every one of those folders' listings is kept,
// so the second round lists nothing.
TEST_F(CountedCalls, TheListingsOfAThousandFoldersAreKept) {
  for (int i = 1; i <= 1000; ++i) OldMailbox(std::to_string(i));
  auto round = [&] {
    for (int i = 1; i <= 1000; ++i)
      EXPECT_FALSE(dir.FileExists(dir.MakeUserPath(std::to_string(i), "x.yra")));
  };
  round();
  const int64_t listed = env.listings;
  EXPECT_EQ(listed, 1000);
  round();
  EXPECT_EQ(env.listings, listed);
}

// Deleting an item looks for its files by stat in either spelling: a mail
// without body or attachments, and one whose files another copy wrote in
// upper case, go without a listing of the mailbox.
TEST_F(CountedCalls, DeletingItemsNeverListsTheMailbox) {
  const std::string box = tmp / "net/005/";
  test::MakeDirs(box);
  auto mail = [](int n) {
    return test::Bytes(256).U8(1, 2).U8(2, 2).U16(36, uint16_t(n)).U16(38, uint16_t(n));
  };
  WriteFileBytes(box + "rcvlst.yra", mail(1).Append(mail(2)).data());
  WriteFileBytes(box + "RCV0002.TXT", {'x'});
  WriteFileBytes(box + "FIL0002.LST", {});
  for (int left = 2; left > 0; --left) {
    bool removed = false;
    ASSERT_TRUE(DeleteEntry(dir, "005", kReceivedMail, left, 0, {left, left}, removed));
    ASSERT_TRUE(removed);
  }
  EXPECT_EQ(env.listings, 0);
  EXPECT_TRUE(ReadFileBytes(box + "rcvlst.yra").empty());
  for (const char* gone : {"RCV0002.TXT", "FIL0002.LST"}) EXPECT_FALSE(test::PathExists(box + gone)) << gone;
  EXPECT_TRUE(prompt.messages.empty());
}

// A file in a folder that is missing (a person's DST without statuses
// entered ahead) costs, once its parent's listing is remembered, a stat of
// the file and one of that parent, never its folder's own; the folder made
// meanwhile, in any spelling, is seen at once.
TEST_F(CountedCalls, AMissingFolderIsToldByItsParentsListing) {
  const std::string box = OldMailbox("005");
  const std::string dated = dir.MakeUserPath("005", "DST\\20260101.yra");
  EXPECT_FALSE(dir.FileExists(dated));
  EXPECT_EQ(env.listings, 1);
  const int64_t calls = env.calls;
  EXPECT_FALSE(dir.FileExists(dated));
  EXPECT_EQ(env.calls - calls, 2);
  EXPECT_EQ(env.listings, 1);
  for (const char* spelling : {"DST", "dst"}) {
    SCOPED_TRACE(spelling);
    test::MakeDirs(box + "/" + spelling);
    WriteFileBytes(box + "/" + spelling + "/20260101.yra", {});
    EXPECT_TRUE(dir.FileExists(dated));
    std::filesystem::remove_all(box + "/" + spelling);
  }
}

}  // namespace

// The real Env's opens start from a kept descriptor of the network
// directory; one that was moved away (and replaced) is never used again.
TEST_F(HardeningTest, OpensFollowTheNetworkDirectoryThatThePathNamesNow) {
  SharedDir real(DefaultEnv(), prompt, tmp / "net");
  const std::string list = real.MakeUserPath("005", "rcvlst.yra");
  ASSERT_TRUE(real.AppendRecord(list, Record(1)).ok());
  ASSERT_EQ(::rename(At("").c_str(), (tmp / "moved").c_str()), 0);
  test::MakeDirs(tmp / "net/005");
  WriteFileBytes(At("005/rcvlst.yra"), Record(2));
  SharedFile f = real.OpenShared(list, kOpenRead);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(f.ok());
  ASSERT_TRUE(f.ReadAll(bytes).ok());
  EXPECT_EQ(bytes, Record(2));
  (void)real.CloseShared(f);
  // Created and appended where the path leads, the moved directory untouched.
  ASSERT_TRUE(real.AppendRecord(real.MakeUserPath("005", "sndlst.yra"), Record(3)).ok());
  EXPECT_EQ(ReadFileBytes(At("005/sndlst.yra")), Record(3));
  EXPECT_FALSE(test::PathExists(tmp / "moved/005/sndlst.yra"));
  ASSERT_TRUE(real.AppendRecord(list, Record(4)).ok());
  EXPECT_EQ(ReadFileBytes(tmp / "moved/005/rcvlst.yra"), Record(1));
}
