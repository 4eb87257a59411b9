// Mail and phone memos when the file system fails: at each changing call of
// a delivery or a deletion in turn, as a full disk from there on, one I/O
// error there, or a stop there (what a copy that dies leaves). Afterwards
// everything stored before is intact, every listed item is whole, what was
// reported matches what was written, and the same operation run again
// without the fault succeeds once.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "Bytes.h"
#include "NetDirTest.h"
#include "TimeZone.h"
#include "mail/Delivery.h"
#include "mail/Groups.h"
#include "mail/MailLists.h"
#include "mail/MailRecord.h"
#include "mail/Reading.h"
#include "phone/PhoneMemo.h"
#include "platform/Cp932.h"
#include "store/ListDelete.h"

using namespace yoriai;
using test::Bytes;
using test::Scrambled;
using test::Sjis;

namespace {

// Runs deliveries, deletions, openings and group saves on an office in a temporary directory while
// WriteFaultEnv makes the file system fail at a chosen change. A sweep starts at change 1,
// rebuilds the office with FreshOffice for each step, arms the fault, runs the operation and
// compares the files with what was stored before and with what was reported; it moves on by one
// change until a run meets no fault. Other tests use base to break one path or leave too little
// space. FreshOffice writes with test helpers outside WriteFaultEnv, so its files are not counted.
enum class Fault { kFullDisk, kIoError, kStop };

const char* FaultName(Fault f) {
  switch (f) {
    case Fault::kFullDisk:
      return "full disk";
    case Fault::kIoError:
      return "I/O error";
    case Fault::kStop:
      return "stop";
  }
  return "";
}

// Forwards to a FaultEnv and fails the `at`-th call that changes the file
// system (a write, truncation, sync, rename, removal, directory or file
// creation, date change): a full disk fails every data write from there on
// (removals and renames still work); an I/O error fails that one call; a
// stop fails that call and every later change, so the files are left as a
// copy that died there leaves them.
class WriteFaultEnv final : public Env {
 public:
  explicit WriteFaultEnv(test::FaultEnv& base) : base_(base) {}

  Fault fault = Fault::kIoError;
  int at = 0;  // 0: no fault
  int changes = 0;
  // Tells that a call was made to fail, not just that the count reached at. On a full disk it
  // stays false once no data write follows that point; a later point has none either, so a sweep
  // may end there.
  bool hit = false;

