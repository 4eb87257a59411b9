/*
 * Exercises SharedDir and the helpers built on it against a real temporary directory, with
 * failures injected underneath. Most tests use one fixture, whose SharedDir sends its file system
 * calls to a FaultEnv and its user-visible messages to a RecordingPrompt. A test arranges files on
 * disk, sets hooks or budgets on that environment, calls the directory, then compares the returned
 * status, the bytes on disk, the messages and the counted lock attempts or sleep. Hooks and
 * budgets stay in force until changed, so table-driven tests reset them before or after a row.
 * Files are checked by reading them back directly, not through the SharedDir under test.
 */
#include "store/SharedDir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>

#include "Bytes.h"
#include "FaultEnv.h"
#include "OtherCopyLock.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "bbs/PostCounter.h"
#include "bbs/ReadBitmap.h"
#include "mail/MailCounters.h"
#include "mail/MailRecord.h"
#include "memo/MemoCounter.h"
#include "memo/MemoPad.h"
#include "store/AttachmentRecord.h"
#include "store/BodyFile.h"
#include "store/ItemCounter.h"
#include "store/ItemName.h"
#include "store/Scramble.h"

using namespace yoriai;
using test::Bytes;
using test::OtherCopyLock;
using test::ReadFileBytes;
using test::WriteFileBytes;

namespace {

// Different fill values show which write a file's bytes came from: after Record(1) is replaced by
// Record(2), one stray 1 proves old data survived.
std::vector<uint8_t> Record(uint8_t fill) { return std::vector<uint8_t>(256, fill); }

// Turns a braced list into a vector where macro arguments or optional fields need one. Counter
// files are spelt low byte first, so {5, 0} is 5.
std::vector<uint8_t> Bytes2(std::initializer_list<uint8_t> b) { return b; }

// The listing is sorted so that comparisons don't depend on the order in which the file system
// returns entries. A listing that fails is recorded as a test failure here rather than passing for
// an empty directory.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  int err;
  EXPECT_EQ(DefaultEnv().ListDir(dir, names, err), 0);
  std::sort(names.begin(), names.end());
  return names;
}

class SharedDirTest : public ::testing::Test {
 protected:
  // The 500 is the waiting allowance in milliseconds for a contended open; the test of a held file
  // expects exactly 500,000 microseconds of sleep from it.
  SharedDirTest() : dir(env, prompt, tmp.path(), SharedOptions{500}) {}
  std::string At(const std::string& rel) const { return tmp / rel; }
  // Whether the directory could be listed and holds no leftover temporary file.
  bool NoLeftovers() const {
    std::vector<std::string> names;
    return dir.LeftoverTemporaries(tmp.path(), names).ok() && names.empty();
  }

  // These three must stay declared before dir: members are constructed in declaration order and
  // dir's constructor uses all of them. Destruction runs in reverse, so dir goes first.
  test::TempDir tmp;
  test::RecordingPrompt prompt;
  test::FaultEnv env;
  SharedDir dir;
};

// ---- paths ------------------------------------------------------------------

TEST(SharedDirPaths, TrailingSeparatorOfTheNetworkDirectoryMakesNoDifference) {
  SilentPrompt prompt;
  // The last root ends in a single backslash, written escaped. All three must give the same paths,
  // with no doubled separator.
  for (const char* root : {"/net/yra", "/net/yra/", "/net/yra\\"}) {
    SCOPED_TRACE(root);
    SharedDir d(DefaultEnv(), prompt, root);
    EXPECT_EQ(d.MakeNetPath("regist.yra"), "/net/yra/regist.yra");
    EXPECT_EQ(d.MakeUserPath("005", "rcvlst.yra"), "/net/yra/005/rcvlst.yra");
    // The item number is padded to four digits, so 7 becomes 0007.
    EXPECT_EQ(MakeItemPath(d, "005", 7, kPrefixRcv, kExtTxt), "/net/yra/005/rcv0007.txt");
    // A backslash inside the user part is turned into a slash, so callers can name nested
    // directories in either style.
    EXPECT_EQ(d.MakeUserPath("bbs\\001", "bbslst.yra"), "/net/yra/bbs/001/bbslst.yra");
    EXPECT_EQ(d.MakeUserPath("005\\sch", "schlst.yra"), "/net/yra/005/sch/schlst.yra");
  }
}

TEST(SharedDirPaths, EmptyNetworkDirectoryGivesBareNames) {
  SilentPrompt prompt;
  SharedDir d(DefaultEnv(), prompt, "");
  EXPECT_EQ(d.MakeNetPath("regist.yra"), "regist.yra");
  EXPECT_EQ(d.MakeUserPath("005", "mail.yra"), "005/mail.yra");
  EXPECT_EQ(MakeItemPath(d, "bbs\\002", 12, kPrefixBbs, kExtChk), "bbs/002/bbs0012.chk");
}

