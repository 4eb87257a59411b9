/*
 * Checks the fixed-size user record in both directions. Encoding is compared byte for byte with a
 * record built independently by the test helpers, and decoding is tried on that record and on one
 * with no terminator anywhere. The remaining tests cover cutting a long name and the three-digit
 * form of a user number.
 */
#include "users/UserRecord.h"

#include <gtest/gtest.h>

#include "Bytes.h"
#include "UserRecordBytes.h"

using namespace yoriai;
using test::Sjis;

namespace {

std::span<const uint8_t, kUserRecordSize> AsRecord(const test::Bytes& b) {
  // This constructor does not check the length, so b must hold at least kUserRecordSize bytes.
  return std::span<const uint8_t, kUserRecordSize>(b.data().data(), kUserRecordSize);
}

}  // namespace

TEST(UserRecord, EncodesFieldByFieldWithZerosElsewhere) {
  test::Bytes expected = test::UserRecordBytes(Sjis("山田太郎"), "517", 517, "yamada");
  auto encoded = EncodeUserRecord(MakeUserRecord(Sjis("山田太郎"), 517, "yamada"));
  EXPECT_EQ(std::vector<uint8_t>(encoded.begin(), encoded.end()), expected.data());
  EXPECT_EQ(DecodeUserRecord(AsRecord(expected)), MakeUserRecord(Sjis("山田太郎"), 517, "yamada"));
}

TEST(UserRecord, DamagedRecordWithoutTerminatorsStopsAtFieldWidths) {
  test::Bytes b(64);
  for (size_t i = 0; i < 64; ++i) b.U8(i, 'x');
  UserRecord r = DecodeUserRecord(AsRecord(b));
  EXPECT_EQ(r.name, std::string(21, 'x'));
  EXPECT_EQ(r.numberText, "xxxx");
  // Both bytes are 'x' (0x78), so this value says nothing about byte order.
  EXPECT_EQ(r.number, 0x7878);
  EXPECT_EQ(r.login, std::string(21, 'x'));
}

TEST(UserRecord, LongNameIsCutBeforeASplitCharacter) {
  // 19 bytes and a two-byte character: only the 19 fit before the terminator.
  std::string name = std::string(19, 'a') + Sjis("あ");
  auto encoded = EncodeUserRecord(MakeUserRecord(name, 1));
  EXPECT_EQ(DecodeUserRecord(encoded).name, std::string(19, 'a'));
  // 19 + 2 bytes would fill all 21 and leave no terminator, so both bytes of the character go.
  EXPECT_EQ(encoded[19], 0);
  EXPECT_EQ(encoded[20], 0);
}

TEST(UserRecord, NumberTexts) {
  EXPECT_EQ(UserNumberText(7), "007");
  EXPECT_EQ(UserNumberText(999), "999");
  struct Case {
    const char* text;
    bool valid;
  };
  for (const Case& c :
       {Case{"001", true}, Case{"999", true}, Case{"000", false}, Case{"12", false}, Case{"1234", false},
        Case{"0a1", false}, Case{"../", false}, Case{"", false}, Case{" 12", false}}) {
    EXPECT_EQ(IsUserNumberText(c.text), c.valid) << c.text;
  }
}
