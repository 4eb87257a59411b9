/*
 * Checks how launcher files become regions and how regions and the window are then used.
 * Fixed-size records are decoded into LauncherRegions, menu file first and program file second,
 * and a fault in one step keeps the later ones from running. The fixture fills the tables with old
 * entries before each load, so a test can tell what was replaced, cleared or left alone.
 * ReadFaultEnv lies beneath the shared directory and makes reads fail from a chosen offset. The
 * remaining tests cover hit testing, selections, scrolling and fitting the window, which need no
 * files.
 */
#include "launcher/LauncherRegions.h"

#include <gtest/gtest.h>

#include <map>

#include "Bytes.h"
#include "RecordingPrompt.h"
#include "TempDir.h"

using namespace yoriai;
using test::Bytes;

namespace {

// Forwards to the real Env; reads of `failName` at or past `failFrom` fail.
class ReadFaultEnv final : public Env {
 public:
  // While this is empty no read fails. It holds one file name at a time, so setting another name
  // lets the earlier file be read again.
  std::string failName;
  // Compared with the offset at which a read starts: a read that begins before it is passed on
  // whole, even if it runs past it.
  int64_t failFrom = 0;

  int Open(const std::string& path, int flags, mode_t mode, int& err) override {
    int fd = real_.Open(path, flags, mode, err);
    // PRead is given a descriptor and no name, so the path is remembered here for the comparison
    // there.
    if (fd >= 0) paths_[fd] = path;
    return fd;
  }
  ssize_t PRead(int fd, std::span<uint8_t> buf, int64_t offset, int& err) override {
    const std::string& path = paths_[fd];
    // The slash in front makes the whole last part of the path match, so a longer name with the
    // same ending is not affected.
    if (!failName.empty() && path.ends_with("/" + failName) && offset >= failFrom) {
      err = EIO;
      return -1;
    }
    return real_.PRead(fd, buf, offset, err);
  }
  // The path is forgotten before the descriptor is closed, because the system may give the same
  // number to the next file opened.
  int Close(int fd, int& err) override { return paths_.erase(fd), real_.Close(fd, err); }
  ssize_t PWrite(int fd, std::span<const uint8_t> b, int64_t o, int& e) override {
    return real_.PWrite(fd, b, o, e);
  }
  int Truncate(int fd, int64_t l, int& e) override { return real_.Truncate(fd, l, e); }
  int Sync(int fd, int& e) override { return real_.Sync(fd, e); }
  int FStat(int fd, FileIdentity& o, int& e) override { return real_.FStat(fd, o, e); }
  int Stat(const std::string& p, FileIdentity& o, int& e) override { return real_.Stat(p, o, e); }
  int TryLock(int fd, int64_t o, bool x, int& e) override { return real_.TryLock(fd, o, x, e); }
  int Unlink(const std::string& p, int& e) override { return real_.Unlink(p, e); }
  int Rename(const std::string& f, const std::string& t, int& e) override { return real_.Rename(f, t, e); }
  int Link(const std::string& f, const std::string& t, int& e) override { return real_.Link(f, t, e); }
  int MakeDir(const std::string& p, int& e) override { return real_.MakeDir(p, e); }
  int RemoveDir(const std::string& p, int& e) override { return real_.RemoveDir(p, e); }
  int ListDir(const std::string& p, std::vector<std::string>& n, int& e) override {
    return real_.ListDir(p, n, e);
  }
  int SpaceOf(const std::string& p, SpaceInfo& o, int& e) override { return real_.SpaceOf(p, o, e); }
  int SetModTime(int fd, time_t t, int& e) override { return real_.SetModTime(fd, t, e); }
  time_t Now() override { return real_.Now(); }
  void SleepMs(int ms) override { real_.SleepMs(ms); }
  uint32_t Random(uint32_t bound) override { return real_.Random(bound); }

