/*
 * Keeps named recipient lists on disk as a record in the owner's group list and a file of
 * fixed-size member records. CreateGroup writes both under a freshly drawn number, the member file
 * through WriteGroupMembers, which can later replace that file without touching the record.
 * SelectGroupMembers goes the other way: it reads the file back with ReadGroupMembers and marks
 * the matching entries of a recipient list. MembersOf turns such a selection into members to
 * store.
 */
#include "mail/Groups.h"

#include <algorithm>
#include <cstdlib>

#include "mail/MailCounters.h"
#include "mail/MailRecord.h"
#include "store/ItemName.h"
#include "store/ListFile.h"
#include "store/RecordField.h"
#include "store/Scramble.h"
#include "users/UserRecord.h"

namespace yoriai {
namespace {

constexpr size_t kMemberNameWidth = 21;
constexpr size_t kMemberTextOffset = 21;
constexpr size_t kMemberTextWidth = 5;
constexpr size_t kMemberNumberOffset = 26;

}  // namespace

std::array<uint8_t, kGroupMemberSize> EncodeGroupMember(const GroupMember& m) {
  // Zeroed first, so the bytes after the number are written as zeros.
  std::array<uint8_t, kGroupMemberSize> out{};
  PutText(out, 0, kMemberNameWidth, m.name);
  PutText(out, kMemberTextOffset, kMemberTextWidth, m.numberText);
  PutInt16(out, kMemberNumberOffset, m.number);
  return out;
}

GroupMember DecodeGroupMember(std::span<const uint8_t, kGroupMemberSize> bytes) {
  return {GetText(bytes, 0, kMemberNameWidth), GetText(bytes, kMemberTextOffset, kMemberTextWidth),
          GetInt16(bytes, kMemberNumberOffset)};
}

// Takes each entry it is given without testing its selected flag, so the caller passes only the
// chosen ones. The number is worked out from the text: "012" gives 12, and text that does not
// start with a number gives 0.
std::vector<GroupMember> MembersOf(const std::vector<RecipientEntry>& selected) {
  std::vector<GroupMember> members;
  for (const RecipientEntry& e : selected)
    members.push_back({e.name, e.numberText, std::atoi(e.numberText.c_str())});
  return members;
}

Status CreateGroup(const SharedDir& dir, const MailSender& owner, const std::string& name,
                   const std::vector<GroupMember>& members, int& group) {
  // Cleared before any check, so each early return leaves 0; the drawn number is handed out only
  // after both writes succeeded.
  group = 0;
  const DateTime now = LocalDateTime(dir.env().Now());
  const std::string mailbox = UserNumberText(owner.number);
  const Status refused = Status::Fail(kDosGeneralFailure, dir.MakeUserPath(mailbox, kGroupListName));
  if (members.empty()) {
    dir.prompt().ShowMessage(kNoRecipient, MessageIcon::kInformation);
    return refused;
  }
  // Cut before the empty test and before scrambling, so both work on exactly the text that will be
  // stored.
  std::string title = name.substr(0, SjisPrefixLength(name, kMailTitleMax));
  if (title.empty()) {
    dir.prompt().ShowMessage(kNoGroupName, MessageIcon::kInformation);
    return refused;
  }
  // Drawn only after the checks above, so a refused request uses up no number. 0 means that none
  // could be had.
  const int drawn = NextItemSerial(dir, mailbox, kGroupCounter);
  if (drawn == 0) {
    dir.prompt().ShowMessage(kGroupNotSaved, MessageIcon::kWarning);
    return Status::Fail(kDosGeneralFailure, dir.MakeUserPath(mailbox, kGroupCounter.fileName));
  }
  ScrambleText(title, kScrambleShift);
  ListRecord rec;
  rec.flags = 2;
  rec.partner = owner.number;
  rec.name = owner.name;
  rec.senderSerial = drawn;
  rec.itemNumber = drawn;
  rec.date = now;
  rec.title = title;
  // WriteGroupMembers does not update this count, so it can differ from the file once the members
  // are replaced.
  PutInt16(rec.raw, kGroupMemberCountOffset, int(members.size()));
  // The member file first: a group whose record is listed always has one,
  // and one whose record could not be appended leaves none.
  Status s = WriteGroupMembers(dir, owner.number, drawn, members);
  if (s.ok()) s = dir.AppendRecord(dir.MakeUserPath(mailbox, kGroupListName), EncodeListRecord(rec));
  if (!s.ok()) {
    (void)dir.DeleteShared(MakeItemPath(dir, mailbox, drawn, kPrefixGrp, kExtLst));
    dir.prompt().ShowMessage(kGroupNotSaved, MessageIcon::kWarning);
    return s;
  }
  group = drawn;
  return s;
}

Status WriteGroupMembers(const SharedDir& dir, int owner, int group,
                         const std::vector<GroupMember>& members) {
  std::vector<uint8_t> content;
  for (const GroupMember& m : members) {
    auto bytes = EncodeGroupMember(m);
    content.insert(content.end(), bytes.begin(), bytes.end());
  }
  // The content is built whole in memory and handed over in one call; three members make 192
  // bytes.
  return dir.ReplaceFile(MakeItemPath(dir, UserNumberText(owner), group, kPrefixGrp, kExtLst), content);
}

Status ReadGroupMembers(const SharedDir& dir, int owner, int group, std::vector<GroupMember>& out) {
  out.clear();
  SharedFile f =
      dir.OpenShared(MakeItemPath(dir, UserNumberText(owner), group, kPrefixGrp, kExtLst), kOpenRead);
  if (!f.ok()) return f.status();
  std::vector<uint8_t> bytes;
  const Status read = f.ReadAll(bytes);
  (void)dir.CloseShared(f);
  // Tested only after the close, so the file is released when the read fails too.
  if (!read.ok()) return read;
  out.reserve(bytes.size() / kGroupMemberSize);
  // Only full records are decoded: a file of 130 bytes gives two members and its last 2 bytes are
  // ignored.
  for (size_t off = 0; off + kGroupMemberSize <= bytes.size(); off += kGroupMemberSize) {
    out.push_back(
        DecodeGroupMember(std::span<const uint8_t, kGroupMemberSize>(bytes.data() + off, kGroupMemberSize)));
  }
  return Status::Ok();
}

Status SelectGroupMembers(const SharedDir& dir, int owner, int group, std::vector<RecipientEntry>& list) {
  std::vector<GroupMember> members;
  // Read before the old selection is cleared, so that a failure returns with the list as it was.
  if (Status s = ReadGroupMembers(dir, owner, group, members); !s.ok()) return s;
  for (RecipientEntry& e : list) e.selected = false;
  for (const GroupMember& m : members) {
    // Matched by number text and not by name, so a user whose display name has changed since the
    // group was saved is still found.
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const RecipientEntry& e) { return e.numberText == m.numberText; });
    if (it != list.end()) it->selected = true;
  }
  return Status::Ok();
}

}  // namespace yoriai
