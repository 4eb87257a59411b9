#include "launcher/Dib.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "Bytes.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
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

const RgbColour kC0{0, 0, 255}, kC1{255, 255, 255}, kC2{10, 20, 30}, kC3{200, 100, 50}, kC4{1, 2, 3},
    kC5{9, 8, 7};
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

// A bare picture of Rle() behind a file header that states its size, as
// ImageMagick wants it.
Bytes WithFileHeader(const Bytes& bare) {
  Bytes b(14);
  FileHeader(b, 14 + 64);
  b.Append(bare);
  U32(b, 2, uint32_t(b.data().size()));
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

// ImageMagick's convert, when it is installed (a test dependency).
bool HaveImageMagick() {
  FILE* pipe = ::popen("convert -version 2>/dev/null", "r");
  if (!pipe) return false;
  char line[256] = {};
  const bool found =
      std::fgets(line, sizeof line, pipe) && std::string(line).find("ImageMagick") != std::string::npos;
  ::pclose(pipe);
  return found;
}

bool Convert(const std::string& args) {
  return std::system(("convert " + args + " 2>/dev/null").c_str()) == 0;
}

// How ImageMagick itself decodes a picture: 0xFFRRGGBB, top row first.
std::vector<uint32_t> DecodedByImageMagick(const std::string& bmp, const std::string& scratch) {
  std::vector<uint32_t> pixels;
  if (!Convert("'" + bmp + "' -depth 8 'rgb:" + scratch + "'")) return pixels;
  const std::vector<uint8_t> rgb = test::ReadFileBytes(scratch);
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    pixels.push_back(0xFF000000u | uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]);
  }
  return pixels;
}

// A 13 x 7 picture of many colours: odd width, so every row of every bit
// count has padding.
std::vector<uint8_t> SourcePpm() {
  const int w = 13, h = 7;
  std::string ppm = "P6 13 7 255\n";
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      ppm += char((x * 19 + y * 7) % 256);
      ppm += char((x * 5 + y * 31) % 256);
      ppm += char((x * y * 11) % 256);
    }
  }
  return {ppm.begin(), ppm.end()};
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

TEST(Dib, RleThatEndsWithoutItsEscapeLeavesTheRestAsBackground) {
  const uint32_t o = Px(kC0), one = Px(kC1);
  // No end escape, and an image size beyond the file.
  Dib dib = Read(Rle(3, 2, 8, {2, 1, 0, 0}, 100));
  EXPECT_EQ(dib.pixels, (std::vector<uint32_t>{o, o, o, one, one, o}));
}

// Runs that reach into the row's padding, as image editors write them,
// are clipped at the end of the row; ImageMagick reads them so too.
TEST(Dib, RunsIntoThePaddingAreClipped) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::vector<uint32_t> pixels;
  };
  const Case cases[] = {
      {"RLE8",  // a run of 4 and an absolute run of 4 in rows of 3
       Rle(3, 2, 8, {4, 1, 0, 0, 0, 4, 2, 3, 1, 2, 0, 0, 0, 1}),
       {Px(kC2), Px(kC3), Px(kC1), Px(kC1), Px(kC1), Px(kC1)}},
      {"RLE4",  // a run of 6 and an absolute run of 6 in rows of 5
       Rle(5, 2, 4, {6, 0x12, 0, 0, 0, 6, 0x34, 0x51, 0x20, 0, 0, 0, 0, 1}),
       {Px(kC3), Px(kC4), Px(kC5), Px(kC1), Px(kC2), Px(kC1), Px(kC2), Px(kC1), Px(kC2), Px(kC1)}},
  };
  test::TempDir tmp;
  const bool imageMagick = HaveImageMagick();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Read(c.bytes).pixels, c.pixels);
    if (imageMagick) {
      test::WriteFileBytes(tmp / "rle.bmp", WithFileHeader(c.bytes).data());
      EXPECT_EQ(DecodedByImageMagick(tmp / "rle.bmp", tmp / "rle.rgb"), c.pixels);
    }
  }
  // Beyond the padding too: nothing spills into the next row.
  EXPECT_EQ(Read(Rle(2, 2, 8, {2, 1, 3, 3, 0, 0, 1, 2, 0, 1})).pixels,
            (std::vector<uint32_t>{Px(kC2), Px(kC0), Px(kC1), Px(kC1)}));
}

TEST(Dib, UncompressedPictureStoredTopDown) {
  // Plain8 with its height negated: the first row of bits is the top row.
  Bytes b = Plain8();
  U32(b, 22, uint32_t(-2));
  Dib dib = Read(b);
  EXPECT_EQ(dib.height, 2);
  EXPECT_EQ(dib.pixels, (std::vector<uint32_t>{Px(kC1), Px(kC0), Px(kC0), Px(kC1)}));
  if (HaveImageMagick()) {
    test::TempDir tmp;
    U32(b, 2, uint32_t(b.data().size()));
    test::WriteFileBytes(tmp / "td.bmp", b.data());
    EXPECT_EQ(DecodedByImageMagick(tmp / "td.bmp", tmp / "td.rgb"), dib.pixels);
  }
}