 private:
  Env& real_ = DefaultEnv();
  std::map<int, std::string> paths_;
};

// Builds a 10-byte record of five 16-bit fields. The casts keep negative values as two's
// complement, so number -1 is stored as 65535.
Bytes MenuRecord(int left, int top, int right, int bottom, int number) {
  Bytes b(10);
  b.U16(0, uint16_t(left)).U16(2, uint16_t(top)).U16(4, uint16_t(right)).U16(6, uint16_t(bottom));
  return b.U16(8, uint16_t(number));
}

Bytes ProgramRecordBytes(int left, int top, int right, int bottom, int number, const std::string& title,
                         const std::string& file) {
  Bytes b(512);
  b.U16(0, uint16_t(left)).U16(2, uint16_t(top)).U16(4, uint16_t(right)).U16(6, uint16_t(bottom));
  return b.U16(8, uint16_t(number)).Text(10, title).Text(31, file);
}

// Each record can be recognised by its content: record i has number 101 + i, title P and file name
// /bin/p followed by i, and a rectangle 10 pixels wide starting at x = 10 * i.
Bytes Programs(int count) {
  Bytes all;
  for (int i = 0; i < count; ++i) {
    all.Append(ProgramRecordBytes(10 * i, 200, 10 * i + 10, 210, 101 + i, "P" + std::to_string(i),
                                  "/bin/p" + std::to_string(i)));
  }
  return all;
}

class LauncherFilesTest : public ::testing::Test {
 protected:
  LauncherFilesTest() : dir_(env_, prompt_, tmp_.path()) {
    test::MakeDirs(tmp_ / "config");
    test::MakeDirs(tmp_ / "data");
    // What an earlier load left, so the tests see what is kept and what is cleared.
    for (size_t i = 0; i < regions_.programs.size(); ++i) {
      // These entries share one rectangle, so a hit at (2, 502) would show that a load left some
      // of them in place.
      regions_.programs[i] = {{0, 500, 5, 505}, 900, "stale"};
    }
    regions_.functions[5] = {{300, 300, 310, 310}, 5};
  }
  // Writes exactly the bytes given, so a test can also make files whose length fits no whole
  // number of records.
  void Write(const std::string& where, const char* name, const Bytes& b) {
    test::WriteFileBytes(tmp_ / where + "/" + name, b.data());
  }
  void Load() { LoadLauncherRegions(dir_, dirs_, regions_); }

  // dir_ is built from env_, prompt_ and tmp_, which must therefore be declared before it.
  test::TempDir tmp_;
  test::RecordingPrompt prompt_;
  ReadFaultEnv env_;
  SharedDir dir_;
  LauncherDirs dirs_{tmp_ / "config", tmp_ / "data"};
  LauncherRegions regions_;
};

}  // namespace

TEST(LauncherRecords, ProgramRecordFieldsAtTheirOffsets) {
  const std::string title = test::Sjis("メモ帳");
  Bytes fixture = ProgramRecordBytes(-5, 20, 300, 400, 102, title, "/usr/bin/editor");
  ProgramRecord r = DecodeProgramRecord(std::span<const uint8_t, 512>(fixture.data().data(), 512));
  EXPECT_EQ(r.rect, (Rect{-5, 20, 300, 400}));
  EXPECT_EQ(r.number, 102);
  EXPECT_EQ(r.title, title);
  EXPECT_EQ(r.fileName, "/usr/bin/editor");
  // Comparing all 512 bytes covers the unused ones too, not just the fields that decoding reads
  // back.
  auto encoded = EncodeProgramRecord(r);
  EXPECT_EQ(std::vector<uint8_t>(encoded.begin(), encoded.end()), fixture.data());

  auto menu = EncodeMenuRecord({{1, -2, 3, 4}, 11});
  EXPECT_EQ(std::vector<uint8_t>(menu.begin(), menu.end()), MenuRecord(1, -2, 3, 4, 11).data());
}

TEST(LauncherRecords, TextsAreCutAtACharacterBoundary) {
  // 1 + 2 * 10 bytes: the last two-byte character does not fit in 20.
  const std::string title = "A" + test::Sjis("あいうえおかきくけこ");
  ProgramRecord r{{}, 101, title, std::string(300, 'x')};
  auto bytes = EncodeProgramRecord(r);
  // Cutting at 20 bytes would split the tenth kana, so the cut falls after 1 + 9 * 2 = 19 bytes
  // and this byte is the terminator.
  EXPECT_EQ(bytes[10 + 19], 0);
  // The file name keeps 255 of its 300 bytes, so its last one is at 31 + 254 and its terminator at
  // 31 + 255.
  EXPECT_EQ(bytes[31 + 254], 'x');
  EXPECT_EQ(bytes[31 + 255], 0);
  ProgramRecord back = DecodeProgramRecord(bytes);
  EXPECT_EQ(back.title, title.substr(0, 19));
  EXPECT_EQ(back.fileName.size(), 255u);

  // A title field filled to its end without a terminator still reads 20 bytes at most.
  Bytes full = ProgramRecordBytes(0, 0, 0, 0, 101, std::string(21, 'T'), "f");
  EXPECT_EQ(DecodeProgramRecord(std::span<const uint8_t, 512>(full.data().data(), 512)).title,
            std::string(20, 'T'));
}

