/*
 * Checks a settings file of sections and key=value lines through a Profile bound to one path in a
 * fresh temporary directory. The tests put raw bytes in the file and look values up, or write
 * through the Profile and compare the file byte for byte, so line ends and neighbouring lines
 * count too. A failed lookup is expected to give the caller's default without a message, and a
 * failed write to return a bad Status and leave the old file alone.
 */
#include "store/Profile.h"

#include <gtest/gtest.h>

#include "Bytes.h"
#include "FaultEnv.h"
#include "RecordingPrompt.h"
#include "TempDir.h"

using namespace yoriai;
using test::Sjis;

namespace {

// The order of the members matters: dir and path are built from tmp, and profile from both. No
// file is made here, so a test that writes nothing starts with a missing one.
class ProfileTest : public ::testing::Test {
 protected:
  test::TempDir tmp;
  test::RecordingPrompt prompt;
  SharedDir dir{DefaultEnv(), prompt, tmp.path()};
  std::string path = tmp / "yra.ini";
  Profile profile{dir, path};
};

}  // namespace

TEST_F(ProfileTest, LooksUpSectionsAndKeysWithoutCaseFirstWins) {
  test::WriteFileText(path,
                      "; comment=1\n"
                      "Orphan=before any section\n"
                      "[environment]\r\n"
                      "  NetDir = /mnt/office  \r\n"
                      "mailchecksec=30\n"
                      "MailCheckSec=99\n"
                      "Quoted=\"  spaced  \"\n"
                      "Empty=\n"
                      "NoEquals\n"
                      "[Other]\n"
                      "Title=other\n"
                      "[ENVIRONMENT]\n"
                      "Title=second section is never read\n"
                      "Last=no newline at end");
  EXPECT_EQ(profile.GetString("Environment", "netdir", "", 256), "/mnt/office");
  EXPECT_EQ(profile.GetInt("Environment", "MailCheckSec", 20), 30);
  EXPECT_EQ(profile.GetString("Environment", "Quoted", "", 256), "  spaced  ");
  // A key with nothing after the equals sign exists and yields an empty string. A line without the
  // sign is no key and yields the default.
  EXPECT_EQ(profile.GetString("Environment", "Empty", "def", 256), "");
  EXPECT_EQ(profile.GetString("Environment", "NoEquals", "def", 256), "def");
  EXPECT_EQ(profile.GetString("Environment", "Orphan", "def", 256), "def");
  EXPECT_EQ(profile.GetString("Environment", "; comment", "def", 256), "def");
  // Title occurs under [Other] and under the repeated [ENVIRONMENT], so getting the default shows
  // that the search stays in the first matching section.
  EXPECT_EQ(profile.GetString("Environment", "Title", "def", 256), "def");
  EXPECT_EQ(profile.GetString("Other", "Title", "", 256), "other");
  EXPECT_EQ(profile.GetString("Missing", "Title", "def", 256), "def");
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(ProfileTest, MissingFileGivesDefaults) {
  EXPECT_EQ(profile.GetString("Environment", "Version", "0.00", 5), "0.00");
  EXPECT_EQ(profile.GetInt("Environment", "AutoLogin", 1), 1);
  Profile gone(dir, tmp / "no/such/dir/yra.ini");
  EXPECT_EQ(gone.GetInt("Environment", "AutoLogin", 7), 7);
  EXPECT_TRUE(prompt.messages.empty());
}

TEST(ProfileInt, ReadsLeadingNumberOrDefault) {
  // The default is -1, which no readable case expects, so falling back cannot pass for parsing.
  // Digits count up to the first other character: 12abc gives 12 and 0x10 gives 0. A number beyond
  // the int range gives the default, not the nearest limit.
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"12", 12},
      {"12abc", 12},
      {"-5", -5},
      {"+7", 7},
      {" 42 ", 42},
      {"abc", -1},
      {"", -1},
      {"-", -1},
      {"0x10", 0},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483648},
      {"2147483648", -1},
      {"99999999999999999999", -1},
      {"1 2", 1},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseProfileInt(c.text, -1), c.expected) << c.text;
}

TEST(ProfileCut, CutsToBufferAtCharacterBoundary) {
  std::string title = Sjis("予定表");  // three two-byte characters
  // The size includes a terminator: 7 leaves six bytes, which is the whole title, while 6 leaves
  // five, where only two whole characters fit.
  EXPECT_EQ(CutToBuffer(title, 7), title);
  EXPECT_EQ(CutToBuffer(title, 6), title.substr(0, 4));  // 5 bytes would split the third
  EXPECT_EQ(CutToBuffer("0.28x", 5), "0.28");
  EXPECT_EQ(CutToBuffer("abc", 0), "");
}

