/*
 * Checks how a user's password is loaded from a file in the mailbox directory, compared with what
 * was typed, and saved. Each test puts chosen bytes into a temporary office, loads them into a
 * check object and tries passwords against it. Saving takes that object by reference and changes
 * it, so the tests look at both the object in memory and the file on disk. The later tests cover
 * files that must let nobody in, unlike a missing one, which means the empty password.
 */
#include "users/Password.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "Bytes.h"
#include "FaultEnv.h"
#include "RecordingPrompt.h"
#include "TempDir.h"

using namespace yoriai;

namespace {

// The old 18-byte form: key, then each byte sign-extended plus the key.
std::vector<uint8_t> LegacyFile(uint16_t key, const std::string& password) {
  test::Bytes b(18);
  b.U16(0, key);
  for (size_t i = 0; i < password.size(); ++i) {
    // The int8_t cast makes bytes from 0x80 up negative: 0xE9 is -23, so key 364 stores 341. With
    // key 31, 0x81 gives -127 + 31 = -96, which wraps to 65440 in the 16-bit slot.
    b.U16(2 + 2 * i, uint16_t(int(int8_t(password[i])) + key));
  }
  // Unused slots hold a zero character plus the key, so an empty password is the key nine times
  // over. The form has room for eight bytes; a ninth would land at offset 18, past the end.
  for (size_t i = password.size(); i < 8; ++i) b.U16(2 + 2 * i, key);
  return b.data();
}

class PasswordTest : public ::testing::Test {
 protected:
  void SetUp() override { test::MakeDirs(tmp / "001"); }
  test::TempDir tmp;
  test::RecordingPrompt prompt;
  // Built from tmp and prompt, so it must stay declared below them: members are initialised in
  // declaration order.
  SharedDir dir{DefaultEnv(), prompt, tmp.path()};
};

}  // namespace