TEST_F(LauncherFilesTest, LoadsBothTablesAndHitTestsFunctionsFirst) {
  // A record goes to the slot its number names, not to the slot of its position: the fourth record
  // lands in slot 19. Numbers 25 and -1 have no slot and are skipped.
  Write("data", "menu.yra",
        Bytes()
            .Append(MenuRecord(0, 0, 100, 100, 0))
            .Append(MenuRecord(0, 0, 50, 50, 25))
            .Append(MenuRecord(0, 0, 50, 50, -1))
            .Append(MenuRecord(200, 0, 250, 50, 19)));
  Write("data", "program.yra",
        Bytes()
            .Append(ProgramRecordBytes(50, 50, 150, 150, 101, "A", "a"))
            .Append(ProgramRecordBytes(150, 150, 160, 160, 102, test::Sjis("表"), "b")));
  Load();
  EXPECT_TRUE(prompt_.messages.empty());
  EXPECT_EQ(regions_.functions[0].rect, (Rect{0, 0, 100, 100}));
  EXPECT_EQ(regions_.functions[19].number, 19);
  EXPECT_EQ(regions_.functions[5].rect, (Rect{300, 300, 310, 310}));  // no record: kept
  EXPECT_EQ(regions_.programs[1].title, test::Sjis("表"));
  // Program entries beyond the records in the file are cleared, unlike function slots, which keep
  // their old rectangle when the file has no record for them.
  EXPECT_EQ(regions_.programs[2].rect, Rect{});  // cleared
  EXPECT_EQ(regions_.programs[2].number, 0);
  EXPECT_EQ(regions_.programs[2].title, "");

  // The right and bottom edges lie outside a region: (99, 99) is still function 0, while (100,
  // 100) belongs to program 101. At (60, 60) both overlap and the function wins.
  const struct {
    int x, y, region;
  } hits[] = {{0, 0, 0},       {99, 99, 0},    {60, 60, 0},   {100, 100, 101}, {149, 149, 101},
              {150, 150, 102}, {160, 160, -1}, {225, 25, 19}, {305, 305, 5},   {2, 502, -1}};
  for (const auto& h : hits) {
    EXPECT_EQ(RegionAt(regions_, h.x, h.y), h.region) << h.x << "," << h.y;
  }
}

TEST_F(LauncherFilesTest, ReadsAtMostTwentyProgramRecords) {
  Write("data", "program.yra", Programs(23));
  env_.failName = "program.yra";
  env_.failFrom = 20 * 512;  // a read of the 21st record would show a message
  Load();
  EXPECT_TRUE(prompt_.messages.empty());
  EXPECT_EQ(regions_.programs[19].number, 120);
  EXPECT_EQ(regions_.programs[19].title, "P19");
}

TEST_F(LauncherFilesTest, TheUsersFilesComeBeforeTheInstalledOnes) {
  // Each file is looked up on its own: the menu comes from config, the programs from data because
  // config has none.
  Write("config", "menu.yra", MenuRecord(1, 1, 2, 2, 3));
  Write("data", "menu.yra", MenuRecord(7, 7, 8, 8, 3));
  Write("data", "program.yra", Programs(1));
  Load();
  EXPECT_EQ(regions_.functions[3].rect, (Rect{1, 1, 2, 2}));
  EXPECT_EQ(regions_.programs[0].title, "P0");
  EXPECT_EQ(regions_.programs[1].number, 0);
}

TEST_F(LauncherFilesTest, MissingFilesChangeNothing) {
  // A missing program file differs from a short one: it leaves the old entries in place instead of
  // clearing them.
  LauncherRegions before = regions_;
  Load();
  EXPECT_TRUE(prompt_.messages.empty());
  EXPECT_EQ(regions_.programs[3].title, before.programs[3].title);
  EXPECT_EQ(regions_.functions[5].rect, before.functions[5].rect);
}

TEST_F(LauncherFilesTest, AMalformedMenuFileStopsBeforeThePrograms) {
  // The first 10 bytes are a valid record, yet slot 2 stays empty: the length is refused before
  // any record is taken over.
  Bytes menu = MenuRecord(0, 0, 9, 9, 2);
  menu.U8(14, 0);  // 15 bytes
  Write("data", "menu.yra", menu);
  Write("data", "program.yra", Programs(1));
  Load();
  EXPECT_EQ(prompt_.messages, std::vector<std::string>{"ファイルの形式が違います"});
  EXPECT_TRUE(regions_.functions[2].rect.Empty());
  // The program file is well formed, so the old title shows that loading ended at the menu.
  EXPECT_EQ(regions_.programs[0].title, "stale");
}

