// Opening received and sent items: marking both copies, the password of a
// confidential item, and the mail view.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Bytes.h"
#include "NetDirTest.h"
#include "mail/Compose.h"
#include "mail/Delivery.h"
#include "mail/MailLists.h"
#include "mail/Reading.h"
#include "users/UserRecord.h"

using namespace yoriai;
using test::Bytes;
using test::Sjis;

namespace {

// Delivers mails from 005 to 007 and opens them from either side, checking the returned kind, the
// record handed back and the marks in both list files. Open loads the list box first, as a window
// would, and passes the number of lines and the identity of the chosen line, so the code under
// test can find the record again in a file that has changed. Answer gives a password callback that
// counts its calls in asked. Some tests write the list files themselves.
struct MailReadingTest : test::NetDirTest {
  int asked = 0;

  void SetUp() override { MakeMailboxes({"005", "007"}); }
  // 005 sends `count` mails to 007.
  void Send(int count, int flags = 2, const std::string& body = "body") {
    // Titles t0, t1 and so on tell which record was opened. The tests send flags 3 for a
    // confidential mail and 2 for an ordinary one.
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(DeliverMail(dir, {5, Sjis("山田")},
                              {{{Sjis("鈴木"), "007"}}, "t" + std::to_string(i), body, {}, flags})
                      .delivered);
    }
  }
  // Opens line `line` of the user's list as the window shows it.
  OpenedItem Open(bool sent, int user, int line, const PasswordAsk& ask, ListRecord& rec) {
    std::vector<ListLine> lines;
    EXPECT_TRUE(LoadListBox(dir, UserNumberText(user), sent ? kSentMail : kReceivedMail, user, lines));
    const EntryIdentity shown = size_t(line) < lines.size() ? lines[size_t(line)].identity : EntryIdentity{};
    return sent ? OpenSentItem(dir, user, int(lines.size()), line, shown, ask, rec)
                : OpenReceivedItem(dir, user, int(lines.size()), line, shown, ask, rec);
  }
  PasswordAsk Answer(bool right) {
    return [this, right] {
      ++asked;
      return right;
    };
  }
};

TEST_F(MailReadingTest, OpeningMarksBothCopiesOnce) {
  Send(3);
  env.now = 1767268805;  // 12:00:05
  ListRecord rec;
  // The top line of three is the newest record, index 2.
  ASSERT_EQ(Open(false, 7, 0, Answer(true), rec), OpenedItem::kMail);
  EXPECT_EQ(rec.PlainTitle(), "t2");
  EXPECT_EQ(asked, 0);
  const Bytes readTime = Bytes(18).Date(0, 5, 0, 12, 1, 0, 126, 4, 0, 0);
  // Records are 256 bytes and the file runs oldest first, so index 2 starts at byte 512. Byte 0 is
  // the read mark, and the 18 bytes from 58 hold the read time, ending where the title begins at
  // 76.
  auto received = Read("007/rcvlst.yra");
  auto sent = Read("005/sndlst.yra");
  EXPECT_EQ(received[512], 1);
  EXPECT_EQ(received[0], 0);
  EXPECT_EQ(std::vector<uint8_t>(received.begin() + 512 + 58, received.begin() + 512 + 76), readTime.data());
  EXPECT_EQ(sent[512], 1);
  EXPECT_EQ(sent[256], 0);
  EXPECT_EQ(std::vector<uint8_t>(sent.begin() + 512 + 58, sent.begin() + 512 + 76), readTime.data());

  env.now += 3600;  // a second open changes nothing
  ASSERT_EQ(Open(false, 7, 0, Answer(true), rec), OpenedItem::kMail);
  EXPECT_EQ(Read("007/rcvlst.yra"), received);
  EXPECT_EQ(Read("005/sndlst.yra"), sent);
}

TEST_F(MailReadingTest, AConfidentialItemAsksThePasswordAndStaysMarkedAfterACancel) {
  Send(1, 3);
  ListRecord rec;
  EXPECT_EQ(Open(false, 7, 0, Answer(false), rec), OpenedItem::kRefused);
  EXPECT_EQ(asked, 1);
  // The marks are there although the password was refused, so marking does not wait for the
  // answer.
  EXPECT_EQ(Read("007/rcvlst.yra")[0], 1);
  EXPECT_EQ(Read("005/sndlst.yra")[0], 1);
  EXPECT_EQ(Open(true, 5, 0, Answer(true), rec), OpenedItem::kMail);
  EXPECT_EQ(asked, 2);
}

TEST_F(MailReadingTest, ListsThatCannotBeReadOrRecordsOfOtherKindsOpenNothing) {
  ListRecord rec;
  EXPECT_EQ(OpenReceivedItem(dir, 7, 1, 0, {}, nullptr, rec), OpenedItem::kListUnavailable);
  // Kind 4 in byte 1, where mail records have 2, so there is nothing to open as a mail.
  test::WriteFileBytes(Net("007/rcvlst.yra"), Bytes(256).U8(1, 4).U16(38, 1).data());
  EXPECT_EQ(Open(false, 7, 0, nullptr, rec), OpenedItem::kNothing);
  // The caller believes in two lines, so the top one is index 1, but the file has a single record.
  EXPECT_EQ(OpenReceivedItem(dir, 7, 2, 0, {2, 0}, nullptr, rec),
            OpenedItem::kNothing);  // line past the file
}