  int Open(const std::string& path, int flags, mode_t mode, int& err) override {
    // An open counts as a change only with O_CREAT, even if the file turns out to exist; without
    // the flag Fails is not called and the count stands still. It counts as a data write, so a
    // full disk refuses it.
    if ((flags & O_CREAT) && Fails(true, err)) return -1;
    return base_.Open(path, flags, mode, err);
  }
  int OpenBeneath(const std::string& root, const std::string& rel, int flags, mode_t mode,
                  int& err) override {
    if ((flags & O_CREAT) && Fails(true, err)) return -1;
    return base_.OpenBeneath(root, rel, flags, mode, err);
  }
  int Close(int fd, int& err) override { return base_.Close(fd, err); }
  ssize_t PRead(int fd, std::span<uint8_t> buf, int64_t offset, int& err) override {
    return base_.PRead(fd, buf, offset, err);
  }
  ssize_t PWrite(int fd, std::span<const uint8_t> buf, int64_t offset, int& err) override {
    // The call fails before the base is reached, so a failed write leaves none of its bytes
    // behind.
    return Fails(true, err) ? -1 : base_.PWrite(fd, buf, offset, err);
  }
  int Truncate(int fd, int64_t length, int& err) override {
    // Passed as no data write: a full disk still allows it, unlike an I/O error or a stop.
    return Fails(false, err) ? -1 : base_.Truncate(fd, length, err);
  }
  // Counted, but not flushed: a stop here is what a crash leaves, and
  // thousands of flushes would only make the sweep slow.
  int Sync(int, int& err) override { return Fails(false, err) ? -1 : 0; }
  int FStat(int fd, FileIdentity& out, int& err) override { return base_.FStat(fd, out, err); }
  int Stat(const std::string& path, FileIdentity& out, int& err) override {
    return base_.Stat(path, out, err);
  }
  int TryLock(int fd, int64_t offset, bool exclusive, int& err) override {
    return base_.TryLock(fd, offset, exclusive, err);
  }
  int Unlink(const std::string& path, int& err) override {
    return Fails(false, err) ? -1 : base_.Unlink(path, err);
  }
  int Rename(const std::string& from, const std::string& to, int& err) override {
    return Fails(false, err) ? -1 : base_.Rename(from, to, err);
  }
  int Link(const std::string& from, const std::string& to, int& err) override {
    return Fails(false, err) ? -1 : base_.Link(from, to, err);
  }
  int MakeDir(const std::string& path, int& err) override {
    return Fails(true, err) ? -1 : base_.MakeDir(path, err);
  }
  int RemoveDir(const std::string& path, int& err) override {
    return Fails(false, err) ? -1 : base_.RemoveDir(path, err);
  }
  int ListDir(const std::string& path, std::vector<std::string>& names, int& err) override {
    return base_.ListDir(path, names, err);
  }
  int SpaceOf(const std::string& path, SpaceInfo& out, int& err) override {
    return base_.SpaceOf(path, out, err);
  }
  int SetModTime(int fd, time_t mtime, int& err) override {
    return Fails(false, err) ? -1 : base_.SetModTime(fd, mtime, err);
  }
  int Access(const std::string& path, int mode, int& err) override { return base_.Access(path, mode, err); }
  time_t Now() override { return base_.Now(); }
  void SleepMs(int ms) override { base_.SleepMs(ms); }
  void SleepUs(int us) override { base_.SleepUs(us); }
  uint32_t Random(uint32_t bound) override { return base_.Random(bound); }

 private:
  // Called once per changing call, and decides by position. With at = 3, an I/O error fails call 3
  // alone, a stop fails 3, 4 and on, and a full disk lets call 3 pass if it is a rename but fails
  // call 4 if it is a write.
  bool Fails(bool writesData, int& err) {
    ++changes;
    if (at == 0 || changes < at) return false;
    const bool fails = fault == Fault::kStop || (fault == Fault::kIoError && changes == at) ||
                       (fault == Fault::kFullDisk && writesData);
    if (!fails) return false;
    hit = true;
    err = fault == Fault::kFullDisk ? ENOSPC : EIO;
    return true;
  }
  test::FaultEnv& base_;
};

// Low byte first: 01 02 gives 513. Both bytes must exist, which holds for the whole 256-byte
// records passed here.
int U16At(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }

// ItemName("rcv", 3, ".txt") gives rcv0003.txt, the name a record's serial leads to.
std::string ItemName(const char* prefix, int n, const char* ext) {
  char name[32];
  std::snprintf(name, sizeof name, "%s%04d%s", prefix, n, ext);
  return name;
}

// The two titles differ in their first letter, so the one byte at offset 76 is enough to tell an
// old record from a new one.
constexpr char kOldTitle[] = "old";
constexpr char kNewTitle[] = "new";

struct MailWriteSafetyTest : ::testing::Test {
  test::TimeZone zone{"UTC"};
  // A pointer, like dir, so that FreshOffice can put a new office in place many times within one
  // test.
  std::unique_ptr<test::TempDir> tmp;
  test::FaultEnv base;
  WriteFaultEnv env{base};
  test::RecordingPrompt prompt;
  // Works through env and prompt, so it comes after both and is destroyed before them.
  std::unique_ptr<SharedDir> dir;
  std::map<std::string, std::vector<uint8_t>> before;  // every file of the office before the operation
  // Has a line end inside and none at the end, so a delivery that changed line ends in the stored
  // text would fail the comparison.
  const std::string body = Sjis("新しい本文\r\n二行目");
  std::string attachment;

