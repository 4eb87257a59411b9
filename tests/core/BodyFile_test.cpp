/*
 * Checks how a stored message body becomes a change to the body view, first from bytes in memory,
 * then through real files. Kinds 1 to 3 are stored with every byte one higher, other kinds tried
 * here are plain, and text ends at the first NUL. The second test writes a body under a temporary
 * directory and reads it back with the same kind, which the decoding depends on.
 */
#include "store/BodyFile.h"

#include <gtest/gtest.h>

#include "RecordingPrompt.h"
#include "TempDir.h"
#include "mail/MailRecord.h"
#include "store/ItemName.h"

using namespace yoriai;
using Change = BodyView::Change;

TEST(BodyFile, ViewFromTheStoredBytes) {
  // Stored scrambled: every byte one higher ("Hi" + a Shift-JIS 'あ' 82 A0).
  const std::vector<uint8_t> scrambled = {'I', 'j', 0x83, 0xA1};
  const std::vector<uint8_t> withNul = {'a', 'b', 0, 'c'};
  struct Case {
    const char* what;
    std::optional<std::vector<uint8_t>> bytes;
    int kind;
    Change change;
    std::string text;
  } cases[] = {
      {"missing", std::nullopt, 1, Change::kEmpty, ""},
      {"empty file", std::vector<uint8_t>{}, 1, Change::kKeep, ""},
      {"kind 0 is plain", scrambled, 0, Change::kSet, "Ij\x83\xA1"},
      {"kind 1", scrambled, 1, Change::kSet, "Hi\x82\xA0"},
      {"kind 2", scrambled, 2, Change::kSet, "Hi\x82\xA0"},
      {"kind 3", scrambled, 3, Change::kSet, "Hi\x82\xA0"},
      {"kind 4 is plain", scrambled, 4, Change::kSet, "Ij\x83\xA1"},
      {"ends at a NUL", withNul, 0, Change::kSet, "ab"},
      {"only a NUL", std::vector<uint8_t>{0}, 0, Change::kSet, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BodyView v =
        c.bytes ? BodyViewOf(std::span<const uint8_t>(*c.bytes), c.kind) : BodyViewOf(std::nullopt, c.kind);
    EXPECT_EQ(v.change, c.change);
    EXPECT_EQ(v.text, c.text);
  }
}

TEST(BodyFile, ReadsWhatWriteBodyFileStored) {
  test::TempDir tmp;
  test::MakeDirs(tmp / "005");
  test::RecordingPrompt prompt;
  SharedDir dir(DefaultEnv(), prompt, tmp.path());
  const std::string path = MakeItemPath(dir, "005", 3, kPrefixRcv, kExtTxt);
  BodyView view;
  ASSERT_TRUE(ShowBodyFile(dir, path, 1, view).ok());
  EXPECT_EQ(view.change, Change::kEmpty);

  ASSERT_TRUE(WriteBodyFile(dir, "005", "\x96\x7B\x95\xB6 body", 3, kPrefixRcv, 3).ok());
  ASSERT_TRUE(ShowBodyFile(dir, path, 3, view).ok());
  EXPECT_EQ(view.change, Change::kSet);
  EXPECT_EQ(view.text, "\x96\x7B\x95\xB6 body");

  // A body file that exists but cannot be read says so.
  test::MakeDirs(MakeItemPath(dir, "005", 4, kPrefixRcv, kExtTxt));
  // A directory stands at this path, so the read fails. The view still held kSet from the read
  // above, so kEmpty shows that a failing call resets it.
  EXPECT_FALSE(ShowBodyFile(dir, MakeItemPath(dir, "005", 4, kPrefixRcv, kExtTxt), 0, view).ok());
  EXPECT_EQ(view.change, Change::kEmpty);
}
