#include <gtest/gtest.h>

#include <functional>

#include "Bytes.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "launcher/Dib.h"
#include "launcher/LauncherPicture.h"

using namespace yoriai;
using test::Bytes;

namespace {

void U32(Bytes& b, size_t at, uint32_t v) {
  b.U16(at, uint16_t(v & 0xFFFF));
  b.U16(at + 2, uint16_t(v >> 16));
}

void FileHeader(Bytes& b, uint32_t bitsOffset) {
  b.U8(0, 'B').U8(1, 'M');
  U32(b, 10, bitsOffset);
}

void InfoHeader(Bytes& b, size_t at, int32_t w, int32_t h, int bits, uint32_t compression = 0,
                uint32_t imageSize = 0, uint32_t coloursUsed = 0) {
  U32(b, at, 40);
  U32(b, at + 4, uint32_t(w));
  U32(b, at + 8, uint32_t(h));
  b.U16(at + 12, 1);
  b.U16(at + 14, uint16_t(bits));
  U32(b, at + 16, compression);
  U32(b, at + 20, imageSize);
  U32(b, at + 32, coloursUsed);
}

// Colour table entries as stored: blue, green, red (and a zero byte unless core).
void Entry(Bytes& b, size_t at, RgbColour c) { b.U8(at, c.blue).U8(at + 1, c.green).U8(at + 2, c.red); }

uint32_t Px(RgbColour c) { return 0xFF000000u | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue; }

const RgbColour kC0{0, 0, 255}, kC1{255, 255, 255}, kC2{10, 20, 30}, kC3{200, 100, 50},
    kC4{1, 2, 3}, kC5{9, 8, 7};
const uint32_t kBlack = 0xFF000000u;

// An 8-bit picture without file header, table kC0..kC5, followed by run-length bits.
Bytes Rle(int w, int h, int bits, const std::vector<uint8_t>& data, uint32_t imageSize = 0) {
  Bytes b;
  InfoHeader(b, 0, w, h, bits, bits == 8 ? 1 : 2, imageSize ? imageSize : uint32_t(data.size()), 6);
  const RgbColour table[] = {kC0, kC1, kC2, kC3, kC4, kC5};
  for (size_t i = 0; i < 6; ++i) Entry(b, 40 + 4 * i, table[i]);
  for (size_t i = 0; i < data.size(); ++i) b.U8(64 + i, data[i]);
  return b;
}

// A 2 x 2 8-bit picture with file header and a two-colour table.
Bytes Plain8() {
  Bytes b;
  FileHeader(b, 62);
  InfoHeader(b, 14, 2, 2, 8, 0, 0, 2);
  Entry(b, 54, kC0);
  Entry(b, 58, kC1);
  b.U8(62, 1).U8(63, 0).U8(66, 0).U8(67, 1).U8(69, 0);
  return b;
}

Dib Read(const Bytes& b) {
  Dib dib;
  EXPECT_EQ(ReadDib(b.data(), dib), DibError::kNone);
  return dib;
}

}  // namespace

TEST(Dib, ReadsEveryHeaderKindAndBitCountTopDown) {
  struct Case {
    const char* name;
    Bytes bytes;
    int width, height;
    std::vector<uint32_t> pixels;
  };
  std::vector<Case> cases;
  {  // 1 bit, file header, rows padded to 4 bytes
    Bytes b;
    FileHeader(b, 62);
    InfoHeader(b, 14, 3, 2, 1);
    Entry(b, 54, kC0);
    Entry(b, 58, kC1);
    b.U8(62, 0xA0).U8(66, 0x40).U8(69, 0);
    cases.push_back({"1 bit", b, 3, 2, {Px(kC0), Px(kC1), Px(kC0), Px(kC1), Px(kC0), Px(kC1)}});
  }
  {  // 4 bits, no file header, three colours used; index 5 lies beyond the table
    Bytes b;
    InfoHeader(b, 0, 3, 1, 4, 0, 0, 3);
    Entry(b, 40, kC0);
    Entry(b, 44, kC1);
    Entry(b, 48, kC2);
    b.U8(52, 0x21).U8(53, 0x50).U8(55, 0);
    cases.push_back({"4 bits", b, 3, 1, {Px(kC2), Px(kC1), kBlack}});
  }
  {  // 12-byte core header with 3-byte entries, always 2^bits of them
    Bytes b;
    FileHeader(b, 14 + 12 + 48);
    U32(b, 14, 12);
    b.U16(18, 2).U16(20, 2).U16(22, 1).U16(24, 4);
    Entry(b, 26, kC0);
    Entry(b, 29, kC1);
    Entry(b, 32, kC2);
    Entry(b, 35, kC3);
    b.U8(74, 0x01).U8(78, 0x23).U8(81, 0);
    cases.push_back({"core 4 bits", b, 2, 2, {Px(kC2), Px(kC3), Px(kC0), Px(kC1)}});
  }
  {  // 24 bits, bits at the file header's offset past a gap
    Bytes b;
    FileHeader(b, 60);
    InfoHeader(b, 14, 1, 2, 24);
    b.U8(60, 1).U8(61, 2).U8(62, 3).U8(64, 0x10).U8(65, 0x20).U8(66, 0x30).U8(67, 0);
    cases.push_back({"24 bits", b, 1, 2, {0xFF302010u, 0xFF030201u}});
  }
  {  // 8 bits without file header: the bits follow the colour table
    Bytes b;
    InfoHeader(b, 0, 2, 1, 8, 0, 0, 2);
    Entry(b, 40, kC0);
    Entry(b, 44, kC1);
    b.U8(48, 1).U8(51, 0);
    cases.push_back({"8 bits bare", b, 2, 1, {Px(kC1), Px(kC0)}});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dib dib = Read(c.bytes);
    EXPECT_EQ(dib.width, c.width);
    EXPECT_EQ(dib.height, c.height);
    EXPECT_EQ(dib.pixels, c.pixels);
  }
}

