#pragma once
// Broadcast groups: named sets of recipients a user keeps in his own
// mailbox directory.
//
// grplst.yra: LISTREC (store/ListRecord.h), one per group, oldest first:
//   0 status 0; 1 kind 0; 2 flags 2 (the name is scrambled); 12 the owner's
//   number; 14 the owner's display name; 36 and 38 the group number (the
//   readers use 38); 40 creation time; 76 the name, at most 50 bytes,
//   scrambled; 150 (2 bytes) the number of members at creation.
// grpnnnn.lst: 64-byte records, one per member, in recipient-list order:
//   0 (21) display name; 21 (5) number text "%03d"; 26 (2) number, signed
//   16-bit; 28 (36) zero. Texts NUL-terminated Shift-JIS.
// Group numbers come from grpnum.yra; a number is in use while its member
// file exists.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "mail/Delivery.h"
#include "store/ListRecord.h"

namespace yoriai {

constexpr size_t kGroupMemberSize = 64;
constexpr size_t kGroupMemberCountOffset = 150;
constexpr const char* kGroupListName = "grplst.yra";
inline constexpr char kNoGroupName[] = "名前がありません";
inline constexpr char kGroupNotSaved[] = "同報リストを保存できませんでした";

struct GroupMember {
  std::string name;        // Shift-JIS
  std::string numberText;  // "%03d"
  int number = 0;
  bool operator==(const GroupMember&) const = default;
};

std::array<uint8_t, kGroupMemberSize> EncodeGroupMember(const GroupMember& member);
GroupMember DecodeGroupMember(std::span<const uint8_t, kGroupMemberSize> bytes);

// The selected entries of a recipient list as members.
std::vector<GroupMember> MembersOf(const std::vector<RecipientEntry>& selected);

// Creates a group of `owner`: its record and member file; its number goes
// to `group`. Refuses with kNoRecipient (no member) or kNoGroupName before
// writing (kDosGeneralFailure and the group list's path); fails, with
// `group` 0, also when it could not be saved (said with kGroupNotSaved;
// nothing of it is left).
Status CreateGroup(const SharedDir& dir, const MailSender& owner, const std::string& name,
                   const std::vector<GroupMember>& members, int& group);
// Replaces the member file of a group (an empty one for no members).
Status WriteGroupMembers(const SharedDir& dir, int owner, int group, const std::vector<GroupMember>& members);
// The members of a group into `out`; fails when the member file cannot be
// read.
Status ReadGroupMembers(const SharedDir& dir, int owner, int group, std::vector<GroupMember>& out);

// Replaces the selection of `list` by the group's members (the first entry
// with each member's number text); members no longer in the list are
// skipped. A member file that cannot be read changes nothing and fails.
Status SelectGroupMembers(const SharedDir& dir, int owner, int group, std::vector<RecipientEntry>& list);

}  // namespace yoriai