TEST(SharedDirPaths, ItemFileNames) {
  // The spellings are repeated as literals, so a changed constant fails here instead of silently
  // renaming files that already exist on a share.
  const std::pair<std::string_view, const char*> prefixes[] = {
      {kPrefixRcv, "rcv"}, {kPrefixSnd, "snd"}, {kPrefixFil, "fil"}, {kPrefixBbs, "bbs"},
      {kPrefixMem, "mem"}, {kPrefixGrp, "grp"}, {kPrefixChk, "chk"}, {kPrefixSfl, "sfl"}};
  for (auto [prefix, spelt] : prefixes) {
    EXPECT_EQ(ItemFileName(42, prefix, kExtLst), std::string(spelt) + "0042.lst");
  }
  const std::pair<std::string_view, const char*> extensions[] = {
      {kExtTxt, ".txt"}, {kExtLst, ".lst"}, {kExtChk, ".chk"}, {kExtNone, ""}};
  for (auto [ext, spelt] : extensions) {
    // 9999 fills all four digits and so needs no padding. With kExtNone the name ends right after
    // the number, without a dot.
    EXPECT_EQ(ItemFileName(9999, kPrefixMem, ext), std::string("mem9999") + spelt);
  }
  EXPECT_EQ(ItemFileName(1, kPrefixChk, kExtChk), "chk0001.chk");
}

// ---- case-insensitive names -----------------------------------------------------

TEST_F(SharedDirTest, ExistingNamesAreFoundWhateverTheirCase) {
  test::MakeDirs(At("bbs/001"));
  WriteFileBytes(At("bbs/001/bbslst.yra"), Record(3));
  // Both the directory and the file are asked for in the wrong case. The handle then reports the
  // spelling found on disk, not the one that was asked for.
  SharedFile f = dir.OpenShared(dir.MakeUserPath("BBS\\001", "BBSLST.YRA"), kOpenRead);
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(f.path(), At("bbs/001/bbslst.yra"));
  std::vector<uint8_t> got;
  ASSERT_TRUE(f.ReadAll(got).ok());
  EXPECT_EQ(got, Record(3));
  EXPECT_TRUE(dir.FileExists(dir.MakeUserPath("Bbs/001", "BbsLst.Yra")));
}

TEST_F(SharedDirTest, NewFilesKeepTheCallersSpellingInsideTheExistingDirectory) {
  test::MakeDirs(At("Cha"));
  // The directory part is matched to the existing "Cha", while the file has no match and so keeps
  // the spelling given. A second directory named "CHA" would show up in the last check.
  SharedFile f = dir.OpenShared(dir.MakeUserPath("CHA", "USER.YRA"), kOpenCreate | kOpenWrite);
  ASSERT_TRUE(f.ok());
  EXPECT_TRUE(dir.CloseShared(f).ok());
  EXPECT_EQ(Names(At("Cha")), std::vector<std::string>{"USER.YRA"});
  EXPECT_EQ(Names(tmp.path()), std::vector<std::string>{"Cha"});
}

// ---- opening ------------------------------------------------------------------