  std::string Net(const std::string& rel) const { return *tmp / ("net/" + rel); }
  std::vector<uint8_t> Read(const std::string& rel) const { return test::ReadFileBytes(Net(rel)); }
  std::string Text(const std::string& rel) const { return test::ReadText(Net(rel)); }
  bool Exists(const std::string& rel) const { return test::PathExists(Net(rel)); }

  // A mail record as the format has it, the title scrambled.
  static Bytes MailRecord(int partner, const char* name, int sent, int received, const char* title) {
    // 36 holds the sender's serial and 38 the recipient's; they name the item files on either
    // side. The date is 9:00 on 1 January 2026, year 126 since 1900.
    return Bytes(256)
        .U8(1, 2)
        .U8(2, 2)
        .U16(12, uint16_t(partner))
        .Text(14, Sjis(name))
        .U16(36, uint16_t(sent))
        .U16(38, uint16_t(received))
        .Date(40, 0, 0, 9, 1, 0, 126)
        .Text(76, Scrambled(title));
  }

  // A fresh office: user 5 sent user 6 a mail with a body and an
  // attachment; 7 has nothing yet.
  void FreshOffice() {
    tmp = std::make_unique<test::TempDir>();
    // 006 gets a list that a delivery must extend, while 007 has none, so one delivery covers
    // adding to a list and starting one.
    for (const char* box : {"net/005", "net/006", "net/007", "src"}) test::MakeDirs(*tmp / box);
    dir = std::make_unique<SharedDir>(env, prompt, *tmp / "net");
    // One 1024-byte entry per attachment: the path it came from at 1, the stored file at 312. The
    // sender's list gets the same entry, so it points into the recipient's mailbox.
    const Bytes oldList = Bytes(1024).Text(1, "C:\\old.txt").Text(312, Net("006/att0001.txt"));
    test::WriteFileBytes(Net("006/rcvlst.yra"), MailRecord(5, "山田", 1, 1, kOldTitle).data());
    test::WriteFileText(Net("006/rcv0001.txt"), Scrambled("old body"));
    test::WriteFileBytes(Net("006/fil0001.lst"), oldList.data());
    test::WriteFileText(Net("006/att0001.txt"), "OLD");
    // The counters stand at the last number given, so the next received item is 2 and the sender's
    // two copies are 2 and 3.
    test::WriteFileBytes(Net("006/rcvnum.yra"), Bytes(2).U16(0, 1).data());
    test::WriteFileBytes(Net("006/filnum.yra"), Bytes(2).U16(0, 1).data());
    test::WriteFileBytes(Net("005/sndlst.yra"), MailRecord(6, "佐藤", 1, 1, kOldTitle).data());
    test::WriteFileText(Net("005/snd0001.txt"), Scrambled("old body"));
    test::WriteFileBytes(Net("005/sfl0001.lst"), oldList.data());
    test::WriteFileBytes(Net("005/sndnum.yra"), Bytes(2).U16(0, 1).data());
    attachment.assign(3000, 'a');
    test::WriteFileText(*tmp / "src/report.doc", attachment);
    before = Files();
    prompt = {};
    env.changes = 0;
    env.hit = false;
  }

  // Keys are paths below net such as 006/rcvlst.yra, which stay the same from one temporary
  // directory to the next.
  std::map<std::string, std::vector<uint8_t>> Files() const {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(*tmp / "net")) {
      if (!e.is_regular_file()) continue;
      const std::string rel = std::filesystem::relative(e.path(), *tmp / "net").string();
      files[rel] = test::ReadFileBytes(e.path().string());
    }
    return files;
  }

