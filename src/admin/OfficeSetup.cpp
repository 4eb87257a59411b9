/*
 * Prepares the root directory level by level, then fills an empty office with sample people. The
 * demo step registers its users first and writes the list of unregistered names last, and it stops
 * at the first failure with the users registered so far left in place.
 */
#include "admin/OfficeSetup.h"

#include <vector>

#include "platform/Cp932.h"
#include "users/UserRegistry.h"

namespace yoriai {
namespace {

struct DemoUser {
  const char* name;  // UTF-8
  const char* login;
};

constexpr DemoUser kDemoUsers[] = {
    {"山田太郎", "yamada"},
    {"佐藤花子", "sato"},
    {"鈴木一郎", "suzuki"},
    {"高橋美咲", "takahashi"},
};

constexpr const char* kDemoNameList[] = {"田中次郎", "伊藤由美"};

}  // namespace

Status InitNetworkDirectory(const SharedDir& dir) {
  // Create every missing level of the root itself; below it the system's
  // own one-level rule applies.
  const std::string& root = dir.root();
  if (root.empty()) return Status::Fail(kDosPathNotFound, root);
  // Starting at 1 skips the leading slash of an absolute path. For "/srv/net" the loop stops at
  // positions 4 and 8 and makes "/srv", then "/srv/net", so each parent exists before its child.
  for (size_t pos = 1; pos <= root.size(); ++pos) {
    if (pos == root.size() || root[pos] == '/') {
      Status s = dir.MakeDirectory(root.substr(0, pos));
      if (!s.ok()) return s;
    }
  }
  return dir.MakeDirectory(dir.MakeNetPath("bbs"));
}

Status AddDemoOffice(const SharedDir& dir) {
  std::vector<UserRecord> existing;
  if (ReadUserRegistry(dir, existing).ok() && !existing.empty()) {
    return Status::Fail(kDosAccessDenied, dir.MakeNetPath("regist.yra"));
  }
  for (const DemoUser& u : kDemoUsers) {
    int number = 0;
    if (!RegisterUser(dir, ProgramTextSjis(u.name), u.login, number))
      return Status::Fail(kDosGeneralFailure, dir.MakeNetPath("regist.yra"));
  }
  std::string list;
  for (const char* name : kDemoNameList) list += ProgramTextSjis(name) + "\r\n";
  return dir.ReplaceFile(dir.MakeNetPath("regist.txt"),
                         std::span(reinterpret_cast<const uint8_t*>(list.data()), list.size()));
}

}  // namespace yoriai
