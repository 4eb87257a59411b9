/*
 * Turns the bytes of a bitmap file into 32-bit pixels, top row first, and a colour table. ReadDib
 * clears the result and calls Parse, which checks headers, size limits, colour table and bit range
 * before handing the bits to DecodePlain or DecodeRle. Both paint through a Canvas, which
 * allocates the pixels, looks up colours and turns the rows the right way up, so the size and
 * colour table must be set before one is built. A failure leaves the result empty.
 */
#include "launcher/Dib.h"

#include <new>

namespace yoriai {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBlack = 0xFF000000u;

uint16_t U16(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }
uint32_t U32(std::span<const uint8_t> b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

uint32_t Pack(RgbColour c) { return kBlack | uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue; }

// Writes pixels by colour index at the rows the bits count: bottom-up, or
// top-down for a picture stored that way.
class Canvas {
 public:
  Canvas(Dib& dib, bool topDown) : dib_(dib), topDown_(topDown) {
    // Colour 0 is laid down first, so pixels that run-length data skips still have a value.
    uint32_t background = dib.colours.empty() ? kBlack : Pack(dib.colours[0]);
    dib.pixels.assign(size_t(dib.width) * size_t(dib.height), background);
  }
  void PutIndex(int x, int row, unsigned index) {
    Put(x, row, index < dib_.colours.size() ? Pack(dib_.colours[index]) : kBlack);
  }
  void Put(int x, int row, uint32_t rgb) {
    // In a picture 3 rows high, stored row 0 lands on y 2 when bottom-up and on y 0 when top-down.
    // Callers must keep x and row inside the picture.
    const int y = topDown_ ? row : dib_.height - 1 - row;
    dib_.pixels[size_t(y) * size_t(dib_.width) + size_t(x)] = rgb;
  }

 private:
  Dib& dib_;
  bool topDown_;
};

void DecodePlain(std::span<const uint8_t> bits, size_t stride, bool topDown, Dib& dib) {
  Canvas canvas(dib, topDown);
  for (int row = 0; row < dib.height; ++row) {
    std::span<const uint8_t> line = bits.subspan(size_t(row) * stride, stride);
    for (int x = 0; x < dib.width; ++x) {
      size_t ux = size_t(x);
      switch (dib.bitCount) {
        case 1:
          // The leftmost pixel is the highest bit: x 10 reads byte 1 shifted right by 7 - 2 = 5.
          canvas.PutIndex(x, row, (line[ux / 8] >> (7 - ux % 8)) & 1);
          break;
        case 4:
          canvas.PutIndex(x, row, (line[ux / 2] >> (ux % 2 ? 0 : 4)) & 15);
          break;
        case 8:
          canvas.PutIndex(x, row, line[ux]);
          break;
        default:
          canvas.Put(x, row, Pack({line[3 * ux + 2], line[3 * ux + 1], line[3 * ux]}));
      }
    }
  }
}

// Decodes until the end-of-picture escape or the end of the data. Pixels
// past the end of a row are dropped: image editors write runs that fill
// the row's padding. Painting above the top of the picture, a move out of
// it, or an escape or absolute run that the data cuts short fails.
bool DecodeRle(std::span<const uint8_t> bits, Dib& dib) {
  Canvas canvas(dib, false);
  const bool rle4 = dib.compression == kRle4;
  const int w = dib.width, h = dib.height;
  int x = 0, row = 0;  // x stops at w: what lies beyond is not drawn
  size_t p = 0;
  auto put = [&](unsigned index) {
    if (x < w) canvas.PutIndex(x++, row, index);
  };
  while (p < bits.size()) {
    if (p + 2 > bits.size()) return false;
    const uint8_t count = bits[p], value = bits[p + 1];
    p += 2;
    const bool paints = count > 0 || value >= 3;
    // Row h is reached legally when the last row is closed, so an end-of-picture escape may still
    // follow there, but painting or closing another row may not.
    if ((paints || value == 0) && row >= h) return false;
    if (count > 0) {
      // For RLE4, count 3 with value 0x5A paints colours 5, 10 and 5.
      for (int i = 0; i < count; ++i) put(rle4 ? (i % 2 ? value & 15 : value >> 4) : value);
    } else if (value == 0) {
      x = 0;
      ++row;
    } else if (value == 1) {
      return true;
    } else if (value == 2) {
      if (p + 2 > bits.size()) return false;
      x += bits[p];
      row += bits[p + 1];
      p += 2;
      if (x > w || row > h) return false;
    } else {
      // Five RLE4 literals take (5 + 1) / 2 = 3 bytes; the odd byte count adds one of padding, so
      // p moves on by 4.
      const size_t bytes = rle4 ? (size_t(value) + 1) / 2 : value;
      if (p + bytes > bits.size()) return false;
      for (size_t i = 0; i < value; ++i) put(rle4 ? (bits[p + i / 2] >> (i % 2 ? 0 : 4)) & 15 : bits[p + i]);
      p += bytes + bytes % 2;
    }
  }
  return true;
}

DibError Parse(std::span<const uint8_t> file, Dib& dib) {
  size_t base = 0;
  uint64_t bitsOffset = 0;
  const bool hasFileHeader = file.size() >= 2 && file[0] == 'B' && file[1] == 'M';
  if (hasFileHeader) {
    if (file.size() < kFileHeaderSize) return DibError::kNotDib;
    bitsOffset = U32(file, 10);
    base = kFileHeaderSize;
  }
  if (file.size() < base + 4) return DibError::kNotDib;
  const uint32_t headerSize = U32(file, base);
  if ((headerSize != kInfoHeaderSize && headerSize != kCoreHeaderSize) || file.size() - base < headerSize) {
    return DibError::kNotDib;
  }
  const bool core = headerSize == kCoreHeaderSize;
  // In 64 bits the lowest 32-bit height can be negated and the area multiplied without overflow.
  int64_t width, height;
  uint32_t imageSize = 0, coloursUsed = 0;
  if (core) {
    width = U16(file, base + 4);
    height = U16(file, base + 6);
    dib.bitCount = U16(file, base + 10);
  } else {
    width = int32_t(U32(file, base + 4));
    height = int32_t(U32(file, base + 8));
    dib.bitCount = U16(file, base + 14);
    dib.compression = U32(file, base + 16);
    imageSize = U32(file, base + 20);
    coloursUsed = U32(file, base + 32);
  }
  // A negative height stores the rows top-down; only uncompressed bits can.
  const bool topDown = height < 0 && dib.compression == 0;
  // A negative height on a compressed picture stays negative and is refused just below.
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide ||
      width * height > kMaxDibPixels) {
    return DibError::kNotDib;
  }
  dib.width = int(width);
  dib.height = int(height);

  const bool indexed = dib.bitCount == 1 || dib.bitCount == 4 || dib.bitCount == 8;
  const uint64_t colourCount = !indexed ? 0 : coloursUsed ? coloursUsed : uint64_t(1) << dib.bitCount;
  const size_t entrySize = core ? 3 : 4;
  const uint64_t tableAt = base + headerSize;
  const uint64_t tableEnd = tableAt + colourCount * entrySize;
  // Tested before the reserve, so the file's size bounds the table. After a file header and a
  // 40-byte header, 256 entries run from 54 to 54 + 1024 = 1078.
  if (tableEnd > file.size()) return DibError::kNotDib;
  dib.colours.reserve(size_t(colourCount));
  for (uint64_t at = tableAt; at < tableEnd; at += entrySize) {
    dib.colours.push_back({file[at + 2], file[at + 1], file[at]});
  }
  if (!indexed && dib.bitCount != 24) return DibError::kNoPalette;

  if (!hasFileHeader) bitsOffset = tableEnd;
  // A gap between table and bits is accepted, an overlap is not.
  if (bitsOffset < tableEnd || bitsOffset > file.size()) return DibError::kNotDib;
  std::span<const uint8_t> rest = file.subspan(size_t(bitsOffset));
  // A 24-bit row of 3 pixels has 72 bits: (72 + 31) / 32 = 3 words, or 12 bytes, the last 3 being
  // padding.
  const uint64_t stride = (uint64_t(dib.width) * uint64_t(dib.bitCount) + 31) / 32 * 4;

  if (dib.compression == 0) {
    // The division counts whole rows, which DecodePlain relies on when it cuts out each line.
    if (rest.size() / stride < uint64_t(dib.height)) return DibError::kNotDib;
    DecodePlain(rest, size_t(stride), topDown, dib);
    return DibError::kNone;
  }
  if (!(dib.compression == kRle8 && dib.bitCount == 8) && !(dib.compression == kRle4 && dib.bitCount == 4)) {
    return DibError::kNoBitmap;
  }
  // The bits end at the image size or the end of the file, whichever is first.
  const uint64_t size = imageSize ? imageSize : stride * uint64_t(dib.height);
  if (size < rest.size()) rest = rest.first(size_t(size));
  return DecodeRle(rest, dib) ? DibError::kNone : DibError::kBadRle;
}

}  // namespace

