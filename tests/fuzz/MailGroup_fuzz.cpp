// A group's member file of any content: reading it never crashes, a whole
// record is a member and a partial one is not, and choosing the group
// selects exactly the entries some member names by its number text.
#include <algorithm>
#include <cstdlib>

#include "FuzzNetDir.h"
#include "mail/Groups.h"

using namespace yoriai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  net.Put("005/grp0001.lst", data, size);
  std::vector<GroupMember> members;
  if (!ReadGroupMembers(net.dir(), 5, 1, members).ok() || members.size() != size / kGroupMemberSize)
    std::abort();

  std::vector<RecipientEntry> list = {{"a", "001", true}, {"b", "005", false}, {"c", "123", true}};
  if (!SelectGroupMembers(net.dir(), 5, 1, list).ok()) std::abort();
  for (const RecipientEntry& e : list) {
    const bool named = std::any_of(members.begin(), members.end(),
                                   [&](const GroupMember& m) { return m.numberText == e.numberText; });
    if (e.selected != named) std::abort();
  }
  return 0;
}
