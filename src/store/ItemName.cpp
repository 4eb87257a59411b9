/*
 * Builds item file names and places them in a directory through MakeUserPath.
 */
#include "store/ItemName.h"

#include <cstdio>

namespace yoriai {

std::string ItemFileName(int number, std::string_view prefix, std::string_view ext) {
  char digits[16];
  // Pads but never cuts: 42 gives 0042, 12345 keeps five digits, and the buffer holds either.
  std::snprintf(digits, sizeof digits, "%04d", number);
  std::string name(prefix);
  name += digits;
  name += ext;
  return name;
}

std::string MakeItemPath(const SharedDir& dir, std::string_view directory, int number,
                         std::string_view prefix, std::string_view ext) {
  return dir.MakeUserPath(directory, ItemFileName(number, prefix, ext));
}

}  // namespace yoriai