  // The records of a list file (whole ones).
  std::vector<std::vector<uint8_t>> Records(const std::string& rel) const {
    // A missing file gives no records, and an incomplete one at the end is left out: 600 bytes
    // give two records.
    std::vector<std::vector<uint8_t>> out;
    const auto b = Exists(rel) ? Read(rel) : std::vector<uint8_t>{};
    for (size_t at = 0; at + 256 <= b.size(); at += 256)
      out.emplace_back(b.begin() + long(at), b.begin() + long(at + 256));
    return out;
  }
  int NewRecords(const std::string& rel) const {
    int n = 0;
    for (const auto& r : Records(rel)) n += r[76] == uint8_t(Scrambled(kNewTitle)[0]) ? 1 : 0;
    return n;
  }

  // Every file stored before is there as it was; a list only grew.
  void ExpectStoredBeforeIntact() const {
    for (const auto& [rel, bytes] : before) {
      if (rel.find("num.yra") != std::string::npos) continue;  // counters move on
      ASSERT_TRUE(Exists(rel)) << rel;
      const auto now = Read(rel);
      // The name test picks the list files such as rcvlst.yra; fil0001.lst does not match and must
      // be unchanged. A list may have grown, so its old bytes are compared as a prefix.
      if (rel.find("lst.yra") != std::string::npos) {
        ASSERT_GE(now.size(), bytes.size()) << rel;
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), now.begin())) << rel;
      } else {
        EXPECT_EQ(now, bytes) << rel;
      }
    }
  }

  // Every new listed item is whole; with `noLeftovers`, every item file of
  // a mailbox belongs to a record and no temporary file is left.
  void ExpectListedWhole(bool withAttachment, bool noLeftovers) const {
    for (const char* box : {"005", "006", "007"}) {
      const std::string b = std::string(box) + "/";
      // Collects the names a mailbox may contain: the fixed ones here, then those that its records
      // lead to. A name may be listed though no file has it, as for a memo without attachments.
      std::set<std::string> named = {"rcvlst.yra", "sndlst.yra", "rcvnum.yra",
                                     "sndnum.yra", "filnum.yra", "mail.yra"};
      for (const auto& r : Records(b + "rcvlst.yra")) {
        const int n = U16At(r, 38);
        named.insert(ItemName("rcv", n, ".txt"));
        named.insert(ItemName("fil", n, ".lst"));
        // An old record adds its attachment's name and goes no further; comparing its files is
        // left to ExpectStoredBeforeIntact.
        if (r[76] != uint8_t(Scrambled(kNewTitle)[0])) {
          named.insert("att0001.txt");
          continue;
        }
        EXPECT_EQ(Text(b + ItemName("rcv", n, ".txt")), Scrambled(body)) << b << n;
        if (!withAttachment) continue;
        const auto list = Read(b + ItemName("fil", n, ".lst"));
        ASSERT_EQ(list.size(), 1024u) << b << n;
        // The path ends at the first zero byte. The size check above must come first, or offset
        // 312 might lie outside the data.
        const std::string stored(reinterpret_cast<const char*>(list.data()) + 312);
        ASSERT_FALSE(stored.empty()) << b << n;
        const std::string name = std::filesystem::path(stored).filename().string();
        EXPECT_EQ(stored, Net(b + name));
        EXPECT_EQ(Text(b + name), attachment) << stored;
        named.insert(name);
      }
      for (const auto& r : Records(b + "sndlst.yra")) {
        // Sent items are numbered by the serial at 36, received ones by that at 38.
        const int s = U16At(r, 36);
        named.insert(ItemName("snd", s, ".txt"));
        named.insert(ItemName("sfl", s, ".lst"));
        if (r[76] != uint8_t(Scrambled(kNewTitle)[0])) continue;
        EXPECT_EQ(Text(b + ItemName("snd", s, ".txt")), Scrambled(body)) << b << s;
        if (withAttachment) {
          EXPECT_EQ(Read(b + ItemName("sfl", s, ".lst")).size(), 1024u) << b << s;
        }
      }
      // A stop leaves no chance to clear up, so callers pass false then.
      if (!noLeftovers) continue;
      for (const auto& e : std::filesystem::directory_iterator(Net(box))) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(named.count(name)) << b << name << " is named by no record";
      }
    }
  }
};