TEST_F(ProfileTest, WriteKeepsEverythingElse) {
  test::WriteFileText(path,
                      "; settings of this machine\n"
                      "[Environment]\n"
                      "Version=0.14\n"
                      "netdir=/old\n"
                      "\n"
                      "[Modem]\n"
                      "Use=1\n");
  ASSERT_TRUE(profile.WriteString("ENVIRONMENT", "NetDir", "/new").ok());
  ASSERT_TRUE(profile.WriteInt("Environment", "AutoLogin", 0).ok());
  ASSERT_TRUE(profile.WriteString("Wave", "MailWaveFile", "a.wav").ok());
  // The replaced value keeps the key's old spelling, netdir. A new key goes after the last filled
  // line of its section, before the blank line, and a new section is appended behind a blank line
  // of its own. The rewrite turns LF ends into CR LF.
  EXPECT_EQ(test::ReadText(path),
            "; settings of this machine\r\n"
            "[Environment]\r\n"
            "Version=0.14\r\n"
            "netdir=/new\r\n"
            "AutoLogin=0\r\n"
            "\r\n"
            "[Modem]\r\n"
            "Use=1\r\n"
            "\r\n"
            "[Wave]\r\n"
            "MailWaveFile=a.wav\r\n");
}

TEST_F(ProfileTest, AValueAlreadyThereIsNotWrittenAgain) {
  // Line ends as another copy wrote them: a rewrite would make them CR LF.
  test::WriteFileText(path, "[Environment]\nVersion=0.28\n");
  ASSERT_TRUE(profile.WriteString("environment", "VERSION", "0.28").ok());
  EXPECT_EQ(test::ReadText(path), "[Environment]\nVersion=0.28\n");
  ASSERT_TRUE(profile.WriteString("Environment", "Version", "0.39").ok());
  EXPECT_EQ(test::ReadText(path), "[Environment]\r\nVersion=0.39\r\n");
}

TEST_F(ProfileTest, WriteCreatesFileAndDeleteRemovesEveryCopyOfKey) {
  ASSERT_TRUE(profile.WriteString("Environment", "Title", "x").ok());
  EXPECT_EQ(test::ReadText(path), "[Environment]\r\nTitle=x\r\n");

  // Title and title must both go in one call, because a remaining copy would become the first
  // match on the next read.
  test::WriteFileText(path, "[Environment]\nTitle=a\nName=b\ntitle=c\n[Other]\nTitle=d\n");
  ASSERT_TRUE(profile.DeleteKey("environment", "TITLE").ok());
  EXPECT_EQ(test::ReadText(path), "[Environment]\r\nName=b\r\n[Other]\r\nTitle=d\r\n");
  ASSERT_TRUE(profile.DeleteKey("Environment", "Missing").ok());
  ASSERT_TRUE(profile.DeleteKey("Missing", "Title").ok());

  Profile absent(dir, tmp / "absent.ini");
  ASSERT_TRUE(absent.DeleteKey("Environment", "Title").ok());
  EXPECT_FALSE(test::PathExists(tmp / "absent.ini"));
}

TEST_F(ProfileTest, ShiftJisBytesSurviveAsBytes) {
  // 0x5C and 0x5B trail bytes ("ソ", "ー") and letters as trail bytes must
  // neither be taken for syntax nor folded.
  std::string title = Sjis("ソフト表示ー予定");
  ASSERT_TRUE(profile.WriteString("Environment", "Title", title).ok());
  EXPECT_EQ(profile.GetString("Environment", "Title", "", 256), title);
  // The last byte, 0x82, would start a two-byte character, so code that steps by characters must
  // not swallow the line end after it.
  std::string invalid = "\x81\xff\x82";  // not Shift-JIS; kept anyway
  ASSERT_TRUE(profile.WriteString("Environment", "Junk", invalid).ok());
  EXPECT_EQ(profile.GetString("Environment", "Junk", "", 256), invalid);
  EXPECT_EQ(profile.GetString("Environment", "Title", "", 256), title);
  // A section named in two-byte characters whose trail bytes are letters.
  std::string section = Sjis("殿");  // 0x93 0x61: trail byte 'a'
  // The names differ only in the second byte, 'a' against 'A'. Folding case byte by byte would
  // merge the sections, and the first read would find 1 instead of the default 0.
  std::string other = section;
  other[1] = 'A';
  ASSERT_TRUE(profile.WriteString(section, "Key", "1").ok());
  EXPECT_EQ(profile.GetInt(other, "Key", 0), 0);
  EXPECT_EQ(profile.GetInt(section, "Key", 0), 1);
}

