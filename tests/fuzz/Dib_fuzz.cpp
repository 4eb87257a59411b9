// Feeds arbitrary bytes to the bitmap reader: it must refuse or read, never
// read outside the input, and a picture it accepts must be whole.
#include <cstdlib>
#include <cstring>

#include "launcher/Dib.h"

namespace {

// The pixels the info header asks for, read from the format's offsets; 0
// when the input is too short to say. Run-length bits can ask for millions
// of pixels in a few bytes, and every run would then go to filling them.
int64_t ClaimedPixels(const uint8_t* data, size_t size) {
  const size_t info = size >= 2 && std::memcmp(data, "BM", 2) == 0 ? 14 : 0;
  auto u16 = [&](size_t at) { return int64_t(data[at] | data[at + 1] << 8); };
  auto i32 = [&](size_t at) { return int64_t(int32_t(uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16)); };
  if (size < info + 12) return 0;
  if (u16(info) == 12) return u16(info + 4) * u16(info + 6);
  return std::abs(i32(info + 4)) * std::abs(i32(info + 8));
}

// Larger pictures run the same code as smaller ones, at many times the cost.
constexpr int64_t kMaxFuzzedPixels = int64_t(1) << 15;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (ClaimedPixels(data, size) > kMaxFuzzedPixels) return 0;
  yoriai::Dib dib;
  yoriai::DibError error = yoriai::ReadDib(std::span<const uint8_t>(data, size), dib);
  if (error == yoriai::DibError::kNone) {
    if (dib.pixels.size() != size_t(dib.width) * size_t(dib.height) || dib.pixels.empty()) std::abort();
    if (yoriai::PicturePalette(dib).empty()) std::abort();
  } else if (!dib.pixels.empty()) {
    std::abort();
  }
  return 0;
}