struct Delivery {
  const char* what;
  bool withAttachment;
  // Takes the fixture as an argument because the table below exists before any test object does.
  std::function<DeliveryResult(MailWriteSafetyTest&)> run;
};

// The order matters: two later tests take the mail with an attachment as kDeliveries[0].
const Delivery kDeliveries[] = {
    {"mail with an attachment", true,
     [](MailWriteSafetyTest& t) {
       OutgoingMail mail{{{Sjis("佐藤"), "006"}, {Sjis("鈴木"), "007"}},
                         kNewTitle,
                         t.body,
                         {{*t.tmp / "src/report.doc", "C:\\report.doc", ""}},
                         kMailFlagsNormal};
       return DeliverMail(*t.dir, {5, Sjis("山田")}, mail);
     }},
    {"phone memo", false,
     [](MailWriteSafetyTest& t) {
       OutgoingPhoneMemo memo{
           {{Sjis("佐藤"), "006"}, {Sjis("鈴木"), "007"}}, kNewTitle, kCallBackPlease, "03", t.body};
       return DeliverPhoneMemo(*t.dir, {5, Sjis("山田")}, memo, LocalDateTime(t.base.now));
     }},
};

// Builds the text the prompt should have received: the message, then each name on a line of its
// own, turned from Shift_JIS to UTF-8.
std::string Names(const char* text, const std::vector<std::string>& names) {
  std::string message = text;
  for (const std::string& n : names) message += "\n" + SjisToUtf8Lossy(n);
  return message;
}

TEST_F(MailWriteSafetyTest, DeliveryFailingAtEveryChangeListsOnlyWholeItemsAndTellsWhatHappened) {
  const std::vector<std::string> both = {Sjis("佐藤"), Sjis("鈴木")};
  for (const Delivery& d : kDeliveries) {
    for (Fault fault : {Fault::kFullDisk, Fault::kIoError, Fault::kStop}) {
      // No end condition: the loop leaves when a run meets no fault, and the limit of 500 stops a
      // sweep that would never get there.
      for (int k = 1;; ++k) {
        SCOPED_TRACE(std::string(d.what) + ", " + FaultName(fault) + " at change " + std::to_string(k));
        ASSERT_LT(k, 500);
        FreshOffice();
        env.fault = fault;
        env.at = k;
        const DeliveryResult r = d.run(*this);
        const bool faulted = env.hit;
        ExpectStoredBeforeIntact();
        ExpectListedWhole(d.withAttachment, fault != Fault::kStop);
        const bool phone = !d.withAttachment;
        // After a stop nobody is left to read a report, so then the files alone are checked.
        if (fault != Fault::kStop) {
          // What was reported is what was written.
          std::vector<std::string> got, listedNoFlag;
          for (size_t i = 0; i < 2; ++i) {
            const std::string box = i == 0 ? "006/" : "007/";
            // Exactly one new record counts as listed, so a double delivery clashes with a report
            // of success.
            const bool listed = NewRecords(box + "rcvlst.yra") == 1;
            EXPECT_EQ(listed,
                      std::find(r.undelivered.begin(), r.undelivered.end(), both[i]) == r.undelivered.end());
            if (listed) got.push_back(both[i]);
          }
          EXPECT_EQ(r.delivered, !got.empty());
          // One sent copy per recipient reached, less those reported as missing: two reached and
          // one name in noSentCopy leave one record.
          EXPECT_EQ(NewRecords("005/sndlst.yra"), int(got.size() - r.noSentCopy.size()));
          if (!r.undelivered.empty()) {
            EXPECT_NE(std::find(prompt.messages.begin(), prompt.messages.end(),
                                Names(phone ? kIncompletePhoneMemo : kIncompleteDelivery, r.undelivered)),
                      prompt.messages.end());
          }
          if (!r.complete()) {
            EXPECT_FALSE(prompt.messages.empty());
          }
          if (r.complete()) {
            EXPECT_EQ(got, both);
          }
          for (const std::string& n : r.unflagged) EXPECT_NE(std::find(got.begin(), got.end(), n), got.end());
        }
        if (!faulted) {
          EXPECT_TRUE(r.complete());
          EXPECT_TRUE(prompt.messages.empty());
          break;
        }
        // Again without the fault: delivered whole, once more each.
        const int had6 = NewRecords("006/rcvlst.yra"), had7 = NewRecords("007/rcvlst.yra");
        env.at = 0;
        prompt = {};
        EXPECT_TRUE(d.run(*this).complete());
        EXPECT_EQ(NewRecords("006/rcvlst.yra"), had6 + 1);
        EXPECT_EQ(NewRecords("007/rcvlst.yra"), had7 + 1);
        ExpectListedWhole(d.withAttachment, fault != Fault::kStop);
        if (HasFatalFailure() || HasFailure()) return;
      }
    }
  }
}