TEST_F(ProfileTest, RefusesTextThatWouldAddLines) {
  ASSERT_TRUE(profile.WriteString("Environment", "Title", "kept").ok());
  // The length 3 is needed because a string built from the bare literal would stop at the NUL.
  for (std::string bad : {std::string("a\r\nNetDir=/evil"), std::string("a\nb"), std::string("a\0b", 3)}) {
    EXPECT_FALSE(profile.WriteString("Environment", "Title", bad).ok());
  }
  // Written out, this key would read back as Net with the value Dir=x, and the section name below
  // would end at its bracket as Env.
  EXPECT_FALSE(profile.WriteString("Environment", "Net=Dir", "x").ok());
  EXPECT_FALSE(profile.WriteString("Env]x", "Title", "x").ok());
  EXPECT_FALSE(profile.WriteString("Environment", "", "x").ok());
  EXPECT_EQ(test::ReadText(path), "[Environment]\r\nTitle=kept\r\n");
}

TEST_F(ProfileTest, WriteIntoMissingDirectoryFailsSilently) {
  Profile user(dir, dir.MakeUserPath("005", "yra.ini"));
  Status s = user.WriteInt("Environment", "BordType", 1);
  EXPECT_FALSE(s.ok());
  EXPECT_FALSE(test::PathExists(tmp / "005"));
  // Also when the whole network directory is gone.
  SharedDir gone(DefaultEnv(), prompt, tmp / "vanished");
  Profile lost(gone, gone.MakeUserPath("005", "yra.ini"));
  EXPECT_FALSE(lost.WriteInt("Environment", "BordType", 1).ok());
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(ProfileTest, DamagedFilesNeverCrash) {
  std::string junk;
  // 73 is odd, so 256 steps visit every byte value once, and the 4096 bytes hold each value 16
  // times, NUL, CR and LF included.
  for (int i = 0; i < 4096; ++i) junk += char((i * 73 + 11) & 0xFF);
  std::string longLine = "[Environment]\nTitle=" + std::string(200000, '\x82') + "\nBordType=3";
  for (const std::string& content :
       {junk, longLine, std::string("[Environment"), std::string("=\n[]\n=x\n")}) {
    test::WriteFileText(path, content);
    (void)profile.GetString("Environment", "Title", "", 21);
    EXPECT_LE(profile.GetString("Environment", "Title", "", 21).size(), 20u);
    ASSERT_TRUE(profile.WriteInt("Environment", "MailCheckSec", 5).ok());
    EXPECT_EQ(profile.GetInt("Environment", "MailCheckSec", 0), 5);
  }
  EXPECT_EQ(profile.GetInt("Environment", "BordType", 0), 0);  // last content had no such key
  test::WriteFileText(path, longLine);
  EXPECT_EQ(profile.GetInt("Environment", "BordType", 0), 3);
}

TEST_F(ProfileTest, UnreadableFileIsNotOverwritten) {
  test::WriteFileText(path, "[Environment]\nTitle=keep me\n");
  test::FaultEnv env;
  SharedDir faulty(env, prompt, tmp.path(), SharedOptions{50});
  env.lockFault = [&](const std::string& p) { return p == path ? EAGAIN : 0; };
  Profile locked(faulty, path);
  EXPECT_EQ(locked.WriteString("Environment", "Title", "x").dos, kDosSharingViolation);
  // Reading is stopped by the lock fault too, so the stored value is not seen and the default
  // comes back.
  EXPECT_EQ(locked.GetString("Environment", "Title", "def", 21), "def");
  env.lockFault = nullptr;
  // With the lock granted again, the write gets as far as the rename onto path. Failing there must
  // leave the old file whole, LF ends included.
  env.renameFault = [&](const std::string& p) { return p == path ? EIO : 0; };
  EXPECT_FALSE(locked.WriteString("Environment", "Title", "x").ok());
  EXPECT_EQ(test::ReadText(path), "[Environment]\nTitle=keep me\n");
}