TEST(Dib, DecodesRle8WithAbsoluteRunsDeltaAndEscapes) {
  // Bottom row: a run, an odd absolute run with its pad byte, end of row.
  // Then a delta over the middle row, one pixel, end of picture, and a run
  // that would leave the picture if the end were not honoured.
  Dib dib = Read(Rle(5, 3, 8, {2, 1, 0, 3, 2, 3, 1, 0, 0, 0, 0, 2, 2, 1, 1, 3, 0, 1, 5, 1}));
  const uint32_t o = Px(kC0);
  EXPECT_EQ(dib.pixels, (std::vector<uint32_t>{o, o, Px(kC3), o, o,  //
                                               o, o, o, o, o,        //
                                               Px(kC1), Px(kC1), Px(kC2), Px(kC3), Px(kC1)}));
}

TEST(Dib, DecodesRle4NibblesAndPaddedAbsoluteRuns) {
  // A pad byte misread as data would run into the bytes after the end escape.
  Dib dib = Read(Rle(5, 2, 4, {5, 0x12, 0, 0, 0, 5, 0x34, 0x51, 0x20, 0, 0, 1, 3, 0x11}));
  EXPECT_EQ(dib.pixels, (std::vector<uint32_t>{Px(kC3), Px(kC4), Px(kC5), Px(kC1), Px(kC2),  //
                                               Px(kC1), Px(kC2), Px(kC1), Px(kC2), Px(kC1)}));
}

TEST(Dib, RleThatEndsEarlyLeavesTheRestAsBackground) {
  const uint32_t o = Px(kC0), one = Px(kC1);
  // No end escape, an image size beyond the file, an absolute run cut short.
  for (const auto& data : {std::vector<uint8_t>{2, 1}, std::vector<uint8_t>{2, 1, 0, 3, 1}}) {
    Dib dib = Read(Rle(3, 2, 8, data, 100));
    EXPECT_EQ(dib.pixels, (std::vector<uint32_t>{o, o, o, one, one, o}));
  }
}

TEST(Dib, PaletteFollowsTheTableOrTheFixedCube) {
  Bytes b;
  InfoHeader(b, 0, 2, 1, 8, 0, 0, 236);
  for (size_t i = 0; i < 236; ++i) Entry(b, 40 + 4 * i, {uint8_t(i), 0, 0});
  b.U8(40 + 4 * 236, 235).U8(40 + 4 * 236 + 1, 240).U8(40 + 4 * 236 + 3, 0);
  Dib dib = Read(b);
  EXPECT_EQ(PicturePalette(dib).size(), 236u);
  EXPECT_EQ(PicturePalette(dib)[235], (RgbColour{235, 0, 0}));
  EXPECT_EQ(dib.pixels, (std::vector<uint32_t>{Px({235, 0, 0}), kBlack}));

  Bytes t;
  InfoHeader(t, 0, 1, 1, 24);
  t.U8(43, 0);
  std::vector<RgbColour> cube = PicturePalette(Read(t));
  ASSERT_EQ(cube.size(), 256u);
  EXPECT_EQ(cube[0], (RgbColour{0, 0, 0}));
  EXPECT_EQ(cube[9], (RgbColour{32, 32, 0}));
  EXPECT_EQ(cube[255], (RgbColour{224, 224, 192}));
}

