#include "users/UserRegistry.h"

#include <array>

namespace yoriai {

Status ReadUserRecords(const SharedDir& dir, const std::string& path, std::vector<UserRecord>& out) {
  out.clear();
  SharedFile f = dir.OpenShared(path, kOpenRead);
  if (!f.ok()) return f.status();
  std::vector<uint8_t> bytes;
  Status s = f.ReadAll(bytes, kUserRegistryMaxBytes);
  Status c = dir.CloseShared(f);
  if (!s.ok()) return s;
  // A partial last record, left by a writer that died, is not a user.
  out.reserve(bytes.size() / kUserRecordSize);
  for (size_t at = 0; at + kUserRecordSize <= bytes.size(); at += kUserRecordSize) {
    out.push_back(
        DecodeUserRecord(std::span<const uint8_t, kUserRecordSize>(bytes.data() + at, kUserRecordSize)));
  }
  return c;
}

Status ReadUserRegistry(const SharedDir& dir, std::vector<UserRecord>& out) {
  return ReadUserRecords(dir, dir.MakeNetPath(kUserRegistryName), out);
}

namespace {

// A table that was lost or damaged may call free a number that a registry
// record holds; giving it out again would put two users in one mailbox.
// So every number of the registry counts as taken (and is marked, which
// rebuilds a lost table). A registry that exists but cannot be read
// fails: no number can be given safely then.
Status MarkRegisteredNumbers(const SharedDir& dir, std::array<uint8_t, kNumberTableSize>& table) {
  std::vector<UserRecord> records;
  Status s = ReadUserRegistry(dir, records);
  if (!s.ok() && s.dos != kDosFileNotFound) return s;
  for (const UserRecord& r : records) {
    if (r.number >= 1 && r.number <= kMaxUserNumber) table[size_t(r.number)] = 1;
  }
  return Status::Ok();
}

}  // namespace

void TellNotRegistered(const SharedDir& dir, const Status& failed) {
  if (RefusalMessage(failed).empty()) {
    dir.prompt().ShowMessage(std::string(kUserNotRegistered) + "\n" + failed.path, MessageIcon::kWarning);
  }
}

Status AllocateUserNumber(const SharedDir& dir, int& number) {
  number = 0;
  // Created when missing but never truncated, under the exclusive lock, so
  // two first registrations see each other's mark.
  SharedFile f = dir.OpenShared(dir.MakeNetPath(kNumberTableName), kOpenOrCreate);
  if (!f.ok()) {
    TellNotRegistered(dir, f.status());
    return f.status();
  }
  // Bytes a short or new table lacks count as free; a longer table keeps
  // its tail, only the first 1000 bytes are written.
  std::array<uint8_t, kNumberTableSize> table{};
  int64_t got = 0;
  Status read = f.ReadAt(0, table, got);
  if (read.ok()) read = MarkRegisteredNumbers(dir, table);
  if (!read.ok()) {
    (void)dir.CloseShared(f);
    TellNotRegistered(dir, read);
    return read;
  }
  int free = 0;
  for (int i = 1; i <= kMaxUserNumber && free == 0; ++i) {
    if (table[size_t(i)] != 1) free = i;
  }
  if (free == 0) {
    (void)dir.CloseShared(f);
    dir.prompt().ShowMessage("利用者番号がすべて使われています。", MessageIcon::kWarning);
    return Status::Fail(kDosGeneralFailure, f.path());
  }
  table[size_t(free)] = 1;
  Status w = f.WriteAt(0, table);
  Status c = dir.CloseShared(f);
  if (w.ok() && c.ok()) {
    number = free;
    return Status::Ok();
  }
  // The mark may have landed though the close failed: it is given back,
  // so no number stays taken without its user.
  (void)ReleaseUserNumber(dir, free);
  TellNotRegistered(dir, w.ok() ? c : w);
  return w.ok() ? c : w;
}

Status ReleaseUserNumber(const SharedDir& dir, int number) {
  std::string path = dir.MakeNetPath(kNumberTableName);
  if (number < 1 || number > kMaxUserNumber) return Status::Fail(kDosGeneralFailure, path);
  SharedFile f = dir.OpenShared(path, kOpenReadWrite);
  // No table means no number is taken.
  if (f.status().dos == kDosFileNotFound) return Status::Ok();
  if (!f.ok()) return f.status();
  Status s = Status::Ok();
  if (int64_t size = 0; f.Size(size).ok() && size > number) {
    const uint8_t zero[1] = {0};
    s = f.WriteAt(number, zero);
  }
  Status c = dir.CloseShared(f);
  return s.ok() ? c : s;
}

Status AppendUserRecord(const SharedDir& dir, const UserRecord& record) {
  return dir.AppendRecord(dir.MakeNetPath(kUserRegistryName), EncodeUserRecord(record),
                          kUserRegistryMaxBytes);
}

Status EnterUser(const SharedDir& dir, const UserRecord& record) {
  // The mailbox first: the record makes the user, and a user without his
  // mailbox could get no mail. One left by a failed record is taken by the
  // next registration of that number.
  if (Status s = dir.MakeDirectory(dir.MakeNetPath(record.numberText)); !s.ok()) return s;
  return AppendUserRecord(dir, record);
}

Status RegisterUser(const SharedDir& dir, const std::string& sjisName, const std::string& sjisLogin,
                    int& number) {
  int drawn = 0;
  if (Status s = AllocateUserNumber(dir, drawn); !s) {
    number = 0;
    return s;
  }
  if (Status s = EnterUser(dir, MakeUserRecord(sjisName, drawn, sjisLogin)); !s.ok()) {
    (void)ReleaseUserNumber(dir, drawn);
    TellNotRegistered(dir, s);
    number = 0;
    return s;
  }
  number = drawn;
  return Status::Ok();
}

std::string FindUserByNumber(const SharedDir& dir, int number) {
  std::vector<UserRecord> records;
  if (number == 0 || !ReadUserRegistry(dir, records).ok()) return {};
  std::string name;
  for (const UserRecord& r : records) {
    if (r.number == number) name = r.name;
  }
  return name;
}

Status FindUserByLogin(const SharedDir& dir, const std::string& login, std::optional<UserRecord>& found) {
  found.reset();
  std::vector<UserRecord> records;
  if (Status s = ReadUserRegistry(dir, records); !s) return s;
  for (const UserRecord& r : records) {
    if (r.login == login) found = r;
  }
  return Status::Ok();
}

}  // namespace yoriai
