// Code page 932 at the edge of the core: the bytes every copy stores.
#include "platform/Cp932.h"

#include <gtest/gtest.h>

namespace yoriai {
namespace {

struct Case {
  const char* utf8;
  const char* sjis;
};

TEST(Cp932, ConvertsBothWaysByteForByte) {
  const Case cases[] = {
      {"\\", "\x5C"},  // the backslash stays a backslash
      {"~", "\x7E"},
      {"ﾒｰﾙ", "\xD2\xB0\xD9"},  // half-width katakana, one byte each
      {"受信簿", "\x8E\xF3\x90\x4D\x95\xEB"},
      {"①", "\x87\x40"},   // NEC row 13
      {"～", "\x81\x60"},  // the wave dash as typed on this system's keyboards
      {"纊", "\xFA\x5C"},  // IBM extension whose second byte is 0x5C
      {"￢", "\x81\xCA"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToSjis(c.utf8).value_or("?"), c.sjis) << c.utf8;
    EXPECT_EQ(SjisToUtf8(c.sjis).value_or("?"), c.utf8) << c.utf8;
  }
}

TEST(Cp932, TypedWaveDashAndMinusStoreAsTheSystemsOwnCharacters) {
  EXPECT_EQ(Utf8ToSjis("〜").value_or("?"), "\x81\x60");  // U+301C from Linux input methods
  EXPECT_EQ(Utf8ToSjis("−").value_or("?"), "\x81\x7C");   // U+2212
}

TEST(Cp932, ReportsWhatItCannotConvert) {
  CodecError err;
  EXPECT_FALSE(Utf8ToSjis("ab😀", &err));
  EXPECT_EQ(err.offset, 2u);
  EXPECT_FALSE(SjisToUtf8("ab\x81", &err));  // a lead byte without its second byte
  EXPECT_EQ(err.offset, 2u);
  EXPECT_FALSE(SjisToUtf8("\x85\x40", &err));  // an unassigned row
  EXPECT_EQ(SjisToUtf8Lossy("a\x85\x40"
                            "b\x81"),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
}

// IsSjis answers as SjisToUtf8 does, also for texts whose UTF-8 is longer
// than the check's buffer, with the fault far into the text.
TEST(Cp932, IsSjisAgreesWithTheConversion) {
  const std::string kana(400, '\xD2');  // 1,200 bytes of UTF-8
  const std::string texts[] = {
      "",         "\x8E\xF3\x90\x4D", "ab\x81", "\x85\x40", kana, kana + "\x81", kana + "\x85\x40" + "a",
      kana + "a", "\xFA\x5C",
  };
  for (const std::string& t : texts) EXPECT_EQ(IsSjis(t), SjisToUtf8(t).has_value()) << t.size();
}

TEST(Cp932, PrefixNeverEndsInsideATwoByteCharacter) {
  const std::string text = "a\x8E\xF3\x90\x4D";  // a受信
  EXPECT_EQ(SjisPrefixLength(text, 1), 1u);
  EXPECT_EQ(SjisPrefixLength(text, 2), 1u);
  EXPECT_EQ(SjisPrefixLength(text, 3), 3u);
  EXPECT_EQ(SjisPrefixLength(text, 100), 5u);
  EXPECT_EQ(SjisPrefixLength("\x8E", 5), 0u);  // a cut-off lead byte is not a character
}

}  // namespace
}  // namespace yoriai