TEST(Dib, RefusesDamagedFiles) {
  auto plain = [](const std::function<void(Bytes&)>& damage) {
    Bytes b = Plain8();
    damage(b);
    return b;
  };
  auto cut = [](size_t n) {
    Bytes b;
    for (size_t i = 0; i < n; ++i) b.U8(i, Plain8().data()[i]);
    return b;
  };
  struct Case {
    const char* name;
    Bytes bytes;
    DibError error;
  };
  const Case cases[] = {
      {"empty", Bytes(), DibError::kNotDib},
      {"short file header", cut(10), DibError::kNotDib},
      {"info header cut", cut(14 + 30), DibError::kNotDib},
      {"header size 108", plain([](Bytes& b) { U32(b, 14, 108); }), DibError::kNotDib},
      {"zero width", plain([](Bytes& b) { U32(b, 18, 0); }), DibError::kNotDib},
      {"negative height", plain([](Bytes& b) { U32(b, 22, uint32_t(-2)); }), DibError::kNotDib},
      {"side beyond limit", plain([](Bytes& b) { U32(b, 18, 16385); }), DibError::kNotDib},
      {"too many pixels",
       plain([](Bytes& b) { U32(b, 18, 16384), U32(b, 22, 16384); }), DibError::kNotDib},
      {"table beyond file", plain([](Bytes& b) { U32(b, 46, 1000000); }), DibError::kNotDib},
      {"offset past end", plain([](Bytes& b) { U32(b, 10, 71); }), DibError::kNotDib},
      {"offset inside header", plain([](Bytes& b) { U32(b, 10, 20); }), DibError::kNotDib},
      {"bits cut", cut(69), DibError::kNotDib},
      {"16 bits", plain([](Bytes& b) { b.U16(28, 16); }), DibError::kNoPalette},
      {"0 bits", plain([](Bytes& b) { b.U16(28, 0); }), DibError::kNoPalette},
      {"bit fields", plain([](Bytes& b) { U32(b, 30, 3); }), DibError::kNoBitmap},
      {"RLE8 on 4 bits", plain([](Bytes& b) { b.U16(28, 4), U32(b, 30, 1); }), DibError::kNoBitmap},
      {"run past row", Rle(2, 2, 8, {3, 1}), DibError::kBadRle},
      {"RLE4 run past row", Rle(2, 2, 4, {3, 0x11}), DibError::kBadRle},
      {"absolute past row", Rle(2, 2, 8, {0, 3, 1, 1, 1, 0}), DibError::kBadRle},
      {"delta past image", Rle(2, 2, 8, {0, 2, 3, 0}), DibError::kBadRle},
      {"row ends past top", Rle(2, 2, 8, {0, 0, 0, 0, 0, 0}), DibError::kBadRle},
      {"run above top", Rle(2, 2, 8, {0, 2, 0, 2, 1, 1}), DibError::kBadRle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Dib dib;
    dib.width = 99;
    EXPECT_EQ(ReadDib(c.bytes.data(), dib), c.error);
    EXPECT_EQ(dib.width, 0);
    EXPECT_TRUE(dib.pixels.empty());
  }
}

TEST(Dib, EveryPrefixOfAGoodFileIsReadOrRefused) {
  for (const Bytes& good : {Plain8(), Rle(5, 2, 4, {5, 0x12, 0, 0, 0, 5, 0x34, 0x51, 0x20, 0, 0, 1})}) {
    for (size_t n = 0; n <= good.size(); ++n) {
      Dib dib;
      std::span<const uint8_t> prefix(good.data().data(), n);
      DibError error = ReadDib(prefix, dib);
      EXPECT_EQ(error == DibError::kNone, size_t(dib.width) * size_t(dib.height) == dib.pixels.size() &&
                                              !dib.pixels.empty());
    }
  }
}

TEST(LauncherPicture, LoadsTheFirstPictureFoundAndNamesEachFault) {
  test::TempDir tmp;
  test::MakeDirs(tmp / "config");
  test::MakeDirs(tmp / "data");
  test::RecordingPrompt prompt;
  SharedDir dir(DefaultEnv(), prompt, tmp.path());
  const LauncherDirs dirs{tmp / "config", tmp / "data"};
  LauncherPicture picture;

  EXPECT_FALSE(LoadPictureFile(dir, dirs, picture));
  test::WriteFileBytes(tmp / "data/yra.bmp", Plain8().data());
  ASSERT_TRUE(LoadPictureFile(dir, dirs, picture));
  EXPECT_TRUE(picture.hasPalette);
  EXPECT_EQ(picture.palette.size(), 2u);
  EXPECT_EQ(picture.dib.width, 2);

  const Bytes faults[] = {
      Bytes(20),
      [] { Bytes b = Plain8(); b.U16(28, 16); return b; }(),
      Rle(2, 2, 8, {3, 1}),
      [] { Bytes b = Plain8(); U32(b, 30, 3); return b; }(),
  };
  for (const Bytes& b : faults) {
    test::WriteFileBytes(tmp / "config/yra.bmp", b.data());  // found before the data directory
    picture.selection = {1, 1, 5, 5};
    EXPECT_FALSE(LoadPictureFile(dir, dirs, picture));
    EXPECT_FALSE(picture.hasPalette);
    EXPECT_TRUE(picture.selection.Empty());
  }
  EXPECT_EQ(prompt.messages,
            (std::vector<std::string>{"'yra.bmp' ファイルを開けません。",
                                      "yra.bmp は、DIB形式のファイルではありません。",
                                      "CreatePalette()に失敗しました。", "RLEをロードできません。",
                                      "ビットマップを作成できません。"}));
}
