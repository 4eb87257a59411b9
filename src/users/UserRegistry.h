#pragma once
// The user registry, the number table and the name list in the root of the
// network directory, and the display lists in the mailbox directories.
//
// regist.yra  array of USERREC in order of registration, append only. Every
//             reader reads 64-byte records until a short read; a partial
//             last record is ignored (and reported by fsck).
// count.yra   exactly 1000 bytes; byte i is 1 when user number i is taken.
//             Byte 0 is never used (number 0 means no user).
// regist.txt  the names still to register, CR LF text (LoadNameList rules).
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "store/SharedDir.h"
#include "users/UserRecord.h"

namespace yoriai {

constexpr size_t kNumberTableSize = 1000;
// The registry in the root and the display list in a mailbox directory
// share this name.
constexpr const char* kUserRegistryName = "regist.yra";
constexpr const char* kNumberTableName = "count.yra";
constexpr const char* kNameListName = "regist.txt";
constexpr size_t kNameListEntryMax = 20;
// Largest files the readers take: a record per user number (and a partial
// tail a crash left), and a name list of what an edit control holds.
constexpr int64_t kUserRegistryMaxBytes = int64_t(kMaxUserNumber + 1) * int64_t(kUserRecordSize);
constexpr int64_t kNameListMaxBytes = 64 * 1024;

// Reads the records of a registry-format file (the registry or a display
// list). A missing or unopenable file fails with its status.
Status ReadUserRecords(const SharedDir& dir, const std::string& path, std::vector<UserRecord>& out);
// The user registry of the network directory.
Status ReadUserRegistry(const SharedDir& dir, std::vector<UserRecord>& out);

// The lowest free number, marked taken, under one exclusive open; a missing
// table is created exclusively. A number that a registry record holds is
// never free: the registry is read under the table's lock and its numbers
// are marked, so a lost table is rebuilt and a damaged one repaired. The
// number goes to `number`; a failure (also when the registry exists but
// cannot be read) leaves it 0 and is told through the prompt:
// kUserNotRegistered and the file, or that every number 1 to 999 is taken
// (kDosGeneralFailure and the table's path).
Status AllocateUserNumber(const SharedDir& dir, int& number);
inline constexpr char kUserNotRegistered[] = "利用者を登録できませんでした";
// Tells kUserNotRegistered with the file of `failed`, unless the
// shared-file layer told its refusal already.
void TellNotRegistered(const SharedDir& dir, const Status& failed);
Status ReleaseUserNumber(const SharedDir& dir, int number);
Status AppendUserRecord(const SharedDir& dir, const UserRecord& record);
// Registers a user as self-registration does: a new number, a registry
// record and the mailbox directory. The number goes to `number`, 0 when
// it failed (told as AllocateUserNumber tells it).
Status RegisterUser(const SharedDir& dir, const std::string& sjisName, const std::string& sjisLogin,
                    int& number);
// The part of a registration after the number was drawn: the registry
// record and the mailbox directory (an existing one is fine).
Status EnterUser(const SharedDir& dir, const UserRecord& record);

// The display name of the last record with that number; empty when none
// or the registry cannot be read.
std::string FindUserByNumber(const SharedDir& dir, int number);
// The last record whose login name equals `login` (case-sensitive) into
// `found`; nullopt when none has it. Fails, with nullopt, when the registry
// cannot be read (a missing one: kDosFileNotFound).
Status FindUserByLogin(const SharedDir& dir, const std::string& login, std::optional<UserRecord>& found);

struct NameList {
  std::vector<std::string> entries;  // Shift-JIS, each at most 20 bytes
  time_t stamp = 0;                  // last-write time, for the conflict check
};
// Reads regist.txt by the name-list rules; a line longer than 20 bytes is
// split at a character boundary.
Status LoadNameList(const SharedDir& dir, NameList& out);
// The entries as the reader takes them from raw file bytes.
std::vector<std::string> ParseNameList(std::string_view bytes);

}  // namespace yoriai
