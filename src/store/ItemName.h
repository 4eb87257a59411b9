#pragma once
// Item file names: a prefix, the item's number in four digits and an
// extension ("rcv0042.txt", "fil0042.lst"), in the directory of the list
// that names the item.
#include <string>
#include <string_view>

#include "store/SharedDir.h"

namespace yoriai {

enum ItemPrefix : int {
  kPrefixRcv = 0,
  kPrefixSnd = 1,
  kPrefixFil = 2,
  kPrefixBbs = 3,
  kPrefixMem = 4,
  kPrefixGrp = 5,
  kPrefixChk = 10,
  kPrefixSfl = 11,
};
enum ItemExtension : int { kExtTxt = 0, kExtLst = 1, kExtChk = 2, kExtNone = -1 };

std::string ItemFileName(int number, int prefixCode, int extCode);
// The item file in `directory` (relative to the network directory).
std::string MakeItemPath(const SharedDir& dir, std::string_view directory, int number, int prefixCode,
                         int extCode);

}  // namespace yoriai