TEST_F(MailReadingTest, TheSentCopyMarkedIsTheOneWithBothSerials) {
  auto mail = [](int partner, int item) {
    return Bytes(256).U8(1, 2).U8(2, 2).U16(12, uint16_t(partner)).U16(36, 1).U16(38, uint16_t(item));
  };
  // Both sent records carry sender serial 1 at offset 36; the recipient's serial at 38 is 1 in the
  // first and 2 in the second. The received mail has 1 and 2, so the second one must be marked.
  test::WriteFileBytes(Net("007/rcvlst.yra"), mail(5, 2).data());
  // An older sent copy with the same sender serial, from before the counter wrapped.
  test::WriteFileBytes(Net("005/sndlst.yra"), mail(6, 1).Append(mail(7, 2)).data());
  ListRecord rec;
  ASSERT_EQ(Open(false, 7, 0, nullptr, rec), OpenedItem::kMail);
  EXPECT_EQ(Read("005/sndlst.yra")[0], 0);
  EXPECT_EQ(Read("005/sndlst.yra")[256], 1);
}

TEST_F(MailReadingTest, AListRewrittenSinceItWasShownOpensTheShownRecordOrNothing) {
  Send(3);
  std::vector<ListLine> lines;
  ASSERT_TRUE(LoadListBox(dir, "007", kReceivedMail, 7, lines));
  // The sender takes back the oldest mail meanwhile: the others move up.
  const std::vector<uint8_t> before = Read("007/rcvlst.yra");
  test::WriteFileBytes(Net("007/rcvlst.yra"), std::vector<uint8_t>(before.begin() + 256, before.end()));
  ListRecord rec;
  ASSERT_EQ(OpenReceivedItem(dir, 7, 3, 0, lines[0].identity, nullptr, rec), OpenedItem::kMail);
  EXPECT_EQ(rec.PlainTitle(), "t2");
  EXPECT_EQ(Read("007/rcvlst.yra")[256], 1);
  EXPECT_EQ(Read("007/rcvlst.yra")[0], 0);
  EXPECT_EQ(OpenReceivedItem(dir, 7, 3, 2, lines[2].identity, nullptr, rec), OpenedItem::kNothing);
}

TEST_F(MailReadingTest, TheViewShowsTimePartnerTitleBodyAndAttachments) {
  test::WriteFileText(tmp / "a.doc", "DOC");
  env.now = 1767268805;
  ASSERT_TRUE(
      DeliverMail(dir, {5, Sjis("山田")},
                  {{{Sjis("鈴木"), "007"}}, Sjis("見積"), "x\r\ny", {{tmp / "a.doc", "C:\\a.doc", ""}}, 3})
          .delivered);
  ListRecord rec;
  ASSERT_EQ(Open(false, 7, 0, Answer(true), rec), OpenedItem::kMail);
  MailView view = LoadMailView(dir, 7, rec, false);
  EXPECT_EQ(view.timeLine, Sjis(" 1月 1日 12時 0分"));
  EXPECT_EQ(view.partnerLine, Sjis("山田様から"));
  EXPECT_EQ(view.title, Sjis("見積"));
  EXPECT_EQ(view.presetRecipient, "005");
  EXPECT_EQ(view.body.change, BodyView::Change::kSet);
  EXPECT_EQ(view.body.text, "x\r\ny");
  ASSERT_TRUE(view.attachments && view.attachments->size() == 1);
  EXPECT_EQ((*view.attachments)[0].file, Net("007/att0001.doc"));

  ASSERT_EQ(Open(true, 5, 0, Answer(true), rec), OpenedItem::kMail);
  MailView sent = LoadMailView(dir, 5, rec, true);
  EXPECT_EQ(sent.partnerLine, Sjis("鈴木様へ"));
  EXPECT_EQ(sent.presetRecipient, "007");
  EXPECT_EQ(sent.body.text, "x\r\ny");
  ASSERT_TRUE(sent.attachments && sent.attachments->size() == 1);

  // Forwarding stores the attachment anew in the new recipient's mailbox.
  ComposeFill fwd =
      FillFromView(ComposeMode::kForward, view.title, view.body.text, view.partnerLine, *view.attachments);
  ASSERT_TRUE(
      DeliverMail(dir, {7, Sjis("鈴木")}, {{{Sjis("山田"), "005"}}, fwd.title, fwd.body, fwd.attachments, 2})
          .delivered);
  // Attachment numbers run per mailbox: the forwarded copy is att0001.doc in 005 as well, while
  // the one in 007 stays.
  EXPECT_EQ(test::ReadText(Net("005/att0001.doc")), "DOC");
  EXPECT_TRUE(test::PathExists(Net("007/att0001.doc")));
}

TEST_F(MailReadingTest, AMailWithoutAttachmentsOrBodyHasNeither) {
  Send(1, 2, "");
  ListRecord rec;
  ASSERT_EQ(Open(false, 7, 0, nullptr, rec), OpenedItem::kMail);
  MailView view = LoadMailView(dir, 7, rec, false);
  // No attachments is told as an absent value, not as an empty list, and an empty body has a
  // change kind of its own.
  EXPECT_FALSE(view.attachments.has_value());
  EXPECT_EQ(view.body.change, BodyView::Change::kEmpty);
}

}  // namespace
