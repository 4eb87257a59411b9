// Delivery of a mail: the records and files every recipient and the sender
// get, written from the format here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "Bytes.h"
#include "NetDirTest.h"
#include "UserRecordBytes.h"
#include "mail/Delivery.h"
#include "mail/MailLists.h"
#include "mail/MailRecord.h"
#include "mail/Reading.h"
#include "store/ListDelete.h"

using namespace yoriai;
using test::Bytes;
using test::Sjis;

namespace {

// Sender 5 and the recipients 6 and 7 have mailboxes, and the clock is fixed so that the expected
// records can hold exact times.
struct MailDeliveryTest : test::NetDirTest {
  MailSender me{5, Sjis("山田")};

  void SetUp() override {
    MakeMailboxes({"005", "006", "007"});
    env.now = 1767268805;  // 2026-01-01 12:00:05 UTC, a Thursday
  }
  std::string Text(const std::string& rel) {
    auto b = Read(rel);
    return {b.begin(), b.end()};
  }
  // The buffer holds three digits and the closing NUL, so 6 becomes "006"; a number above 999
  // would be cut.
  static RecipientEntry To(int n, const char* name) {
    char text[4];
    std::snprintf(text, sizeof text, "%03d", n);
    return {Sjis(name), text};
  }
  // A mail record as the format has it: status 0, kind 2, flags, both
  // serials, the send time, the title scrambled by +1 from offset 76.
  static Bytes Record(int flags, int partner, const char* name, int sent, int received,
                      const std::string& title) {
    // The date fields run from seconds to year as in struct tm: 5, 0, 12, day 1, month 0 for
    // January, 126 for 2026 less 1900, and weekday 4 for Thursday.
    Bytes b(256);
    b.U8(1, 2)
        .U8(2, uint8_t(flags))
        .U16(12, uint16_t(partner))
        .Text(14, Sjis(name))
        .U16(36, uint16_t(sent))
        .U16(38, uint16_t(received))
        .Date(40, 5, 0, 12, 1, 0, 126, 4, 0, 0);
    // "Hello" is stored as "Ifmmp". Bytes after the title stay as the empty record has them.
    for (size_t i = 0; i < title.size(); ++i) b.U8(76 + i, uint8_t(title[i] + 1));
    return b;
  }
};

TEST_F(MailDeliveryTest, ThreeRecipientsIncludingTheSenderGetTheirCopiesAndTheSenderThree) {
  // The counter of 006 stands at 17, so its copy gets 18, while the two mailboxes without a
  // counter begin at 1.
  test::WriteFileBytes(Net("006/rcvnum.yra"), Bytes(2).U16(0, 17).data());
  OutgoingMail mail{{To(6, "佐藤"), To(7, "鈴木"), To(5, "山田")}, "Hello", "a\r\nb", {}, 2};
  DeliveryResult r = DeliverMail(dir, me, mail);
  ASSERT_TRUE(r.delivered);
  EXPECT_TRUE(r.complete());
  EXPECT_TRUE(prompt.transcript.empty());

  // The received copy names the sender, 5, as its partner. Sent serials run 1, 2, 3 in the order
  // of the recipients; received serials come from each mailbox's own counter.
  EXPECT_EQ(Read("006/rcvlst.yra"), Record(2, 5, "山田", 1, 18, "Hello").data());
  EXPECT_EQ(Read("007/rcvlst.yra"), Record(2, 5, "山田", 2, 1, "Hello").data());
  EXPECT_EQ(Read("005/rcvlst.yra"), Record(2, 5, "山田", 3, 1, "Hello").data());
  // Each sent copy names its recipient as partner and carries the same pair of serials as the
  // received one, which ties the two together.
  EXPECT_EQ(Read("005/sndlst.yra"), Bytes()
                                        .Append(Record(2, 6, "佐藤", 1, 18, "Hello"))
                                        .Append(Record(2, 7, "鈴木", 2, 1, "Hello"))
                                        .Append(Record(2, 5, "山田", 3, 1, "Hello"))
                                        .data());
  // A counter is two bytes, the low one first, and holds the number given out last.
  EXPECT_EQ(Read("005/sndnum.yra"), (std::vector<uint8_t>{3, 0}));
  EXPECT_EQ(Read("006/rcvnum.yra"), (std::vector<uint8_t>{18, 0}));
  for (const char* body : {"006/rcv0018.txt", "007/rcv0001.txt", "005/rcv0001.txt", "005/snd0001.txt",
                           "005/snd0002.txt", "005/snd0003.txt"}) {
    // The body is shifted by one like the title: "a", CR, LF, "b" become "b", 0E, 0B, "c". The
    // literal is split in two because the compiler would otherwise read the "c" as a further digit
    // of \x0B.
    EXPECT_EQ(Text(body),
              "b\x0E\x0B"
              "c")
        << body;
  }
  for (const char* flag : {"005/mail.yra", "006/mail.yra", "007/mail.yra"}) {
    // The new-mail marks are empty files, so being there is checked separately from the size.
    EXPECT_TRUE(test::PathExists(Net(flag))) << flag;
    EXPECT_EQ(Read(flag).size(), 0u);
  }
}

TEST_F(MailDeliveryTest, ConfidentialEmptyBodyAndLongTitle) {
  // 48 ASCII bytes and a two-byte character that would end at byte 50 + 1.
  const std::string title = std::string(49, 'x') + Sjis("件");
  // The title comes to 49 + 2 = 51 bytes. The two-byte character no longer fits and is dropped
  // whole, leaving the 49 letters. The 3 at the end is the flag value of a confidential mail,
  // where the other tests pass 2.
  OutgoingMail mail{{To(6, "佐藤")}, title, "", {}, 3};
  ASSERT_TRUE(DeliverMail(dir, me, mail).delivered);
  EXPECT_EQ(Read("006/rcvlst.yra"), Record(3, 5, "山田", 1, 1, std::string(49, 'x')).data());
  // An empty body makes no text file, neither for the recipient nor for the sender.
  EXPECT_FALSE(test::PathExists(Net("006/rcv0001.txt")));
  EXPECT_FALSE(test::PathExists(Net("005/snd0001.txt")));
}

TEST_F(MailDeliveryTest, RefusalsWriteNothing) {
  // The first mail has no recipient and the second no title; each is refused with its own message.
  EXPECT_FALSE(DeliverMail(dir, me, {{}, "t", "b", {}, 2}).delivered);
  EXPECT_FALSE(DeliverMail(dir, me, {{To(6, "佐藤")}, "", "b", {}, 2}).delivered);
  EXPECT_EQ(prompt.messages, (std::vector<std::string>{"誰宛ですか", "表題がありません"}));
  EXPECT_FALSE(test::PathExists(Net("006/rcvlst.yra")));
  // Not even a serial was taken from the sender's counter.
  EXPECT_FALSE(test::PathExists(Net("005/sndnum.yra")));
}

TEST_F(MailDeliveryTest, ASerialWhoseItemStillExistsIsSkippedAfterTheCounterWraps) {
  // After 9999 the numbers start again at 1. A body file occupies 1 and an attachment list 2, so
  // the mail gets 3.
  test::WriteFileBytes(Net("006/rcvnum.yra"), Bytes(2).U16(0, 9999).data());
  test::WriteFileText(Net("006/rcv0001.txt"), "old");
  test::WriteFileText(Net("006/fil0002.lst"), "");
  ASSERT_TRUE(DeliverMail(dir, me, {{To(6, "佐藤")}, "t", "new", {}, 2}).delivered);
  EXPECT_EQ(Text("006/rcv0001.txt"), "old");
  // Byte 38 is the low half of the received serial.
  EXPECT_EQ(Read("006/rcvlst.yra")[38], 3);
}

TEST_F(MailDeliveryTest, ARecipientWhoseFilesCannotBeWrittenIsNamedToTheSender) {
  // The hook is asked about each path that is opened: an error number makes the open fail, 0 lets
  // it go on. Here the whole mailbox of 007 is out of reach.
  env.openFault = [&](const std::string& p) { return p.find("/007/") != std::string::npos ? EACCES : 0; };
  DeliveryResult r = DeliverMail(dir, me, {{To(6, "佐藤"), To(7, "鈴木")}, "t", "b", {}, 2});
  // One recipient reached is enough for the mail to count as delivered; the others are named in
  // undelivered.
  ASSERT_TRUE(r.delivered);
  EXPECT_EQ(r.undelivered, std::vector<std::string>{Sjis("鈴木")});
  ASSERT_FALSE(prompt.messages.empty());
  // The message shows the name in UTF-8, while the result above holds it in Shift-JIS.
  EXPECT_EQ(prompt.messages.back(), std::string(kIncompleteDelivery) + "\n鈴木");
  EXPECT_EQ(Read("006/rcvlst.yra").size(), 256u);
}

TEST_F(MailDeliveryTest, RecipientListSelectsThePresetRecipient) {
  test::WriteFileBytes(Net("regist.yra"), test::UserRecordBytes(Sjis("佐藤"), "006", 6)
                                              .Append(test::UserRecordBytes(Sjis("鈴木"), "007", 7))
                                              .data());
  // The preset is matched by its three-digit number, and the list keeps the order of the registry.
  auto list = LoadRecipientList(dir, "007");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].name, Sjis("佐藤"));
  EXPECT_EQ(list[1].numberText, "007");
  EXPECT_FALSE(list[0].selected);
  EXPECT_TRUE(list[1].selected);
  // An office directory that does not exist gives an empty list.
  EXPECT_TRUE(LoadRecipientList(SharedDir(env, prompt, tmp / "none"), "007").empty());
}

}  // namespace

