// A person's status files of any content, the current one and one
// entered in advance: reading them and building the board row never
// crash, and a row has its seven columns whatever the texts hold.
#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "FuzzNetDir.h"
#include "board/BoardListing.h"
#include "board/StatusFiles.h"

using namespace yoriai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  const SharedDir& dir = net.dir();
  const Date today = LocalDate(dir.env().Now());
  const Date tomorrow = std::chrono::sys_days(today) + std::chrono::days(1);
  net.Put("005/bord.yra", data, size);
  net.Put(DatedStatusPath(dir, "005", tomorrow).substr(net.root().size() + 1), data, size);
  for (Date date : {today, tomorrow}) {
    BoardRecord record;
    (void)LoadBoardRecord(dir, "005", "name", date, record);
    const std::string row = FormatBoardRow(record);
    if (std::count(row.begin(), row.end(), '\t') != 6 || row.find_first_of("\r\n") != std::string::npos) {
      std::abort();
    }
  }
  return 0;
}
