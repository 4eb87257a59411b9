#include "demo/DemoContent.h"

#include "bbs/DemoBoards.h"
#include "board/DemoStatuses.h"
#include "calendar/DemoSchedules.h"
#include "chat/DemoChat.h"
#include "mail/DemoMail.h"

namespace yoriai {

Status AddDemoContent(const SharedDir& dir) {
  for (Status (*add)(const SharedDir&) : {AddDemoStatuses, AddDemoSchedules, AddDemoChat, AddDemoMail, AddDemoBoards}) {
    if (Status s = add(dir); !s.ok()) return s;
  }
  return Status::Ok();
}

}  // namespace yoriai