namespace {

// The recipient opens or deletes his copy before the sender has written
// everything, so his mark of the sent copy finds nothing to mark.
struct EarlyRecipientTest : MailDeliveryTest {
  // What the recipient does in the middle of the delivery. It must be set before DeliverMail runs,
  // and it is used up by its first run.
  std::function<void()> recipientActs;
  // The recipient acts when the sender first opens `file`, still missing.
  void ActBefore(const std::string& file) {
    // The file name is captured by value, since the hook is called long after ActBefore has
    // returned.
    env.openFault = [this, file](const std::string& path) {
      if (recipientActs && path.size() > file.size() &&
          path.compare(path.size() - file.size(), file.size(), file) == 0 && !test::PathExists(path)) {
        // The action is taken out of the member before it runs, because it opens files through the
        // same environment and would otherwise set itself off again. The explicit nullptr is
        // needed, as a moved-from function is not sure to be empty.
        auto act = std::move(recipientActs);
        recipientActs = nullptr;
        act();
      }
      // The open itself is never made to fail; the hook serves only to choose the moment.
      return 0;
    };
  }
  // Reads the first record of the sender's list afresh on each call. The list must hold at least
  // one record of 256 bytes.
  ListRecord SentCopy() {
    auto b = Read("005/sndlst.yra");
    return DecodeListRecord(std::span<const uint8_t, 256>(b.data(), 256));
  }
};

TEST_F(EarlyRecipientTest, ASentCopyCatchesUpWithARecipientWhoReadItFirst) {
  recipientActs = [this] {
    // One minute later, 12:01:05, so that the time of reading can be told from the time of
    // sending.
    env.now += 60;
    ListRecord rec;
    ASSERT_EQ(OpenReceivedItem(dir, 6, 1, 0, {1, 1}, nullptr, rec), OpenedItem::kMail);
  };
  ActBefore("005/snd0001.txt");
  ASSERT_TRUE(DeliverMail(dir, me, {{To(6, "佐藤")}, "t", "b", {}, 2}).delivered);
  // Status 1 means read. The delivery itself has to bring this over, as the recipient found no
  // sent copy to mark when he opened the mail.
  EXPECT_EQ(SentCopy().status, 1);
  // Minute 1 is the recipient's time; the mail was sent in minute 0.
  EXPECT_EQ(ReadTime(SentCopy()).min, 1);
}

TEST_F(EarlyRecipientTest, ASentCopyCatchesUpWithARecipientWhoDeletedItFirst) {
  recipientActs = [this] {
    std::vector<ListLine> lines;
    // The recipient loads his list and deletes its only line, just as he would after a finished
    // delivery.
    ASSERT_TRUE(LoadListBox(dir, "006", kReceivedMail, 6, lines));
    ASSERT_TRUE(DeleteMarkedEntries(dir, "006", kReceivedMail, lines, {0}));
  };
  ActBefore("005/snd0001.txt");
  ASSERT_TRUE(DeliverMail(dir, me, {{To(6, "佐藤")}, "t", "b", {}, 2}).delivered);
  // His copy and its text stay gone: the rest of the delivery must not bring them back.
  EXPECT_TRUE(Read("006/rcvlst.yra").empty());
  EXPECT_FALSE(test::PathExists(Net("006/rcv0001.txt")));
  // Status 2 is the mark for a copy the recipient has deleted.
  EXPECT_EQ(SentCopy().status, 2);
}

}  // namespace
