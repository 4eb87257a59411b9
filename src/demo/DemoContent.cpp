#include "demo/DemoContent.h"

#include "board/DemoStatuses.h"
#include "calendar/DemoSchedules.h"

namespace yoriai {

Status AddDemoContent(const SharedDir& dir) {
  for (Status (*add)(const SharedDir&) : {AddDemoStatuses, AddDemoSchedules}) {
    if (Status s = add(dir); !s.ok()) return s;
  }
  return Status::Ok();
}

}  // namespace yoriai
