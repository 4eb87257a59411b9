// share-check on a simulated network drive mounted twice, as two machines
// see one server: fit with locks that reach the server, unfit without.
#include <gtest/gtest.h>

#include "CliRun.h"
#include "SimulatedShare.h"

namespace yoriai::test {
namespace {

CliResult ShareCheck(const TempDir& tmp, const std::string& dir, const std::string& peer) {
  return RunCaptured(
      tmp, "'" + std::string(YORIAI_CLI_PATH) + "' share-check '" + dir + "' --peer '" + peer + "'");
}

TEST(ShareCheckOverShare, LocksThatReachTheServerMakeItFit) {
  SimulatedShare share(YORIAI_SHARESIM_PATH, 2, 500);
  if (!share.ok()) GTEST_SKIP() << "FUSE is not available here";
  TempDir tmp;
  const CliResult r = ShareCheck(tmp, share.Machine(0), share.Machine(1));
  EXPECT_EQ(r.exit, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("[注意] ファイルシステム: fuse"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("[OK]   ロック: もう一つのマウントのプロセスを締め出し"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("[OK]   新しいファイルの見え方"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("[OK]   待つ間に置き換えられたファイル"), std::string::npos) << r.out;
}

TEST(ShareCheckOverShare, LocksKeptOnEachMachineAreReported) {
  SimulatedShare share(YORIAI_SHARESIM_PATH, 2, 500, {"--no-locks"});
  if (!share.ok()) GTEST_SKIP() << "FUSE is not available here";
  TempDir tmp;
  const CliResult r = ShareCheck(tmp, share.Machine(0), share.Machine(1));
  EXPECT_EQ(r.exit, 1) << r.out;
  EXPECT_NE(r.out.find("[問題] ロック: もう一つのマウントのプロセスが同じファイルのロックを取れました"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.err.find("問題が 1 件"), std::string::npos) << r.err;
}

// A client that answers an open file's attributes for its name, and asks
// the server for them each time, cannot tell a list another machine
// rewrote while a copy waited for its lock.
TEST(ShareCheckOverShare, AttributesAskedByNameAreReported) {
  SimulatedShare share(YORIAI_SHARESIM_PATH, 2, 500, {"--attributes-by-name", "--cache-s", "0"});
  if (!share.ok()) GTEST_SKIP() << "FUSE is not available here";
  TempDir tmp;
  const CliResult r = ShareCheck(tmp, share.Machine(0), share.Machine(1));
  EXPECT_EQ(r.exit, 1) << r.out;
  EXPECT_NE(r.out.find("[問題] 待つ間に置き換えられたファイル"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("noserverino"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace yoriai::test
