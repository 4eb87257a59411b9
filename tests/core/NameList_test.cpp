/*
 * Checks how the bytes of a name list become entries, and how such a list is loaded from a shared
 * directory. The parsing cases work on bytes in memory; the loading case goes through SharedDir to
 * regist.txt and also compares the remembered file time.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Bytes.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "users/UserRegistry.h"

using namespace yoriai;
using test::Sjis;

TEST(NameList, ReadingRules) {
  // Nineteen bytes put the two-byte character on bytes 20 and 21, so the 20-byte cut has to come
  // before it.
  const std::string a19(19, 'a');
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {"empty middle line", Sjis("田中\r\n\r\n鈴木\r\n"), {Sjis("田中"), "", Sjis("鈴木")}},
      {"last line without CR LF", "one\r\ntwo", {"one"}},
      {"45-byte line",
       std::string(45, 'n') + "\r\n",
       {std::string(20, 'n'), std::string(20, 'n'), std::string(5, 'n')}},
      {"exactly 20 bytes then CR", std::string(20, 'n') + "\r\n", {std::string(20, 'n'), ""}},
      {"two-byte character across byte 20", a19 + Sjis("あ") + "b\r\n", {a19, Sjis("あ") + "b"}},
      {"LF-only line", "lost\nkept\r\n", {"kept"}},
      {"CR alone ends entries", "x\ry\r", {"x", "y"}},
      {"empty file", "", {}},
  };
  // A CR ends an entry; text without one is dropped, as "two" is.
  for (const Case& c : cases) EXPECT_EQ(ParseNameList(c.bytes), c.entries) << c.what;
}

TEST(NameList, LoadRemembersStampAndMissingFileFails) {
  test::TempDir tmp;
  test::RecordingPrompt prompt;
  SharedDir dir(DefaultEnv(), prompt, tmp.path());
  NameList list;
  // The file does not exist yet, so the load must fail and leave the list empty.
  EXPECT_EQ(LoadNameList(dir, list).dos, kDosFileNotFound);
  EXPECT_TRUE(list.entries.empty());

  test::WriteFileText(tmp / "regist.txt", Sjis("佐藤\r\n伊藤\r\n"));
  struct stat st {};
  ASSERT_EQ(stat((tmp / "regist.txt").c_str(), &st), 0);
  ASSERT_TRUE(LoadNameList(dir, list).ok());
  EXPECT_EQ(list.entries, (std::vector<std::string>{Sjis("佐藤"), Sjis("伊藤")}));
  EXPECT_EQ(list.stamp, st.st_mtime);
  EXPECT_TRUE(prompt.messages.empty());
}
