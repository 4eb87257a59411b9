/*
 * Adds shift to each byte modulo 256; the negated shift restores it.
 */
#include "store/Scramble.h"

#include <cstdint>

namespace yoriai {

void ScrambleText(std::string& text, int shift) {
  for (char& c : text) c = char(uint8_t(uint8_t(c) + shift));
}

}  // namespace yoriai