DibError ReadDib(std::span<const uint8_t> file, Dib& out) {
  out = Dib{};
  DibError error;
  try {
    error = Parse(file, out);
  } catch (const std::bad_alloc&) {
    // Running out of memory is reported as an unreadable file instead of reaching the caller as an
    // exception.
    error = DibError::kNotDib;
  }
  if (error != DibError::kNone) out = Dib{};
  return error;
}

std::string DibErrorMessage(DibError error, std::string_view fileName) {
  switch (error) {
    case DibError::kNone:
      return {};
    case DibError::kNotDib:
      return std::string(fileName) + " は、DIB形式のファイルではありません。";
    case DibError::kNoPalette:
      return "CreatePalette()に失敗しました。";
    case DibError::kBadRle:
      return "RLEをロードできません。";
    case DibError::kNoBitmap:
      return "ビットマップを作成できません。";
  }
  return {};
}

std::vector<RgbColour> PicturePalette(const Dib& dib) {
  if (dib.bitCount != 24) return dib.colours;
  std::vector<RgbColour> palette(256);
  for (int i = 0; i < 256; ++i) {
    // Red changes fastest: entry 100 has red 32 * 4 = 128, green 32 * (12 % 8) = 128 and blue 64 *
    // 1 = 64.
    palette[size_t(i)] = {uint8_t(32 * (i % 8)), uint8_t(32 * (i / 8 % 8)), uint8_t(64 * (i / 64))};
  }
  return palette;
}

}  // namespace yoriai
