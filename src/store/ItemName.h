#pragma once
// Item file names: a prefix, the item's number in four digits and an
// extension ("abc0042.txt" for prefix "abc"), in the directory of the list
// that names the item.
#include <string>
#include <string_view>

#include "store/SharedDir.h"

namespace yoriai {

// The prefixes are the rooms' own; the extensions every room uses are here.
inline constexpr std::string_view kExtTxt = ".txt";
inline constexpr std::string_view kExtLst = ".lst";
inline constexpr std::string_view kExtChk = ".chk";
inline constexpr std::string_view kExtNone = "";

std::string ItemFileName(int number, std::string_view prefix, std::string_view ext);
// The item file in `directory` (relative to the network directory).
std::string MakeItemPath(const SharedDir& dir, std::string_view directory, int number,
                         std::string_view prefix, std::string_view ext);

}  // namespace yoriai