TEST_F(SharedDirTest, SilentOpenFailures) {
  // Only 005 is created, which separates the two codes: a missing file in an existing directory,
  // and a missing directory.
  test::MakeDirs(At("005"));
  struct Case {
    std::string path;
    int dos;
  } cases[] = {
      {dir.MakeUserPath("005", "rcvlst.yra"), kDosFileNotFound},
      {dir.MakeUserPath("006", "rcvlst.yra"), kDosPathNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    for (int mode : {int(kOpenRead), int(kOpenReadWrite), int(kOpenDelete), int(kOpenExist)}) {
      SharedFile f = dir.OpenShared(c.path, mode);
      EXPECT_FALSE(f.ok());
      EXPECT_EQ(f.status().dos, c.dos);
    }
  }
  EXPECT_TRUE(prompt.messages.empty());
  // A missing file is a final answer, so the open must not spend its waiting allowance on it.
  EXPECT_EQ(env.sleptMs, 0);
}

TEST_F(SharedDirTest, VanishedNetworkDirectoryIsShownOnceAsInvalidDrive) {
  for (const char* root : {"gone", "gone/"}) {
    // Messages accumulate in the recorder; clearing them lets each root prove that it causes
    // exactly one.
    prompt.messages.clear();
    dir.SetRoot(At(root));
    std::string path = dir.MakeNetPath("regist.yra");
    SharedFile f = dir.OpenShared(path, kOpenRead);
    EXPECT_EQ(f.status().dos, kDosInvalidDrive);
    EXPECT_EQ(prompt.messages, std::vector<std::string>{At("gone/regist.yra") + " 15"});
    // The missing root is reported before a lock is attempted, so this error costs no back-off.
    EXPECT_EQ(env.lockAttempts, 0);
    EXPECT_EQ(env.sleptMs, 0);
  }
}

TEST_F(SharedDirTest, FileHeldByAnotherCopyGivesSilentSharingViolationAfterBoundedBackOff) {
  const std::string path = dir.MakeNetPath("regist.yra");
  WriteFileBytes(path, Record(1));
  OtherCopyLock other(path);
  ASSERT_TRUE(other.locked());
  for (int mode : {int(kOpenRead), int(kOpenWrite), kOpenCreate | kOpenWrite, int(kOpenDelete)}) {
    // The environment adds these up over all opens, so they start again at zero for each mode to
    // measure one open alone.
    env.sleptUs = 0;
    env.lockAttempts = 0;
    SharedFile f = dir.OpenShared(path, mode);
    EXPECT_FALSE(f.ok());
    EXPECT_EQ(f.status().dos, kDosSharingViolation);
    EXPECT_EQ(env.sleptUs, 500'000);  // the whole allowance, and not a microsecond more
    // Short waits that grow to a cap of about a millisecond: some hundreds
    // of attempts in half a second, neither a spin nor a few long sleeps.
    EXPECT_GE(env.lockAttempts, 400);
    // With waits capped near 1,000 microseconds, an allowance of 500,000 needs roughly 500 of
    // them; the bounds leave room for the shorter waits at the start.
    EXPECT_LE(env.lockAttempts, 1100);
  }
  EXPECT_TRUE(prompt.messages.empty());
  EXPECT_EQ(ReadFileBytes(path), Record(1));  // the create did not truncate a held file
  EXPECT_TRUE(dir.FileExists(path));          // held, yet it exists
  // The counter doesn't exist yet, so this draw creates it with the value 1. The next draw finds
  // it locked and must answer 0, the failure value, leaving the stored 1 untouched.
  EXPECT_EQ(NextSerial(dir, "005", kReceivedCounter), 1);
  const std::string counter = At("005/rcvnum.yra");
  OtherCopyLock heldCounter(counter);
  EXPECT_EQ(NextSerial(dir, "005", kReceivedCounter), 0);  // never a repeated 1
  EXPECT_EQ(ReadFileBytes(counter), Bytes2({1, 0}));
}

TEST_F(SharedDirTest, ContendedOpenBacksOffAndGetsTheFileWhenReleased) {
  const std::string path = dir.MakeNetPath("dest.yra");
  WriteFileBytes(path, Record(2));
  // The hook refuses while busy is 3, 2 and 1, then lets the fourth attempt through, hence the
  // four lock attempts expected below.
  int busy = 3;
  env.lockFault = [&](const std::string&) { return busy-- > 0 ? EAGAIN : 0; };
  SharedFile f = dir.OpenShared(path, kOpenReadWrite);
  ASSERT_TRUE(f.ok());
  EXPECT_EQ(env.lockAttempts, 4);
  EXPECT_GT(env.sleptUs, 0);
  EXPECT_LT(env.sleptUs, 1000);  // three waits of tens of microseconds
}

TEST_F(SharedDirTest, ReadersShareButExcludeWriters) {
  const std::string path = dir.MakeNetPath("info.txt");
  WriteFileBytes(path, Record(4));
  // Two read opens coexist because their locks are shared. The write open is refused while they
  // last and succeeds only after both are closed.
  SharedFile r1 = dir.OpenShared(path, kOpenRead);
  SharedFile r2 = dir.OpenShared(path, kOpenRead);
  EXPECT_TRUE(r1.ok());
  EXPECT_TRUE(r2.ok());
  EXPECT_EQ(dir.OpenShared(path, kOpenWrite).status().dos, kDosSharingViolation);
  EXPECT_TRUE(dir.CloseShared(r1).ok());
  EXPECT_TRUE(dir.CloseShared(r2).ok());
  EXPECT_TRUE(dir.OpenShared(path, kOpenWrite).ok());
}

TEST_F(SharedDirTest, WaiterEndsUpWithTheFileRenamedOverThePath) {
  const std::string path = dir.MakeUserPath("005", "rcvlst.yra");
  test::MakeDirs(At("005"));
  WriteFileBytes(path, Record(1));
  // The lock is granted on the old file just after a rewrite renamed a new
  // one over the path.
  bool renamed = false;
  // The hook runs at the lock attempt and swaps the file once, so the first lock lands on a file
  // that the path no longer names. Returning 0 lets the lock itself go ahead.
  env.lockFault = [&](const std::string&) {
    if (!renamed) {
      renamed = true;
      WriteFileBytes(At("005/new.tmp"), Record(2));
      EXPECT_EQ(::rename(At("005/new.tmp").c_str(), path.c_str()), 0);
    }
    return 0;
  };
  SharedFile f = dir.OpenShared(path, kOpenReadWrite);
  ASSERT_TRUE(f.ok());
  // Tells the two files apart: a write through the old handle would go to the file that lost its
  // name, leaving only the 256 bytes of 2 at the path. Reaching the new file gives 512 bytes.
  ASSERT_TRUE(f.WriteAt(256, Record(9)).ok());
  EXPECT_TRUE(dir.CloseShared(f).ok());
  // One attempt on the replaced file and one on its successor: after getting a lock, the open has
  // to check that the path still names the locked file.
  EXPECT_EQ(env.lockAttempts, 2);
  std::vector<uint8_t> want = Record(2);
  want.insert(want.end(), 256, 9);
  EXPECT_EQ(ReadFileBytes(path), want);
}

// A network client whose handle of the file went stale (another machine
// renamed over or removed it) opens what the path names now, whether the
// open, the lock or the file's attributes say so; a client that asks about
// an open file by its name finds none there after a removal.
TEST_F(SharedDirTest, StaleHandleOfARenamedFileIsOpenedAgain) {
  const std::string path = dir.MakeNetPath("dest.yra");
  WriteFileBytes(path, Record(2));
  // Pointers to the hooks let one loop inject the error at the open, the lock and the attribute
  // query in turn. ENOENT is tried only at the attribute query, where it means the name is gone;
  // at the open it would be an ordinary missing file.
  const std::pair<test::FaultEnv::PathHook*, int> cases[] = {{&env.openFault, ESTALE},
                                                             {&env.lockFault, ESTALE},
                                                             {&env.fstatFault, ESTALE},
                                                             {&env.fstatFault, ENOENT}};
  for (const auto& [hook, err] : cases) {
    // The first two matching calls fail and the third succeeds, so a single retry would not be
    // enough. The hook refers to this local variable and must therefore be cleared before the loop
    // body ends.
    int stale = 2;
    *hook = [&](const std::string& p) { return p.ends_with("dest.yra") && stale-- > 0 ? err : 0; };
    for (int mode : {int(kOpenReadWrite), kOpenCreate | kOpenWrite}) {
      SharedFile f = dir.OpenShared(path, mode);
      EXPECT_TRUE(f.ok()) << err << " " << f.status().sysErrno;
      EXPECT_TRUE(dir.CloseShared(f).ok());
      // The open above used up both failures; without this the second mode would never meet a
      // stale handle.
      stale = 2;
    }
    *hook = nullptr;
  }
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(SharedDirTest, CreateTruncatesAndOrCreateKeeps) {
  const std::string path = dir.MakeNetPath("count.yra");
  WriteFileBytes(path, Record(5));
  SharedFile keep = dir.OpenShared(path, kOpenOrCreate);
  ASSERT_TRUE(keep.ok());
  // Starts at an impossible size, so a call that fails to set it can't pass the check.
  int64_t size = -1;
  EXPECT_TRUE(keep.Size(size));
  EXPECT_EQ(size, 256);
  // The first handle has to be released before the truncating open, which would otherwise meet a
  // sharing violation.
  EXPECT_TRUE(dir.CloseShared(keep).ok());
  SharedFile fresh = dir.OpenShared(path, kOpenCreate | kOpenReadWrite);
  ASSERT_TRUE(fresh.ok());
  EXPECT_TRUE(fresh.Size(size));
  EXPECT_EQ(size, 0);
}

TEST_F(SharedDirTest, FailedCloseIsReported) {
  const std::string path = dir.MakeNetPath("regist.yra");
  // Only this one path fails to close, and the hook stays set, so the append further down meets
  // the same fault.
  env.closeFault = [&](const std::string& p) { return p == path ? EIO : 0; };
  SharedFile f = dir.OpenShared(path, kOpenCreate | kOpenWrite);
  ASSERT_TRUE(f.ok());
  Status s = dir.CloseShared(f);
  EXPECT_EQ(s.dos, kDosGeneralFailure);
  EXPECT_EQ(s.sysErrno, EIO);
  EXPECT_EQ(s.path, path);
  EXPECT_TRUE(dir.CloseShared(f).ok());  // closed once, not again

  // An error that shows up only at close can mean that the data never reached the disk, so an
  // append must hand it on instead of reporting success.
  Status append = dir.AppendRecord(path, Record(1));
  EXPECT_EQ(append.dos, kDosGeneralFailure);
  EXPECT_EQ(append.sysErrno, EIO);
}

// ---- counters -------------------------------------------------------------------

TEST_F(SharedDirTest, NextSerialFromEveryCounterState) {
  // A missing optional means no counter file, whereas an empty vector means a file of zero bytes.
  // Both start at 1. With 1234, stored as D2 04, both bytes matter; three bytes 5, 0, 7 count as 5
  // with the surplus ignored; 65533 reads as -3, which is out of range and restarts at 1.
  struct Case {
    const char* name;
    std::optional<std::vector<uint8_t>> before;
    int want;
  } cases[] = {
      {"missing", std::nullopt, 1},
      {"five", Bytes2({5, 0}), 6},
      {"high byte", Bytes(2).U16(0, 1234).data(), 1235},
      {"9999 wraps", Bytes(2).U16(0, 9999).data(), 1},
      {"empty", Bytes2({}), 1},
      {"one byte", Bytes2({5}), 1},
      {"three bytes", Bytes2({5, 0, 7}), 6},
      {"negative", Bytes(2).U16(0, uint16_t(-3)).data(), 1},
      {"above 9999", Bytes(2).U16(0, 10000).data(), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string counter = At("005/rcvnum.yra");
    ::unlink(counter.c_str());
    if (c.before) {
      test::MakeDirs(At("005"));
      WriteFileBytes(counter, *c.before);
    }
    EXPECT_EQ(NextSerial(dir, "005", kReceivedCounter), c.want);
    // The counter is left exactly two bytes long whatever it was before, so a short file is filled
    // up and a third byte is cut off.
    EXPECT_EQ(ReadFileBytes(counter), Bytes(2).U16(0, uint16_t(c.want)).data());
  }
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(SharedDirTest, NextSerialWhoseWriteFailsLeavesTheCounterAsItWas) {
  using test::FaultMode;
  // Covers failed draws from a missing, a short, a proper and an overlong counter. In each case 0
  // is returned and the earlier state is restored, because a half-written number could later hand
  // out a serial twice.
  struct Case {
    FaultMode mode;  // at the counter's write
    std::optional<std::vector<uint8_t>> before;
  } cases[] = {
      {FaultMode::kIoError, std::nullopt},  {FaultMode::kIoError, Bytes2({5, 0})},
      {FaultMode::kIoError, Bytes2({5})},   {FaultMode::kIoError, Bytes2({5, 0, 7})},
      {FaultMode::kFullDisk, std::nullopt},  // half the number lands
      {FaultMode::kFullDisk, Bytes2({5})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(test::FaultModeName(c.mode)) + ", " +
                 (c.before ? std::to_string(c.before->size()) + " bytes" : "missing"));
    const std::string counter = At("005/rcvnum.yra");
    test::MakeDirs(At("005"));
    ::unlink(counter.c_str());
    if (c.before) WriteFileBytes(counter, *c.before);
    // The plan makes the first write fail, and the only write of a draw is that of the counter.
    env.SetPlan({c.mode, 1});
    EXPECT_EQ(NextSerial(dir, "005", kReceivedCounter), 0);
    env.SetPlan({FaultMode::kNone, 0});
    // One this draw created is gone, never left cut or empty.
    if (c.before) {
      EXPECT_EQ(ReadFileBytes(counter), *c.before);
    } else {
      EXPECT_FALSE(test::PathExists(counter));
    }
  }
}

TEST_F(SharedDirTest, NextSerialCreatesOneMissingDirectoryLevelOnly) {
  EXPECT_EQ(NextSerial(dir, "bbs", kPostCounter), 1);
  EXPECT_EQ(ReadFileBytes(At("bbs/bbsnum.yra")), Bytes2({1, 0}));
  // Here both 007 and 007/sch are missing. Only the last level may be created, so the draw fails
  // and must not leave 007 behind.
  EXPECT_EQ(NextSerial(dir, "007\\sch", kMemoCounter), 0);
  EXPECT_FALSE(test::PathExists(At("007")));
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(SharedDirTest, NextItemSerialSkipsNumbersWhoseItemStillExists) {
  test::MakeDirs(At("005"));
  // From 9998 the draw tries 9999, wraps to 1, then tries 2, and finds an item for each; 3 is the
  // first free number. The upper-case file checks that case is ignored in this search as well.
  WriteFileBytes(At("005/rcvnum.yra"), Bytes(2).U16(0, 9998).data());
  for (const char* live : {"rcv9999.txt", "rcv0001.txt", "RCV0002.TXT"}) {
    WriteFileBytes(At(std::string("005/") + live), {});
  }
  EXPECT_EQ(NextItemSerial(dir, "005", kReceivedCounter), 3);
  EXPECT_EQ(ReadFileBytes(At("005/rcvnum.yra")), Bytes2({3, 0}));
}

TEST_F(SharedDirTest, NextSerialWithEveryNumberInUseGivesZeroAndKeepsTheCounter) {
  test::MakeDirs(At("005"));
  // The callback calls every number taken, so the search goes once round the whole range and
  // stops. The counter must still hold 40 afterwards, showing that it is written only when a
  // number has been found.
  WriteFileBytes(At("005/memonum.yra"), Bytes2({40, 0}));
  int asked = 0;
  EXPECT_EQ(NextSerial(dir, "005", kMemoCounter,
                       [&](int) {
                         ++asked;
                         return true;
                       }),
            0);
  EXPECT_EQ(asked, kMaxSerial);
  EXPECT_EQ(ReadFileBytes(At("005/memonum.yra")), Bytes2({40, 0}));
}

TEST(SharedDirCounters, FileNames) {
  const std::pair<const ItemCounter*, const char*> kinds[] = {
      {&kReceivedCounter, "rcvnum.yra"}, {&kSentCounter, "sndnum.yra"},  {&kAttachmentCounter, "filnum.yra"},
      {&kPostCounter, "bbsnum.yra"},     {&kMemoCounter, "memonum.yra"}, {&kGroupCounter, "grpnum.yra"}};
  for (auto [counter, name] : kinds) EXPECT_EQ(counter->fileName, name);
}

// ---- records, deletion, copies ------------------------------------------------

TEST_F(SharedDirTest, AppendRecordCreatesTheDirectoryAndCutsAPartialTail) {
  const std::string path = dir.MakeUserPath("005", "rcvlst.yra");
  // The directory 005 doesn't exist at this point; the append has to create it along with the
  // file.
  ASSERT_TRUE(dir.AppendRecord(path, Record(1)).ok());
  std::vector<uint8_t> damaged = Record(1);
  damaged.insert(damaged.end(), 100, 0xEE);  // a writer died half way
  WriteFileBytes(path, damaged);
  // The file now has 356 bytes. The length of the record sets the frame, so the 100 odd bytes are
  // cut and the new record starts at 256, which keeps every later record aligned.
  ASSERT_TRUE(dir.AppendRecord(path, Record(2)).ok());
  std::vector<uint8_t> want = Record(1);
  want.insert(want.end(), 256, 2);
  EXPECT_EQ(ReadFileBytes(path), want);
}

TEST_F(SharedDirTest, AppendRecordThatDoesNotFitLeavesNoPartialRecord) {
  const std::string path = dir.MakeUserPath("005", "sndlst.yra");
  ASSERT_TRUE(dir.AppendRecord(path, Record(1)).ok());
  // Only 100 of the 256 bytes fit. The append must cut the file back to its old length, or the
  // next reader would find a torn record.
  env.writeBudget = 100;
  EXPECT_FALSE(dir.AppendRecord(path, Record(2)).ok());
  EXPECT_EQ(ReadFileBytes(path), Record(1));
  EXPECT_FALSE(dir.AppendRecord(path, {}).ok());  // no frame: refused, not a crash
}

TEST_F(SharedDirTest, DeleteShared) {
  const std::string path = dir.MakeUserPath("005", "login.yra");
  test::MakeDirs(At("005"));
  EXPECT_EQ(dir.DeleteShared(path).dos, kDosFileNotFound);
  WriteFileBytes(path, {1});
  {
    OtherCopyLock other(path);
    EXPECT_EQ(dir.DeleteShared(path).dos, kDosSharingViolation);
    EXPECT_TRUE(dir.FileExists(path));
  }
  // A file we may not open for writing is still deleted (it only gets a read
  // lock); every open for writing is refused, every read-only one allowed.
  int opens = 0;
  // Refuses the first open of the file and allows the second, as for a file open to reading but
  // not writing. The count moves only for this path. The match also relies on LOGIN.YRA being
  // resolved to the name on disk before the open.
  env.openFault = [&](const std::string& p) { return p == path && opens++ % 2 == 0 ? EACCES : 0; };
  EXPECT_TRUE(dir.DeleteShared(dir.MakeUserPath("005", "LOGIN.YRA")).ok());
  EXPECT_FALSE(dir.FileExists(path));
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(SharedDirTest, CopyFileIfRoomCopiesContentAndDate) {
  std::vector<uint8_t> content(5000);
  for (size_t i = 0; i < content.size(); ++i) content[i] = uint8_t(i * 7);
  const std::string source = At("att0001.doc");
  WriteFileBytes(source, content);
  // The access time is left alone and only the modification time is set, to a fixed value that a
  // freshly written copy could not have by chance.
  struct timespec times[2] = {{0, UTIME_OMIT}, {946684800, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
  const std::string target = At("005/att0001.doc");
  test::MakeDirs(At("005"));
  // The old target is 4,000 bytes longer than the source, so a copy that overwrote it without
  // cutting it would leave a visible tail.
  WriteFileBytes(target, std::vector<uint8_t>(9000, 1));  // an older, longer file
  ASSERT_TRUE(dir.CopyFileIfRoom(source, target).ok());
  EXPECT_EQ(ReadFileBytes(target), content);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 946684800);
}

TEST_F(SharedDirTest, CopyFileIfRoomRefusesWithoutCreatingTheTarget) {
  // The first row offers 2,999 free bytes for these 3,000: being one byte short is enough to
  // refuse.
  const std::string source = At("att0002.xls");
  const std::string target = At("att0002.copy");
  WriteFileBytes(source, std::vector<uint8_t>(3000, 5));
  struct Case {
    const char* name;
    std::function<void()> arrange;
  } cases[] = {
      {"no room", [&] { env.freeBytes = 2999; }},
      {"space unknown", [&] { env.spaceFault = [](const std::string&) { return EIO; }; }},
      {"missing source", [&] { ::unlink(source.c_str()); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    EXPECT_FALSE(dir.CopyFileIfRoom(source, target).ok());
    EXPECT_FALSE(test::PathExists(target));
  }
  EXPECT_TRUE(prompt.messages.empty());
}

// More than two of the pieces a copy is read in where the kernel does not
// copy, and not a whole number of them.
std::vector<uint8_t> LargeAttachment() {
  // 5 times 524,288 plus 17 gives 2,621,457 bytes.
  std::vector<uint8_t> content((size_t(5) << 19) + 17);
  // The product alone would repeat every 256 bytes. The slowly growing quotient breaks that
  // pattern, so that data copied to a wrong offset can be noticed.
  for (size_t i = 0; i < content.size(); ++i) content[i] = uint8_t(i * 131 + i / 4093);
  return content;
}

TEST_F(SharedDirTest, CopyIsWholeInTheKernelAndWhereTheKernelRefuses) {
  env.skipSync = true;  // nine copies of megabytes: what is written is read back, not kept
  const std::vector<uint8_t> content = LargeAttachment();
  const std::string source = At("att0004.bin");
  WriteFileBytes(source, content);
  int kernelCalls = 0;
  // Builds a hook that counts kernel copy calls and fails from the given call onwards. The call
  // number and error are captured by value because the hook outlives this call; the counter is
  // captured by reference so that the test can read it.
  auto refuseFromCall = [&](int first, int err) {
    return [&kernelCalls, first, err](const std::string&) { return ++kernelCalls >= first ? err : 0; };
  };
  struct Case {
    const char* name;
    std::function<void()> arrange;
  } cases[] = {
      {"in the kernel", [] {}},
      {"other file systems (EXDEV)", [&] { env.copyFault = refuseFromCall(1, EXDEV); }},
      {"not for these files (EINVAL)", [&] { env.copyFault = refuseFromCall(1, EINVAL); }},
      {"no such call (ENOSYS)", [&] { env.copyFault = refuseFromCall(1, ENOSYS); }},
      {"not on this file system (EOPNOTSUPP)", [&] { env.copyFault = refuseFromCall(1, EOPNOTSUPP); }},
      {"forbidden by a filter (EPERM)", [&] { env.copyFault = refuseFromCall(1, EPERM); }},
      {"refused after a short copy",
       [&] {
         // Two calls copy 300,000 bytes each and the third is refused. The fallback must go on
         // from 600,000, neither starting again in the target nor skipping anything.
         env.copyPieceBytes = 300000;
         env.copyFault = refuseFromCall(3, EXDEV);
       }},
      {"short copies", [&] { env.copyPieceBytes = 100000; }},
      {"copies nothing and answers 0", [&] { env.copyPieceBytes = 0; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kernelCalls = 0;
    env.copyPieceBytes = -1;
    // With INT_MAX this hook never fails and only counts. It is set before the row's own
    // arrangement, so rows that leave it in place still prove that the kernel copy was tried.
    env.copyFault = refuseFromCall(INT_MAX, 0);
    c.arrange();
    const std::string target = At("att0004.copy");
    ASSERT_TRUE(dir.CopyFileIfRoom(source, target).ok());
    EXPECT_GE(kernelCalls, 1);
    EXPECT_EQ(ReadFileBytes(target), content);
    EXPECT_TRUE(NoLeftovers());
    ::unlink(target.c_str());
  }
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(SharedDirTest, CopyThatFailsHalfWayLeavesNoPartialTargetAndNoTemporary) {
  const std::string source = At("att0003.bin");
  const std::string target = At("att0003.copy");
  const std::vector<uint8_t> content = LargeAttachment();
  WriteFileBytes(source, content);
  env.freeBytes = 1 << 30;  // the share claims room, then fills up or fails
  int kernelCalls = 0;
  struct Case {
    const char* name;
    std::function<void()> arrange;
  } cases[] = {
      {"disk fills in the kernel's copy", [&] { env.writeBudget = 3000; }},
      {"disk fills in the pieces' copy",
       [&] {
         // The kernel copy is refused at once and the budget ends 5,000 bytes before the end, so
         // the failure comes late, when nearly the whole file has been written.
         env.writeBudget = int64_t(content.size()) - 5000;
         env.copyFault = [](const std::string&) { return EXDEV; };
       }},
      {"I/O error after a short copy",
       [&] {
         env.copyPieceBytes = 400000;
         // Unlike the refusals in the test above, EIO is a real failure: after 400,000 bytes the
         // copy must give up rather than fall back to reading in pieces.
         env.copyFault = [&](const std::string&) { return ++kernelCalls == 2 ? EIO : 0; };
       }},
      {"source unreadable in the pieces' copy",
       [&] {
         env.copyFault = [](const std::string&) { return ENOSYS; };
         env.readFault = [&](const std::string& p) { return p == source ? EIO : 0; };
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A budget or piece size of -1 means no limit. Everything a row can set is put back, so each
    // row fails for its own reason alone.
    env.writeBudget = -1;
    env.copyPieceBytes = -1;
    env.copyFault = nullptr;
    env.readFault = nullptr;
    kernelCalls = 0;
    c.arrange();
    EXPECT_FALSE(dir.CopyFileIfRoom(source, target).ok());
    EXPECT_FALSE(test::PathExists(target));
    EXPECT_TRUE(NoLeftovers());
  }
  EXPECT_EQ(ReadFileBytes(source), content);
}

TEST_F(SharedDirTest, DiskSpace) {
  int64_t bytes = -1;
  EXPECT_TRUE(dir.DiskSpace(tmp.path(), false, bytes));
  EXPECT_GT(bytes, 0);
  // The file need not exist: the flag says that the path names a file, so its directory is
  // measured instead.
  EXPECT_TRUE(dir.DiskSpace(At("not-yet.txt"), true, bytes));  // asks the directory it would go in
  EXPECT_GE(bytes, 0);
  env.spaceFault = [](const std::string&) { return EIO; };
  const Status failed = dir.DiskSpace(tmp.path(), true, bytes);
  EXPECT_EQ(failed.sysErrno, EIO);
  // The earlier calls left a size of zero or more here, so -1 shows that a failed query overwrites
  // it and no stale figure can be used.
  EXPECT_EQ(bytes, -1);
}

// ---- body files and scrambling ------------------------------------------------

TEST_F(SharedDirTest, WriteBodyFileStoresPlainOrScrambledText) {
  const std::string text = test::Sjis("件名\tabc\r\n") + "\xFC";
  std::string scrambled;
  // The expected bytes are worked out here by adding the shift modulo 256, not with ScrambleText,
  // so an error in that function can't hide itself.
  for (char c : text) scrambled += char(uint8_t(uint8_t(c) + kScrambleShift));
  const struct {
    std::string_view prefix;
    int kind;
    const char* file;
    const std::string& want;
  } cases[] = {
      {kPrefixRcv, 0, "005/rcv0010.txt", text},      {kPrefixSnd, 1, "005/snd0010.txt", scrambled},
      {kPrefixBbs, 2, "005/bbs0010.txt", scrambled}, {kPrefixMem, 3, "005/mem0010.txt", scrambled},
      {kPrefixMem, 4, "005/mem0010.txt", text},
  };
  test::MakeDirs(At("005"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // 600 bytes are more than the text, so anything left from the old body would show. It also
    // separates the two rows that share mem0010.txt.
    WriteFileBytes(At(c.file), std::vector<uint8_t>(600, 'x'));  // a longer stale body
    ASSERT_TRUE(WriteBodyFile(dir, "005", text, 10, c.prefix, c.kind).ok());
    EXPECT_EQ(ReadFileBytes(At(c.file)), std::vector<uint8_t>(c.want.begin(), c.want.end()));
  }
  // An empty body still produces a file, of zero length, even for a kind that scrambles.
  ASSERT_TRUE(WriteBodyFile(dir, "005", "", 11, kPrefixRcv, 1).ok());
  EXPECT_TRUE(test::PathExists(At("005/rcv0011.txt")));
  EXPECT_TRUE(ReadFileBytes(At("005/rcv0011.txt")).empty());
}

TEST(SharedDirScramble, RoundTripOverEveryByteAndNoStoredByteBecomesZero) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += char(b);
  // Shifting by the negated amount must restore every byte, including those that wrapped: with
  // 200, byte 100 becomes 44 and then 100 again.
  for (int shift : {kScrambleShift, 1, 2, 3, 200}) {
    std::string s = all;
    ScrambleText(s, shift);
    EXPECT_NE(s, all);
    ScrambleText(s, -shift);
    EXPECT_EQ(s, all);
  }
  std::string text;
  // A byte turns into zero when it and the shift add up to 256. Stopping at 0xFC, or 252, keeps
  // the sum at 255 or less for shifts up to 3. Zero itself is left out.
  for (int b = 1; b <= 0xFC; ++b) text += char(b);
  ScrambleText(text, kScrambleShift);
  EXPECT_EQ(text.find('\0'), std::string::npos);
}

// ---- whole-file replacement ---------------------------------------------------

TEST_F(SharedDirTest, ReplaceFileSwapsTheContent) {
  const std::string path = dir.MakeNetPath("regist.txt");
  WriteFileBytes(path, Record(1));
  // The upper-case name must replace the existing lower-case file. The listing afterwards shows
  // one name, so neither a second spelling nor a temporary file was left.
  ASSERT_TRUE(dir.ReplaceFile(dir.MakeNetPath("REGIST.TXT"), Record(2)).ok());
  EXPECT_EQ(ReadFileBytes(path), Record(2));
  EXPECT_EQ(Names(tmp.path()), std::vector<std::string>{"regist.txt"});
}

TEST_F(SharedDirTest, FailedReplaceKeepsTheOldFileAndNoTemporaryFile) {
  const std::string path = dir.MakeNetPath("regist.txt");
  struct Case {
    const char* name;
    std::function<void()> arrange;
  } cases[] = {
      {"rename refused", [&] { env.renameFault = [](const std::string&) { return EIO; }; }},
      {"disk full", [&] { env.writeBudget = 1000; }},
      {"disk full at once", [&] { env.writeBudget = 0; }},
      {"close fails", [&] { env.closeFault = [](const std::string&) { return EIO; }; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The faults are lifted before the old content is put back and the next one is arranged. The
    // new content is 4,096 bytes, so a budget of 1,000 stops the write part way and 0 stops it at
    // the start.
    env.renameFault = env.closeFault = nullptr;
    env.writeBudget = -1;
    WriteFileBytes(path, Record(1));
    c.arrange();
    EXPECT_FALSE(dir.ReplaceFile(path, std::vector<uint8_t>(4096, 2)).ok());
    EXPECT_EQ(ReadFileBytes(path), Record(1));
    EXPECT_EQ(Names(tmp.path()), std::vector<std::string>{"regist.txt"});
  }
}

TEST_F(SharedDirTest, CreateWholeFileNamesOnlyAWholeFileAndNeverReplacesOne) {
  const std::string path = dir.MakeNetPath("message.yra");
  ASSERT_TRUE(dir.CreateWholeFile(path, Record(1)).ok());
  EXPECT_EQ(ReadFileBytes(path), Record(1));
  EXPECT_EQ(Names(tmp.path()), std::vector<std::string>{"message.yra"});
  // Taken meanwhile: refused, the file as the other copy made it.
  const Status taken = dir.CreateWholeFile(path, Record(2));
  // Unlike ReplaceFile, an existing file makes this call fail, so of two copies creating the same
  // name only one succeeds.
  EXPECT_EQ(taken.dos, kDosFileExists);
  EXPECT_EQ(ReadFileBytes(path), Record(1));
  EXPECT_EQ(Names(tmp.path()), std::vector<std::string>{"message.yra"});
  // A failed write or naming leaves no file at all, not an empty one.
  ASSERT_EQ(unlink(path.c_str()), 0);
  for (const char* fault : {"disk full", "name refused"}) {
    SCOPED_TRACE(fault);
    // Each pass sets one fault and clears the other: 10 of the 4,096 bytes fit in the first, while
    // in the second the data is written and the step that gives it its name fails.
    env.writeBudget = std::string(fault) == "disk full" ? 10 : -1;
    env.renameFault = std::string(fault) == "name refused" ? [](const std::string&) { return EIO; }
                                                           : test::FaultEnv::PathHook();
    EXPECT_FALSE(dir.CreateWholeFile(path, std::vector<uint8_t>(4096, 2)).ok());
    EXPECT_TRUE(Names(tmp.path()).empty());
  }
}

}  // namespace
