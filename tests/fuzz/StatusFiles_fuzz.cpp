// A person's status files of any content, the current one or one entered
// in advance (the first byte picks which): reading it and building the
// board row never crash, and a row has its seven columns whatever the
// texts hold.
#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "FuzzNetDir.h"
#include "board/BoardListing.h"
#include "board/StatusFiles.h"

using namespace yoriai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  const SharedDir& dir = net.dir();
  static const Date today = LocalDate(dir.env().Now());  // the memory's clock stands still
  static const Date tomorrow = std::chrono::sys_days(today) + std::chrono::days(1);
  static const std::string dated = DatedStatusPath(dir, "005", tomorrow).substr(net.root().size() + 1);
  const bool advance = data[0] & 1;
  net.Put(advance ? dated : std::string("005/bord.yra"), data + 1, size - 1);
  BoardRecord record;
  (void)LoadBoardRecord(dir, "005", "name", advance ? tomorrow : today, record);
  const std::string row = FormatBoardRow(record);
  if (std::count(row.begin(), row.end(), '\t') != 6 || row.find_first_of("\r\n") != std::string::npos) {
    std::abort();
  }
  return 0;
}
