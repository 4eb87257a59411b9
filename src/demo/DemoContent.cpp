/*
 * Fills a demo office by running one adder per room in the listed order; the first failure is
 * returned at once, and nothing here undoes the earlier adders' work.
 */
#include "demo/DemoContent.h"

#include "bbs/DemoBoards.h"
#include "board/DemoStatuses.h"
#include "calendar/DemoSchedules.h"
#include "chat/DemoChat.h"
#include "mail/DemoMail.h"
#include "memo/DemoMemos.h"
#include "phone/PhoneMemo.h"

namespace yoriai {

Status AddDemoContent(const SharedDir& dir) {
  for (Status (*add)(const SharedDir&) : {AddDemoStatuses, AddDemoSchedules, AddDemoChat, AddDemoMail,
                                          AddDemoMemos, AddDemoPhoneMemo, AddDemoBoards}) {
    if (Status s = add(dir); !s.ok()) return s;
  }
  return Status::Ok();
}

}  // namespace yoriai
