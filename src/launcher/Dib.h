#pragma once
// Device-independent bitmaps as the launcher picture accepts them.
//
// Layout of the file (all integers little-endian):
//   optional file header, 14 bytes, present when the file begins with "BM":
//     0 u16 "BM"   2 u32 file size (ignored)   6 u32 reserved   10 u32 offset of the bits
//   info header, either
//     40 bytes: 0 u32 size (40)  4 i32 width  8 i32 height  12 u16 planes  14 u16 bit count
//               16 u32 compression (0 none, 1 RLE8, 2 RLE4)  20 u32 image size
//               24 i32, 28 i32 resolution  32 u32 colours used  36 u32 colours important
//     or 12 bytes: 0 u32 size (12)  4 u16 width  6 u16 height  8 u16 planes  10 u16 bit count
//   colour table for 1, 4 and 8 bits: the colours used, or 2^bits when that is 0
//     (always 2^bits for the 12-byte header); entries blue, green, red and a zero
//     byte, or blue, green, red for the 12-byte header. 24 bits have none.
//   bits: at the file header's offset, else right after the colour table; rows
//     bottom-up (top-down when an uncompressed picture's height is negative),
//     each padded to 4 bytes; an image size of 0 means
//     ((width * bit count + 31) / 32) * 4 * height.
//
// Run-length bits are pairs: a count n > 0 and a value paints n pixels (RLE4:
// the two nibbles alternately); 0,0 ends the row, 0,1 ends the picture, 0,2,dx,dy
// moves right and up, 0,n (n >= 3) is followed by n literal pixels padded to
// 16 bits. Pixels past the end of a row are dropped (editors fill the row's
// padding with them); pixels the data never reaches keep colour index 0.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace yoriai {

struct RgbColour {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  bool operator==(const RgbColour&) const = default;
};

// Sides beyond this and pictures of more pixels than the largest screens
// have are refused before anything is allocated.
constexpr int kMaxDibSide = 16384;
constexpr int64_t kMaxDibPixels = int64_t(1) << 25;

struct Dib {
  int width = 0;
  int height = 0;
  int bitCount = 0;
  uint32_t compression = 0;        // 0 none, 1 RLE8, 2 RLE4
  std::vector<RgbColour> colours;  // the colour table; empty for 24 bits
  // 0xFFRRGGBB, top row first, width * height of them. An index beyond the
  // colour table is black.
  std::vector<uint32_t> pixels;
};

enum class DibError {
  kNone,
  kNotDib,     // short or absurd header, colour table or bits; header size not 40 or 12
  kNoPalette,  // neither a colour table nor 24 bits
  kBadRle,     // run-length bits that leave the top of the picture or are cut short
  kNoBitmap,   // a compression that is not none, RLE8 with 8 bits or RLE4 with 4 bits
};

// Reads a whole file. On failure `out` is left empty.
DibError ReadDib(std::span<const uint8_t> file, Dib& out);

// The message a failure shows, naming the file.
std::string DibErrorMessage(DibError error, std::string_view fileName);

// The palette the picture is shown through: one entry per colour of the
// table in order, or for 24 bits the fixed 256 entries (red and green in 8
// steps, blue in 4).
std::vector<RgbColour> PicturePalette(const Dib& dib);

}  // namespace yoriai