TEST_F(PasswordTest, OldFormReadsBackOnAnyDay) {
  struct Case {
    uint16_t key;
    std::string password;
  };
  const Case cases[] = {{0, "abc"}, {364, "Pa\xE9s"}, {200, "12345678"}, {31, "\xFF\x81\x40"}, {77, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    test::WriteFileBytes(tmp / "001/yra.yra", LegacyFile(c.key, c.password));
    PasswordCheck check = LoadPassword(dir, "001");
    EXPECT_EQ(check.kind, PasswordCheck::Kind::kLegacy);
    EXPECT_EQ(check.value, c.password);
    EXPECT_TRUE(CheckPassword(check, c.password));
    // For the eight-digit case this adds a ninth character, so cutting the typed text to the
    // stored width would wrongly accept it.
    EXPECT_FALSE(CheckPassword(check, c.password + "x"));
  }
  test::WriteFileBytes(tmp / "001/yra.yra", LegacyFile(5, "Secret"));
  EXPECT_FALSE(CheckPassword(LoadPassword(dir, "001"), "secret"));
}

TEST_F(PasswordTest, MissingOrEmptyFileIsTheEmptyPassword) {
  for (bool exists : {false, true}) {
    if (exists) test::WriteFileBytes(tmp / "001/yra.yra", {});
    PasswordCheck check = LoadPassword(dir, "001");
    EXPECT_EQ(check.kind, PasswordCheck::Kind::kEmpty);
    EXPECT_TRUE(CheckPassword(check, ""));
    EXPECT_FALSE(CheckPassword(check, "a"));
  }
}

TEST_F(PasswordTest, SaveWritesTheDigestFormAndReplacesTheOldForm) {
  test::WriteFileBytes(tmp / "001/yra.yra", LegacyFile(12, "old"));
  PasswordCheck check = LoadPassword(dir, "001");
  ASSERT_TRUE(CheckPassword(check, "old"));

  ASSERT_TRUE(SavePassword(dir, "001", "new45678", check).ok());
  const std::string file = test::ReadText(tmp / "001/yra.yra");
  EXPECT_NE(file.size(), kLegacyPasswordFileSize);
  EXPECT_EQ(file.rfind("$argon2id$", 0), 0u);
  EXPECT_EQ(std::count(file.begin(), file.end(), 0), 0);

  // The object changed by the save and a fresh load of the file must behave alike. "new4567" lacks
  // just the last character.
  for (const PasswordCheck& c : {check, LoadPassword(dir, "001")}) {
    EXPECT_EQ(c.kind, PasswordCheck::Kind::kDigest);
    EXPECT_TRUE(CheckPassword(c, "new45678"));
    EXPECT_FALSE(CheckPassword(c, "old"));
    EXPECT_FALSE(CheckPassword(c, "new4567"));
    EXPECT_FALSE(CheckPassword(c, ""));
  }

  ASSERT_TRUE(SavePassword(dir, "001", "", check).ok());
  EXPECT_TRUE(CheckPassword(LoadPassword(dir, "001"), ""));
  EXPECT_FALSE(CheckPassword(LoadPassword(dir, "001"), "new45678"));
}

TEST_F(PasswordTest, FailedSaveKeepsTheOldFileAndTheNewPasswordForTheRun) {
  test::FaultEnv env;
  // The save fails at its rename, the step that would put the new file in place of the old one, so
  // the old bytes must survive whole.
  env.renameFault = [](const std::string&) { return EIO; };
  SharedDir faulty(env, prompt, tmp.path());
  std::vector<uint8_t> old = LegacyFile(3, "old");
  test::WriteFileBytes(tmp / "001/yra.yra", old);
  PasswordCheck check = LoadPassword(faulty, "001");
  EXPECT_FALSE(SavePassword(faulty, "001", "fresh", check).ok());
  EXPECT_TRUE(CheckPassword(check, "fresh"));
  EXPECT_FALSE(CheckPassword(check, "old"));
  EXPECT_EQ(test::ReadFileBytes(tmp / "001/yra.yra"), old);
}

TEST_F(PasswordTest, DamagedDigestAcceptsNothing) {
  // The explicit length keeps the zero byte and the x behind it: 10 + 7 + 1 + 1 = 19. A plain C
  // string would end after 17.
  test::WriteFileText(tmp / "001/yra.yra", std::string("$argon2id$garbage\0x", 19));
  PasswordCheck check = LoadPassword(dir, "001");
  EXPECT_EQ(check.kind, PasswordCheck::Kind::kDigest);
  EXPECT_FALSE(CheckPassword(check, ""));
  EXPECT_FALSE(CheckPassword(check, "garbage"));
}

TEST_F(PasswordTest, DigestWithForeignCostSettingsIsRefusedWithoutWork) {
  // A planted file that would take gigabytes and minutes to verify.
  test::WriteFileText(tmp / "001/yra.yra",
                      "$argon2id$v=19$m=1048576,t=50,p=1$c2FsdHNhbHRzYWx0c2FsdA$"
                      "aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g");
  EXPECT_FALSE(CheckPassword(LoadPassword(dir, "001"), "anything"));
}

TEST_F(PasswordTest, FileThatExistsButCannotBeReadAcceptsNothing) {
  struct Case {
    const char* what;
    int openErr, lockErr;
    bool directory;
  } cases[] = {
      {"held by another copy", 0, EAGAIN, false},
      {"refused by the rights", EACCES, 0, false},
      {"an I/O error", EIO, 0, false},
      {"a directory", 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir office;
    test::MakeDirs(office / "001");
    if (c.directory) {
      test::MakeDirs(office / "001/yra.yra");
    } else {
      test::WriteFileBytes(office / "001/yra.yra", LegacyFile(9, "secret"));
    }
    test::FaultEnv env;
    const std::string file = office / "001/yra.yra";
    // The fault hits the password file alone; 0 lets calls on other paths go through.
    env.openFault = [&](const std::string& p) { return p == file ? c.openErr : 0; };
    env.lockFault = [&](const std::string& p) { return p == file ? c.lockErr : 0; };
    SharedDir faulty(env, prompt, office.path());
    PasswordCheck check = LoadPassword(faulty, "001");
    EXPECT_EQ(check.kind, PasswordCheck::Kind::kUnreadable);
    // The layer's reason joins the message, and the layer itself says nothing.
    EXPECT_EQ(PasswordUnreadableMessage(check),
              std::string(kPasswordFileUnreadable) + file +
                  (c.directory ? "\n" + file + " は通常のファイルではありません" : ""));
    EXPECT_TRUE(prompt.messages.empty());
    // An unreadable file must not count as the empty password, and even the password stored in it
    // is refused.
    for (const char* typed : {"", "secret"}) EXPECT_FALSE(CheckPassword(check, typed));
  }
  // A missing mailbox directory holds no password file: the empty password.
  EXPECT_EQ(LoadPassword(dir, "002").kind, PasswordCheck::Kind::kEmpty);
}