TEST_F(LauncherFilesTest, AMalformedProgramFileKeepsTheProgramTable) {
  Write("data", "menu.yra", MenuRecord(0, 0, 9, 9, 2));
  Bytes programs = Programs(1);
  // One byte after the record makes the length 513. The menu was loaded before this is found, and
  // its regions stay.
  programs.U8(512, 0);
  Write("data", "program.yra", programs);
  Load();
  EXPECT_EQ(prompt_.messages, std::vector<std::string>{"ファイルの形式が違います"});
  EXPECT_EQ(regions_.functions[2].rect, (Rect{0, 0, 9, 9}));
  EXPECT_EQ(regions_.programs[0].title, "stale");
}

TEST_F(LauncherFilesTest, AFailedReadStopsWhereItHappened) {
  Write("data", "menu.yra", Bytes().Append(MenuRecord(0, 0, 9, 9, 1)).Append(MenuRecord(0, 0, 9, 9, 2)));
  Write("data", "program.yra", Programs(3));
  env_.failName = "menu.yra";
  // The second menu record starts at offset 10, so the first is read and kept while slot 2 stays
  // empty.
  env_.failFrom = 10;
  Load();
  EXPECT_EQ(prompt_.messages, std::vector<std::string>{"ファイルの入力に失敗しました"});
  EXPECT_FALSE(regions_.functions[1].rect.Empty());
  EXPECT_TRUE(regions_.functions[2].rect.Empty());
  EXPECT_EQ(regions_.programs[0].title, "stale");

  prompt_.messages.clear();
  env_.failName = "program.yra";
  // Fails from the second program record on. The first replaces its old entry, and the message
  // appears once because reading stops there.
  env_.failFrom = 512;
  Load();
  EXPECT_EQ(prompt_.messages, std::vector<std::string>{"ファイルの入力に失敗しました"});
  EXPECT_EQ(regions_.programs[0].title, "P0");
  EXPECT_EQ(regions_.programs[1].title, "stale");  // not cleared after a failure
  EXPECT_EQ(regions_.programs[5].title, "stale");
}

TEST_F(LauncherFilesTest, ReadsTheRecordOfAProgramRegion) {
  ProgramRecord r;
  // A missing file has a result of its own and shows no message, so a caller can tell it from a
  // failure.
  EXPECT_EQ(ReadProgramRegion(dir_, dirs_, 101, r), ProgramLookup::kMissing);
  Write("config", "program.yra", Programs(3));
  ASSERT_EQ(ReadProgramRegion(dir_, dirs_, 103, r), ProgramLookup::kFound);
  EXPECT_EQ(r.fileName, "/bin/p2");
  EXPECT_TRUE(prompt_.messages.empty());
  // 104 is one past the three records, 100 one below the first program number, 5 a function's
  // number, and 32767 the largest signed 16-bit value. Each lookup shows its own message, which
  // makes four.
  for (int number : {104, 100, 5, 32767}) {
    EXPECT_EQ(ReadProgramRegion(dir_, dirs_, number, r), ProgramLookup::kFailed) << number;
  }
  EXPECT_EQ(prompt_.messages, std::vector<std::string>(4, "ファイルの入力に失敗しました"));

  prompt_.messages.clear();
  Write("config", "program.yra", Bytes(100));
  EXPECT_EQ(ReadProgramRegion(dir_, dirs_, 101, r), ProgramLookup::kFailed);
  EXPECT_EQ(prompt_.messages, std::vector<std::string>{"ファイルの形式が違います"});
}

TEST(LauncherSelection, DragsInEitherDirectionAndOverlapsNoRegion) {
  // The corners may be given in either order, and x and y are sorted separately, so a drag from
  // top right to bottom left works too.
  EXPECT_EQ(NormalizedRect(80, 90, 10, 20), NormalizedRect(10, 20, 80, 90));
  EXPECT_EQ(NormalizedRect(80, 20, 10, 90), (Rect{10, 20, 80, 90}));

  LauncherRegions regions;
  regions.functions[4] = {{0, 0, 10, 10}, 4};
  regions.programs[7] = {{100, 100, 110, 110}, 108, "x"};
  EXPECT_TRUE(SelectionIsFree(regions, {10, 0, 20, 10}));  // touching is not overlapping
  EXPECT_FALSE(SelectionIsFree(regions, {9, 9, 20, 20}));
  // This strip crosses the program region although neither has a corner inside the other, so a
  // test of corners alone would miss it.
  EXPECT_FALSE(SelectionIsFree(regions, {105, 0, 106, 200}));
  // An empty rectangle covers no pixel and overlaps nothing, even though it lies at the corner of
  // function 4.
  EXPECT_TRUE(SelectionIsFree(regions, {}));
}

