// Feeds arbitrary bytes to the bitmap reader: it must refuse or read, never
// read outside the input, and a picture it accepts must be whole.
#include <cstdlib>

#include "launcher/Dib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
