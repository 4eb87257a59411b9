#include "store/ItemName.h"

#include <cstdio>

namespace yoriai {

std::string ItemFileName(int number, int prefixCode, int extCode) {
  const char* prefix = "";
  switch (prefixCode) {
    case kPrefixRcv:
      prefix = "rcv";
      break;
    case kPrefixSnd:
      prefix = "snd";
      break;
    case kPrefixFil:
      prefix = "fil";
      break;
    case kPrefixBbs:
      prefix = "bbs";
      break;
    case kPrefixMem:
      prefix = "mem";
      break;
    case kPrefixGrp:
      prefix = "grp";
      break;
    case kPrefixChk:
      prefix = "chk";
      break;
    case kPrefixSfl:
      prefix = "sfl";
      break;
    default:
      break;
  }
  const char* ext = extCode == kExtTxt   ? ".txt"
                    : extCode == kExtLst ? ".lst"
                    : extCode == kExtChk ? ".chk"
                                         : "";
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%04d%s", prefix, number, ext);
  return buf;
}

std::string MakeItemPath(const SharedDir& dir, std::string_view directory, int number, int prefixCode,
                         int extCode) {
  return dir.MakeUserPath(directory, ItemFileName(number, prefixCode, extCode));
}

}  // namespace yoriai
