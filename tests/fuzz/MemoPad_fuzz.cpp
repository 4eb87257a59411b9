// A memo list and a memo text of any content: the list's lines, finding a
// shown memo again and its text view never crash, and every line keeps
// its two columns.
#include <algorithm>
#include <cstdlib>

#include "FuzzNetDir.h"
#include "memo/MemoList.h"
#include "memo/MemoPad.h"

using namespace yoriai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  net.Put("005/memolst.yra", data, size);
  net.Put("005/mem0001.txt", data, size);
  const SharedDir& dir = net.dir();
  std::vector<ListLine> lines;
  (void)LoadListBox(dir, "005", kMemos, 5, lines);
  for (size_t i = 0; i < lines.size() && i < 4; ++i) {
    if (std::count(lines[i].text.begin(), lines[i].text.end(), '\t') != 1) std::abort();
    ListRecord memo;
    if (!ReadShownMemo(dir, 5, {int(lines.size()), int(i), lines[i].identity}, memo).ok()) continue;
    BodyView view;
    (void)LoadMemoText(dir, 5, memo, view);
  }
  return 0;
}