// Pictures as ImageMagick writes them, in every form the reader accepts,
// decoded here exactly as ImageMagick decodes them. Its run-length
// pictures run into the row's padding.
TEST(Dib, PicturesWrittenByImageMagickReadAsItReadsThem) {
  if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick's convert is not installed";
  test::TempDir tmp;
  test::WriteFileBytes(tmp / "in.ppm", SourcePpm());
  struct Form {
    const char* name;
    const char* args;
    uint32_t headerSize;
    int bitCount;
    uint32_t compression;
  };
  const Form forms[] = {
      {"1 bit", "-type bilevel bmp3:", 40, 1, 0},
      {"4 bits", "-colors 16 -type palette bmp3:", 40, 4, 0},
      {"8 bits", "-colors 100 -type palette -compress none bmp3:", 40, 8, 0},
      {"24 bits", "-type truecolor bmp3:", 40, 24, 0},
      {"RLE8", "-colors 100 -type palette -compress RLE bmp3:", 40, 8, 1},
      {"core 1 bit", "-type bilevel bmp2:", 12, 1, 0},
      {"core 4 bits", "-colors 16 -type palette bmp2:", 12, 4, 0},
      {"core 8 bits", "-colors 100 -type palette bmp2:", 12, 8, 0},
      {"core 24 bits", "-type truecolor bmp2:", 12, 24, 0},
  };
  for (const Form& f : forms) {
    SCOPED_TRACE(f.name);
    const std::string bmp = tmp / "out.bmp";
    ASSERT_TRUE(Convert("'" + tmp / "in.ppm" + "' " + f.args + "'" + bmp + "'"));
    const std::vector<uint8_t> bytes = test::ReadFileBytes(bmp);
    ASSERT_GE(bytes.size(), 54u);
    // The form asked for is the form written.
    const uint32_t headerSize = bytes[14] | bytes[15] << 8;
    ASSERT_EQ(headerSize, f.headerSize);
    ASSERT_EQ(bytes[headerSize == 40 ? 28 : 24], f.bitCount);
    if (headerSize == 40) {
      ASSERT_EQ(bytes[30], f.compression);
    }

    Dib dib;
    ASSERT_EQ(ReadDib(bytes, dib), DibError::kNone);
    EXPECT_EQ(dib.width, 13);
    EXPECT_EQ(dib.height, 7);
    EXPECT_EQ(dib.pixels, DecodedByImageMagick(bmp, tmp / "out.rgb"));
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
      {"run-length top-down",
       [] {
         Bytes b = Rle(2, 2, 8, {0, 1});
         U32(b, 8, uint32_t(-2));
         return b;
       }(),
       DibError::kNotDib},
      {"side beyond limit", plain([](Bytes& b) { U32(b, 18, 16385); }), DibError::kNotDib},
      {"too many pixels", plain([](Bytes& b) { U32(b, 18, 16384), U32(b, 22, 16384); }), DibError::kNotDib},
      {"table beyond file", plain([](Bytes& b) { U32(b, 46, 1000000); }), DibError::kNotDib},
      {"offset past end", plain([](Bytes& b) { U32(b, 10, 71); }), DibError::kNotDib},
      {"offset inside header", plain([](Bytes& b) { U32(b, 10, 20); }), DibError::kNotDib},
      {"bits cut", cut(69), DibError::kNotDib},
      {"16 bits", plain([](Bytes& b) { b.U16(28, 16); }), DibError::kNoPalette},
      {"0 bits", plain([](Bytes& b) { b.U16(28, 0); }), DibError::kNoPalette},
      {"bit fields", plain([](Bytes& b) { U32(b, 30, 3); }), DibError::kNoBitmap},
      {"RLE8 on 4 bits", plain([](Bytes& b) { b.U16(28, 4), U32(b, 30, 1); }), DibError::kNoBitmap},
      {"delta past the row's end", Rle(2, 2, 8, {0, 2, 3, 0}), DibError::kBadRle},
      {"delta above top", Rle(2, 2, 8, {0, 2, 0, 3}), DibError::kBadRle},
      {"row ends past top", Rle(2, 2, 8, {0, 0, 0, 0, 0, 0}), DibError::kBadRle},
      {"run above top", Rle(2, 2, 8, {0, 2, 0, 2, 1, 1}), DibError::kBadRle},
      {"absolute run above top", Rle(2, 2, 8, {0, 0, 0, 0, 0, 3, 1, 1, 1, 0}), DibError::kBadRle},
      {"absolute run cut by the end", Rle(3, 2, 8, {2, 1, 0, 3, 1}), DibError::kBadRle},
      {"delta cut by the end", Rle(3, 2, 8, {0, 2, 1}), DibError::kBadRle},
      {"pair cut by the end", Rle(3, 2, 8, {2, 1, 2}), DibError::kBadRle},
      {"cut by the image size", Rle(3, 2, 8, {0, 3, 1, 1, 1, 0}, 4), DibError::kBadRle},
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
      EXPECT_EQ(error == DibError::kNone,
                size_t(dib.width) * size_t(dib.height) == dib.pixels.size() && !dib.pixels.empty());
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
      [] {
        Bytes b = Plain8();
        b.U16(28, 16);
        return b;
      }(),
      Rle(2, 2, 8, {0, 2, 0, 3}),
      [] {
        Bytes b = Plain8();
        U32(b, 30, 3);
        return b;
      }(),
  };
  for (const Bytes& b : faults) {
    test::WriteFileBytes(tmp / "config/yra.bmp", b.data());  // found before the data directory
    picture.selection = {1, 1, 5, 5};
    EXPECT_FALSE(LoadPictureFile(dir, dirs, picture));
    EXPECT_FALSE(picture.hasPalette);
    EXPECT_TRUE(picture.selection.Empty());
  }
  EXPECT_EQ(
      prompt.messages,
      (std::vector<std::string>{
          "'yra.bmp' ファイルを開けません。", "yra.bmp は、DIB形式のファイルではありません。",
          "CreatePalette()に失敗しました。", "RLEをロードできません。", "ビットマップを作成できません。"}));
}
