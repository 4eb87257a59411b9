#pragma once
// The read bitmap of one user for one bulletin board: chknnnn.chk in the
// board directory, nnnn the user's number. Up to 2000 bytes, five posts a
// byte: post p lives in byte (p - 1) / 5 with the bit value 16, 1, 2, 4, 8
// for p % 5 = 0, 1, 2, 3, 4 (posts 1 to 5 of a byte use 1, 2, 4, 8, 16). A
// set bit means the user has read the post. A missing file means nothing
// has been read; bytes beyond the end of a shorter file (another copy may
// leave one) count as 0. Ours are written at the full 2000 bytes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/SharedDir.h"

namespace yoriai {

// A reader's bitmap file prefix (chk0005.chk).
inline constexpr std::string_view kPrefixChk = "chk";

constexpr size_t kReadBitmapSize = 2000;
constexpr int kMaxPostNumber = 9999;

class ReadBitmap {
 public:
  ReadBitmap() = default;
  explicit ReadBitmap(std::vector<uint8_t> bytes);

  // The bitmap of `userNumber` for the board directory `boardDir`; any
  // file that cannot be read counts as nothing read.
  static ReadBitmap Load(const SharedDir& dir, std::string_view boardDir, int userNumber);
  // Sets the post's bit in the file, creating it when missing, in one
  // locked read-modify-write so marks of the same user's other copies are
  // kept. The file is replaced whole at its full 2000 bytes
  // (store/WholeFile.h): a failure leaves the marks as they were.
  static Status MarkRead(const SharedDir& dir, std::string_view boardDir, int userNumber, int post);
  static std::string PathOf(const SharedDir& dir, std::string_view boardDir, int userNumber);

  bool IsRead(int post) const;

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace yoriai
