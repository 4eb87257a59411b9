/*
 * Pins the layout of the 256-byte list record by decoding hand-built bytes and encoding known
 * values. Decoding must read signed little-endian numbers and stop each text at the end of its
 * field. Encoding starts from the bytes a record was decoded from, so those outside the written
 * fields survive a change of status, name or title.
 */
#include "store/ListRecord.h"

#include <gtest/gtest.h>

#include "Bytes.h"

using namespace yoriai;
using test::Bytes;
using test::Sjis;

namespace {

// b must hold at least 256 bytes, as the span is made from its pointer without a check.
ListRecord Decode(const Bytes& b) {
  return DecodeListRecord(std::span<const uint8_t, kListRecordSize>(b.data().data(), kListRecordSize));
}

}  // namespace

TEST(ListRecord, DecodesEveryFieldAtItsOffset) {
  Bytes b(256);
  b.U8(0, 1).U8(1, 2).U8(2, 3).U16(12, 5).Text(14, Sjis("山田太郎")).U16(36, 41).U16(38, 9999);
  b.Date(40, 5, 6, 7, 31, 11, 126, 3, 364, 1).Text(76, "subject");
  b.Date(152, 0, 30, 9, 2, 0, 96).Date(170, 0, 45, 18, 3, 1, 97);
  ListRecord r = Decode(b);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.kind, 2);
  EXPECT_EQ(r.flags, 3);
  EXPECT_EQ(r.partner, 5);
  EXPECT_EQ(r.name, Sjis("山田太郎"));
  EXPECT_EQ(r.senderSerial, 41);
  EXPECT_EQ(r.itemNumber, 9999);
  EXPECT_EQ(r.date, (DateTime{5, 6, 7, 31, 11, 126, 3, 364, 1}));
  EXPECT_EQ(r.title, "subject");
  EXPECT_EQ(r.start, (DateTime{0, 30, 9, 2, 0, 96, 0, 0, 0}));
  EXPECT_EQ(r.end, (DateTime{0, 45, 18, 3, 1, 97, 0, 0, 0}));
  EXPECT_TRUE(r.Confidential());
  EXPECT_TRUE(r.TitleScrambled());
}

TEST(ListRecord, NegativeDateFieldsAreSigned) {
  ListRecord r = Decode(Bytes(256).U16(40, 0xFFFF).U16(12, 0x8000));
  EXPECT_EQ(r.date.sec, -1);
  EXPECT_EQ(r.partner, -32768);
}

TEST(ListRecord, UnterminatedTextsStopAtTheirFieldEnd) {
  Bytes b(256);
  for (size_t i = 14; i < 256; ++i) b.U8(i, 'x');
  ListRecord r = Decode(b);
  // The name fills 14 to 35, 22 bytes, and the title 76 to 255, 180 bytes, with no terminator in
  // either.
  EXPECT_EQ(r.name, std::string(22, 'x'));
  EXPECT_EQ(r.title, std::string(180, 'x'));
}

TEST(ListRecord, EncodeKeepsFeatureBytesAndZeroFillsFields) {
  Bytes b(256);
  b.U8(5, 0xAA).U16(58, 0x1234).Text(76, "a long old title").U8(127, 2).Text(128, "03-1234").U8(250, 0x77);
  ListRecord r = Decode(b);
  r.status = 2;
  r.title = "new";
  r.name = std::string(30, 'n');  // longer than the field: cut, terminated
  auto out = EncodeListRecord(r);
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[5], 0xAA);
  EXPECT_EQ(out[58], 0x34);
  EXPECT_EQ(out[59], 0x12);
  EXPECT_EQ(out[127], 2);
  EXPECT_EQ(out[128], '0');
  EXPECT_EQ(out[250], 0x77);
  EXPECT_EQ(std::string(out.begin() + 76, out.begin() + 80), std::string("new\0", 4));
  // The title is written only up to offset 126: the old one is zeroed, while 127 onward, though
  // inside the 180 bytes read as title, keeps its bytes.
  for (size_t i = 80; i < 127; ++i) EXPECT_EQ(out[i], 0) << i;
  EXPECT_EQ(out[14 + 20], 'n');
  // 21 characters fit; the 22nd byte is the terminator.
  EXPECT_EQ(out[14 + 21], 0);
}

TEST(ListRecord, EncodeWritesLittleEndianAndRoundTrips) {
  ListRecord r;
  r.kind = 4;
  r.partner = 300;
  r.itemNumber = 0x1234;
  r.date = {1, 2, 3, 4, 5, 126, 6, 7, 0};
  r.start = {0, 0, 9, 1, 0, 96, 0, 0, 0};
  r.end = {0, 0, 10, 1, 0, 96, 0, 0, 0};
  r.title = Sjis("会議");
  auto out = EncodeListRecord(r);
  EXPECT_EQ(out[12], 300 & 0xFF);
  EXPECT_EQ(out[13], 300 >> 8);
  EXPECT_EQ(out[38], 0x34);
  EXPECT_EQ(out[39], 0x12);
  // The year is the sixth 16-bit field, 5 * 2 = 10 bytes in.
  EXPECT_EQ(out[40 + 10], 126);  // year field
  EXPECT_EQ(out[152 + 4], 9);    // start hour
  ListRecord back = DecodeListRecord(out);
  EXPECT_EQ(back.title, r.title);
  EXPECT_EQ(back.start, r.start);
  EXPECT_EQ(back.end, r.end);
  EXPECT_EQ(back.date, r.date);
}
