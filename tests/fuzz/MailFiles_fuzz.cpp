// Mail files of any content: the received list, a mail body and an
// attachment list (a group's member file is MailGroup_fuzz's). Opening and
// viewing never crash, and an attachment file offered to copy or open
// always lies in the mailbox.
#include <cstdlib>

#include "FuzzNetDir.h"
#include "mail/MailLists.h"
#include "mail/Reading.h"

using namespace yoriai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  for (const char* file : {"005/rcvlst.yra", "005/fil0001.lst", "005/rcv0001.txt"}) {
    net.Put(file, data, size);
  }
  const SharedDir& dir = net.dir();
  const std::string mailbox = dir.MakeNetPath("005") + "/";
  std::vector<ListLine> lines;
  (void)LoadListBox(dir, "005", kReceivedMail, 5, lines);
  for (size_t i = 0; i < lines.size() && i < 4; ++i) {
    ListRecord rec;
    if (OpenReceivedItem(
            dir, 5, int(lines.size()), int(i), lines[i].identity, [] { return true; }, rec) ==
        OpenedItem::kMail) {
      (void)LoadMailView(dir, 5, rec, false);
    }
  }
  std::optional<std::vector<ListedAttachment>> list;
  if (ReadAttachmentList(dir, dir.MakeUserPath("005", "fil0001.lst"), "005", list).ok() && list) {
    for (const ListedAttachment& a : *list) {
      if (!a.file.empty() && (a.file.compare(0, mailbox.size(), mailbox) != 0 ||
                              !IsAttachmentFileName(a.file.substr(mailbox.size())))) {
        std::abort();
      }
      (void)CopyOutFilters(a.entry);
      (void)SuggestedFileName(a.entry);
    }
  }
  return 0;
}
