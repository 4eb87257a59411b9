/*
 * Checks the verdicts on whether a directory is fit to be shared. The first tests feed a fixed
 * mount table to FindMount and JudgeMount, so they need no network mounts. The later ones run
 * CheckShare on real directories and look up single findings by their Japanese item names.
 */
#include "admin/ShareCheck.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include "TempDir.h"

using namespace yoriai;

namespace {

// Lines as the kernel writes them: mount id, parent, device, root, mount
// point, options, optional fields, "-", type, source, super block options.
constexpr const char* kMountInfo =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "30 22 0:40 / /srv/office rw,relatime shared:9 - cifs //nas/office rw,vers=3.1.1,cache=strict,"
    "nobrl,actimeo=1\n"
    "31 22 0:41 / /mnt/nfs rw,relatime - nfs4 nas:/export rw,vers=4.2,local_lock=none,actimeo=1\n"
    "32 22 0:42 / /mnt/nfs\\040old rw - nfs nas:/old rw,vers=3,nolock\n"
    "33 22 0:43 / /home/u/remote rw,nosuid - fuse.sshfs u@nas:/office rw,user_id=1000\n"
    "34 22 0:44 / /mnt/slow rw - cifs //nas/slow rw,actimeo=30\n"
    "35 22 0:45 / /mnt/nfsdefault rw - nfs4 nas:/d rw,vers=4.2,local_lock=all\n"
    "36 22 0:46 / /mnt/noino rw - cifs //nas/noino rw,vers=3.1.1,noserverino,actimeo=1\n";

std::vector<Verdict> VerdictsOf(const std::string& path) {
  auto mount = FindMount(kMountInfo, path);
  // A path without a mount is reported here and yields an empty list, so the remaining cases of a
  // table still run.
  EXPECT_TRUE(mount.has_value()) << path;
  std::vector<Verdict> out;
  if (mount) {
    for (const ShareFinding& f : JudgeMount(*mount)) out.push_back(f.verdict);
  }
  return out;
}

TEST(ShareCheckMount, TheMountHoldingAPathIsTheLongestPrefix) {
  EXPECT_EQ(FindMount(kMountInfo, "/srv/office/005")->fsType, "cifs");
  // "/srv/office" is a prefix of this text but not a parent folder, so the match must end at a
  // path separator; the root's ext4 is left.
  EXPECT_EQ(FindMount(kMountInfo, "/srv/officer")->fsType, "ext4");
  // The table writes the space as \040, which has to be decoded before the comparison.
  EXPECT_EQ(FindMount(kMountInfo, "/mnt/nfs old/x")->source, "nas:/old");
  EXPECT_EQ(FindMount(kMountInfo, "/mnt/nfs")->fsType, "nfs4");
}

TEST(ShareCheckMount, LocksThatStayOnOneMachineAreProblemsLongCachesWarnings) {
  using V = Verdict;
  // Verdicts are compared in order and in number. On "/mnt/nfs old", nolock gives the problem and
  // the absent actimeo the warning; actimeo=1 gives none, while 30 does.
  const struct {
    const char* path;
    std::vector<Verdict> verdicts;
  } cases[] = {
      {"/home/u", {V::kOk}},                                    // a local disk
      {"/srv/office", {V::kOk, V::kProblem}},                   // cifs nobrl
      {"/mnt/nfs", {V::kOk}},                                   // nfs4 with locks and short caches
      {"/mnt/nfs old", {V::kOk, V::kProblem, V::kWarning}},     // nolock, default caches
      {"/home/u/remote/o", {V::kWarning}},                      // sshfs
      {"/mnt/slow", {V::kOk, V::kWarning}},                     // actimeo=30
      {"/mnt/nfsdefault", {V::kOk, V::kProblem, V::kWarning}},  // local_lock=all
      {"/mnt/noino", {V::kOk, V::kProblem}},                    // cifs noserverino
  };
  for (const auto& c : cases) EXPECT_EQ(VerdictsOf(c.path), c.verdicts) << c.path;
}

// The result points into the caller's vector, so it is valid only while that vector lives
// unchanged; null means no such item.
const ShareFinding* Find(const std::vector<ShareFinding>& findings, const std::string& item) {
  for (const auto& f : findings) {
    if (f.item == item) return &f;
  }
  return nullptr;
}

void ExpectFitAndTidy(const std::string& dir) {
  const std::vector<ShareFinding> findings = CheckShare(DefaultEnv(), dir, {.peer = "", .roundTrips = 3});
  for (const auto& f : findings) EXPECT_NE(f.verdict, Verdict::kProblem) << f.item << ": " << f.found;
  EXPECT_TRUE(IsFit(findings));
  // An empty list of findings would pass the loop above, so these items prove that the checks ran.
  for (const char* item :
       {"ロック", "ロック中の名前の変更", "ファイルの操作", "サーバーの時計", "往復の時間"}) {
    EXPECT_NE(Find(findings, item), nullptr) << item;
  }
  std::vector<std::string> left;
  int err = 0;
  DefaultEnv().ListDir(dir, left, err);
  // front() is evaluated only when the expectation fails, so it is not called on an empty list.
  EXPECT_TRUE(left.empty()) << left.front();  // the scratch folder is gone
}

TEST(ShareCheck, ALocalDiskAndATmpfsAreFit) {
  test::TempDir tmp;
  ExpectFitAndTidy(tmp.path());
  if (test::PathExists("/dev/shm")) {
    // The process id keeps test runs at the same time out of each other's folder.
    const std::string shm = "/dev/shm/yoriai-share-check-" + std::to_string(getpid());
    test::MakeDirs(shm);
    ExpectFitAndTidy(shm);
    // rmdir removes only an empty folder, so this relies on the check having cleaned up.
    rmdir(shm.c_str());
  }
}

TEST(ShareCheck, AMissingDirectoryIsAProblem) {
  test::TempDir tmp;
  const auto findings = CheckShare(DefaultEnv(), tmp / "none");
  EXPECT_FALSE(IsFit(findings));
}

TEST(ShareCheck, AReadOnlyMountIsUnfitAndSaysSo) {
  test::TempDir tmp;
  const std::string ro = tmp / "ro";
  test::MakeDirs(ro);
  if (mount(tmp.path().c_str(), ro.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "a bind mount needs root";
  }
  // Linux ignores the read-only flag when a bind mount is first made, so a remount has to apply
  // it.
  ASSERT_EQ(mount(nullptr, ro.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr), 0);
  const auto findings = CheckShare(DefaultEnv(), ro);
  // Unmounted before the assertions below, since a failing ASSERT returns at once and would leave
  // the mount behind.
  umount(ro.c_str());
  EXPECT_FALSE(IsFit(findings));
  const ShareFinding* rights = Find(findings, "権限");
  ASSERT_NE(rights, nullptr);
  EXPECT_EQ(rights->verdict, Verdict::kProblem);
  EXPECT_NE(rights->advice.find("読み取り専用"), std::string::npos) << rights->advice;
}

}  // namespace