// Only the recipient whose own copy failed is named as not having it; a
// flag or sent copy that failed after his record is told as such.
TEST_F(MailWriteSafetyTest, APartialDeliveryNamesExactlyWhatEachRecipientLacks) {
  struct Case {
    const char* what;
    // The sender's counter starts at 1, so his copy for 006 is snd0002.txt and the one for 007
    // snd0003.txt.
    std::string failing;  // a path ending that cannot be opened
    std::vector<std::string> undelivered, unflagged, noSentCopy;
    const char* message;
  } cases[] = {
      {"007's received list", "007/rcvlst.yra", {Sjis("鈴木")}, {}, {}, kIncompleteDelivery},
      {"007's new-mail flag", "007/mail.yra", {}, {Sjis("鈴木")}, {}, kNoNewMailFlag},
      {"the sender's copy for 007", "005/snd0003.txt", {}, {}, {Sjis("鈴木")}, kNoSentCopy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshOffice();
    // The length is compared first, since p.size() - n would wrap around for a shorter path.
    base.openFault = [&](const std::string& p) {
      const size_t n = c.failing.size();
      return p.size() >= n && p.compare(p.size() - n, n, c.failing) == 0 ? EIO : 0;
    };
    const DeliveryResult r = kDeliveries[0].run(*this);
    // The hook refers to c and FreshOffice does not clear it, so it has to go before the next
    // case.
    base.openFault = nullptr;
    EXPECT_TRUE(r.delivered);
    EXPECT_EQ(r.undelivered, c.undelivered);
    EXPECT_EQ(r.unflagged, c.unflagged);
    EXPECT_EQ(r.noSentCopy, c.noSentCopy);
    // Each case fills one of the three lists, and the message names the people in that one.
    const std::vector<std::string>& named = !c.undelivered.empty() ? c.undelivered
                                            : !c.unflagged.empty() ? c.unflagged
                                                                   : c.noSentCopy;
    EXPECT_NE(std::find(prompt.messages.begin(), prompt.messages.end(), Names(c.message, named)),
              prompt.messages.end());
    EXPECT_EQ(NewRecords("006/rcvlst.yra"), 1);
    EXPECT_EQ(NewRecords("007/rcvlst.yra"), c.undelivered.empty() ? 1 : 0);
    ExpectListedWhole(true, true);
  }
}

TEST_F(MailWriteSafetyTest, NobodyGotItWhenTheAttachmentCannotBeCopiedAndNothingIsLeft) {
  FreshOffice();
  base.freeBytes = 100;  // the 3000-byte attachment does not fit
  const DeliveryResult r = kDeliveries[0].run(*this);
  EXPECT_FALSE(r.delivered);
  EXPECT_EQ(r.undelivered, (std::vector<std::string>{Sjis("佐藤"), Sjis("鈴木")}));
  // Said once, not once per recipient.
  EXPECT_EQ(std::count(prompt.messages.begin(), prompt.messages.end(), kDiskSpaceShort), 1);
  ExpectStoredBeforeIntact();
  ExpectListedWhole(true, true);
}

TEST_F(MailWriteSafetyTest, DeletionFailingAtEveryChangeKeepsAListedMailWholeAndSaysSo) {
  for (Fault fault : {Fault::kFullDisk, Fault::kIoError, Fault::kStop}) {
    for (int k = 1;; ++k) {
      SCOPED_TRACE(std::string(FaultName(fault)) + " at change " + std::to_string(k));
      ASSERT_LT(k, 200);
      FreshOffice();
      std::vector<ListLine> lines;
      ASSERT_TRUE(LoadListBox(*dir, "006", kReceivedMail, 6, lines));
      env.fault = fault;
      env.at = k;
      const bool deleted = DeleteMarkedEntries(*dir, "006", kReceivedMail, lines, {0}).ok();
      const bool listed = Records("006/rcvlst.yra").size() == 1;
      if (listed) {
        // Kept whole: nothing of it removed.
        EXPECT_EQ(Read("006/rcv0001.txt"), before.at("006/rcv0001.txt"));
        EXPECT_EQ(Read("006/fil0001.lst"), before.at("006/fil0001.lst"));
        EXPECT_EQ(Read("006/att0001.txt"), before.at("006/att0001.txt"));
      }
      // Success means it is gone; a failure is said. (A rename that landed
      // before the directory's flush failed is told as a failure.)
      if (fault != Fault::kStop && deleted) {
        EXPECT_FALSE(listed);
      }
      if (fault != Fault::kStop && !deleted && listed) {
        EXPECT_EQ(prompt.messages.back(), kDeleteFailed);
      }
      if (fault != Fault::kStop && !deleted && !listed) {
        // Gone from the list, and what did not follow is said as what it is.
        const bool filesLeft =
            Exists("006/rcv0001.txt") || Exists("006/fil0001.lst") || Exists("006/att0001.txt");
        // Byte 0 of the sender's record becomes 2 when the recipient's copy is deleted; another
        // value means that mark is missing.
        const bool unmarked = Read("005/sndlst.yra")[0] != 2;
        EXPECT_TRUE(filesLeft || unmarked);
        // The truth value compares as 0 or 1: the message must appear once if files stayed behind
        // and not at all otherwise.
        EXPECT_EQ(std::count(prompt.messages.begin(), prompt.messages.end(), kMailFilesNotDeleted),
                  filesLeft);
        EXPECT_EQ(std::count(prompt.messages.begin(), prompt.messages.end(), kSentCopyNotMarked), unmarked);
      }
      if (!env.hit) {
        EXPECT_TRUE(deleted);
        EXPECT_FALSE(listed);
        EXPECT_FALSE(Exists("006/rcv0001.txt"));
        EXPECT_EQ(Read("005/sndlst.yra")[0], 2);  // the sender's copy says 削除
        break;
      }
      if (HasFailure()) return;
    }
  }
}

TEST_F(MailWriteSafetyTest, ARecipientsCopyThatCannotBeDeletedWithTheSentOneIsTold) {
  FreshOffice();
  std::vector<ListLine> lines;
  ASSERT_TRUE(LoadListBox(*dir, "005", kSentMail, 5, lines));
  // Lets no rename in the recipient's mailbox succeed, so his list cannot be replaced, while the
  // sender's own can.
  base.renameFault = [](const std::string& p) { return p.find("/006/") != std::string::npos ? EIO : 0; };
  prompt.Answer(true);  // 送信先のメールも削除しますか？
  EXPECT_FALSE(DeleteMarkedEntries(*dir, "005", kSentMail, lines, {0}));
  EXPECT_EQ(prompt.messages.back(), kRecipientCopyNotDeleted);
  // The sender's entry goes even though the copy of user 6 had to stay with its body and
  // attachment.
  EXPECT_TRUE(Records("005/sndlst.yra").empty());
  EXPECT_EQ(Read("006/rcvlst.yra"), before.at("006/rcvlst.yra"));
  EXPECT_EQ(Read("006/rcv0001.txt"), before.at("006/rcv0001.txt"));
  EXPECT_EQ(Read("006/att0001.txt"), before.at("006/att0001.txt"));
}

TEST_F(MailWriteSafetyTest, OpeningWhoseReadMarkCannotBeWrittenOpensTheMailAndSaysSo) {
  for (int k = 1;; ++k) {
    SCOPED_TRACE("I/O error at change " + std::to_string(k));
    ASSERT_LT(k, 20);
    FreshOffice();
    std::vector<ListLine> lines;
    ASSERT_TRUE(LoadListBox(*dir, "006", kReceivedMail, 6, lines));
    env.fault = Fault::kIoError;
    env.at = k;
    ListRecord rec;
    bool markWritten = false;
    EXPECT_EQ(OpenReceivedItem(
                  *dir, 6, 1, 0, lines[0].identity, [] { return true; }, rec, &markWritten),
              OpenedItem::kMail);
    // markWritten must be true exactly when no fault was hit; the mail itself opens in both cases.
    EXPECT_EQ(markWritten, !env.hit);
    EXPECT_EQ(prompt.messages,
              env.hit ? std::vector<std::string>{kReadMarkNotWritten} : std::vector<std::string>{});
    if (!env.hit) {
      EXPECT_EQ(Read("006/rcvlst.yra")[0], 1);  // both copies say read
      EXPECT_EQ(Read("005/sndlst.yra")[0], 1);
      break;
    }
    if (HasFailure()) return;
  }
}

TEST_F(MailWriteSafetyTest, AGroupWhoseMemberListCannotBeDeletedIsGoneFromTheListAndTold) {
  FreshOffice();
  int group = 0;
  ASSERT_TRUE(CreateGroup(*dir, {5, Sjis("山田")}, "g", {{Sjis("佐藤"), "006", 6}}, group).ok());
  std::vector<ListLine> lines;
  ASSERT_TRUE(LoadListBox(*dir, "005", kGroups, 5, lines));
  // Fails the removal of the member file alone, so the record goes and the file stays.
  base.unlinkFault = [](const std::string& p) { return p.ends_with("grp0001.lst") ? EIO : 0; };
  EXPECT_FALSE(DeleteMarkedEntries(*dir, "005", kGroups, lines, {0}));
  EXPECT_EQ(prompt.messages, std::vector<std::string>{kGroupMembersNotDeleted});
  EXPECT_TRUE(Read("005/grplst.yra").empty());
  EXPECT_TRUE(Exists("005/grp0001.lst"));  // left for fsck, which names it
}

TEST_F(MailWriteSafetyTest, AGroupThatCannotBeSavedIsToldAndLeavesNothing) {
  for (int k = 1;; ++k) {
    SCOPED_TRACE("I/O error at change " + std::to_string(k));
    ASSERT_LT(k, 100);
    FreshOffice();
    env.fault = Fault::kIoError;
    env.at = k;
    int group = 0;
    (void)CreateGroup(*dir, {5, Sjis("山田")}, "g", {{Sjis("佐藤"), "006", 6}}, group);
    // A list counts only when it holds exactly one whole record, so a file cut short or left empty
    // is taken as not listed.
    const bool listed = Exists("005/grplst.yra") && Read("005/grplst.yra").size() == 256;
    EXPECT_EQ(group != 0, listed);
    if (listed) {
      // A listed group without its member file would name nobody, so the members must be stored by
      // the time the record is.
      EXPECT_TRUE(Exists("005/grp0001.lst"));
    }
    if (!listed) {
      EXPECT_EQ(prompt.messages, std::vector<std::string>{kGroupNotSaved});
      EXPECT_FALSE(Exists("005/grp0001.lst"));
    }
    if (!env.hit || HasFailure()) break;
  }
}

}  // namespace