TEST(LauncherWindow, ScrollRangesCoverWhatDoesNotFit) {
  // The picture is 160 and 120 pixels smaller than the client area; the ranges stop at 0 and do
  // not become negative.
  ScrollRanges larger = ScrollRangesFor(640, 480, 800, 600);
  EXPECT_EQ(larger.horizontalMax, 0);
  EXPECT_EQ(larger.verticalMax, 0);
  ScrollRanges smaller = ScrollRangesFor(640, 480, 600, 300);
  // The range is what does not fit: 640 - 600 = 40 across and 480 - 300 = 180 down.
  EXPECT_EQ(smaller.horizontalMax, 40);
  EXPECT_EQ(smaller.verticalMax, 180);
  // A position exactly at the end of both ranges is still valid; one pixel beyond either needs a
  // repaint.
  EXPECT_FALSE(smaller.NeedRepaint(40, 180));
  EXPECT_TRUE(smaller.NeedRepaint(41, 0));
}

TEST(LauncherWindow, FitGrowsTheWindowWhileTheMenuBarWraps) {
  // The window's frame and one menu line take 20 pixels; the menu bar wraps
  // onto `lines` lines of 18 pixels; the screen allows at most `maxHeight`.
  const struct {
    int lines, maxHeight;
    std::vector<int> heights;
  } cases[] = {
      {1, 1000, {321}},
      {3, 1000, {321, 340, 359}},
      {3, 330, {321, 340, 359, 378, 397, 416}},
  };
  for (const auto& c : cases) {
    std::vector<int> heights;
    // The callback stands for the window: it takes a requested size and returns the client height
    // that results. With three menu lines, 321 gives 321 - 20 - 36 = 265, 340 gives 284 and 359
    // gives 303, which reaches the wanted 300. Each try adds 19 pixels, one more than a menu line.
    FitWindowToPicture(641, 320, 300, 18, [&](int w, int h) {
      EXPECT_EQ(w, 642);
      heights.push_back(h);
      // With the screen limit of 330 the result stays at 274 however much is asked for, so the
      // number of tries has to be bounded: the sixth, at 416, is the last.
      return std::min(h, c.maxHeight) - 20 - (c.lines - 1) * 18;
    });
    EXPECT_EQ(heights, c.heights);
  }
}

TEST_F(LauncherFilesTest, ReadsTheWholeProgramFileUpToAFault) {
  // No file gives an empty list without a message; the messages compared at the end come from the
  // two later faults.
  EXPECT_TRUE(ReadProgramFile(dir_, dirs_).empty());
  Write("data", "program.yra", Programs(25));  // all of them, not only twenty
  std::vector<ProgramRecord> all = ReadProgramFile(dir_, dirs_);
  ASSERT_EQ(all.size(), 25u);
  EXPECT_EQ(all[24].title, "P24");
  EXPECT_EQ(all[24].fileName, "/bin/p24");

  env_.failName = "program.yra";
  // The third record cannot be read, so the list holds the two before it. The result alone does
  // not tell a fault from a short file; the message does.
  env_.failFrom = 2 * 512;
  EXPECT_EQ(ReadProgramFile(dir_, dirs_).size(), 2u);
  // 700 bytes is no multiple of 512, so not even the complete first record is returned. The fault
  // set above starts at 1024 and plays no part here.
  Write("data", "program.yra", Bytes(700));
  EXPECT_TRUE(ReadProgramFile(dir_, dirs_).empty());
  EXPECT_EQ(prompt_.messages,
            (std::vector<std::string>{"ファイルの入力に失敗しました", "ファイルの形式が違います"}));
}

TEST(LauncherWindow, ScrollStepsMoveBackOnePixelLessForwardOneMore) {
  // The values fit a line step of a sixteenth of the client size and a page step of half of it:
  // 640 / 16 = 40 gives -39 and 41, and 401 / 2 = 200 gives -199 and 201.
  EXPECT_EQ(ScrollStep(ScrollRequest::kLineBack, 640), -39);
  EXPECT_EQ(ScrollStep(ScrollRequest::kLineForward, 640), 41);
  EXPECT_EQ(ScrollStep(ScrollRequest::kPageBack, 401), -199);
  EXPECT_EQ(ScrollStep(ScrollRequest::kPageForward, 401), 201);
  // A client too narrow for a step back does not move forwards instead.
  EXPECT_EQ(ScrollStep(ScrollRequest::kLineBack, 15), 0);
  EXPECT_EQ(ScrollStep(ScrollRequest::kPageBack, 1), 0);
}
