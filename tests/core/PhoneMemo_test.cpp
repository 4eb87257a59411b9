// Phone memos: the records, body files and flag a memo writes, checked
// against bytes written from the format here, and what its views show.
#include "phone/PhoneMemo.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "Bytes.h"
#include "FaultEnv.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "TimeZone.h"

using namespace yoriai;
using test::Bytes;
using test::Sjis;

namespace {

struct PhoneMemoTest : ::testing::Test {
  test::TimeZone zone{"UTC"};
  test::TempDir tmp;
  test::FaultEnv env;
  test::RecordingPrompt prompt;
  SharedDir dir{env, prompt, tmp / "net"};
  MailSender taker{5, Sjis("山田")};
  // The dialog opened at 10:58; the clock says 11:03 when it is sent.
  DateTime opened = DateTime{0, 58, 10, 1, 0, 126, 4, 0, 0};

  void SetUp() override {
    for (const char* d : {"net", "net/005", "net/006", "net/007"}) test::MakeDirs(tmp / d);
    env.now = 1767265380;  // 2026-01-01 11:03:00 UTC
  }
  std::string Net(const std::string& rel) { return tmp / ("net/" + rel); }
  std::vector<uint8_t> Read(const std::string& rel) { return test::ReadFileBytes(Net(rel)); }
  // A phone-memo record as the format has it: kind 1, flags 2, the caller
  // scrambled by +1 from offset 76, the choice at 127, the number at 128.
  static Bytes Record(int partner, const char* name, int sent, int received, const std::string& caller,
                      int choice, const std::string& number) {
    Bytes b(256);
    b.U8(1, 1)
        .U8(2, 2)
        .U16(12, uint16_t(partner))
        .Text(14, Sjis(name))
        .U16(36, uint16_t(sent))
        .U16(38, uint16_t(received))
        .Date(40, 0, 58, 10, 1, 0, 126, 4, 0, 0)
        .U8(127, uint8_t(choice))
        .Text(128, number);
    for (size_t i = 0; i < caller.size(); ++i) b.U8(76 + i, uint8_t(caller[i] + 1));
    return b;
  }
};

TEST_F(PhoneMemoTest, TwoRecipientsGetTheirCopiesTheTakerTheSentOnesAndTheCallTime) {
  test::WriteFileBytes(Net("006/rcvnum.yra"), Bytes(2).U16(0, 41).data());
  OutgoingPhoneMemo memo{
      {{Sjis("佐藤"), "006"}, {Sjis("鈴木"), "007"}}, "Abe", kCallBackPlease, "03-1234-5678", "call\r\nback"};
  DeliveryResult r = DeliverPhoneMemo(dir, taker, memo, opened);
  ASSERT_TRUE(r.delivered);
  EXPECT_TRUE(r.complete());
  EXPECT_TRUE(prompt.transcript.empty());

  EXPECT_EQ(Read("006/rcvlst.yra"), Record(5, "山田", 1, 42, "Abe", 1, "03-1234-5678").data());
  EXPECT_EQ(Read("007/rcvlst.yra"), Record(5, "山田", 2, 1, "Abe", 1, "03-1234-5678").data());
  EXPECT_EQ(Read("005/sndlst.yra"), Bytes()
                                        .Append(Record(6, "佐藤", 1, 42, "Abe", 1, "03-1234-5678"))
                                        .Append(Record(7, "鈴木", 2, 1, "Abe", 1, "03-1234-5678"))
                                        .data());
  // The message, scrambled by +1, in both mailboxes; no attachment list.
  const std::vector<uint8_t> scrambled{'d', 'b', 'm', 'm', '\x0e', '\x0b', 'c', 'b', 'd', 'l'};
  EXPECT_EQ(Read("006/rcv0042.txt"), scrambled);
  EXPECT_EQ(Read("005/snd0001.txt"), scrambled);
  EXPECT_EQ(Read("005/snd0002.txt"), scrambled);
  EXPECT_FALSE(test::PathExists(Net("006/fil0042.lst")));
  EXPECT_TRUE(test::PathExists(Net("006/mail.yra")));
  EXPECT_TRUE(test::PathExists(Net("007/mail.yra")));

  PhoneMemoView view = ShowListedPhoneMemo(dir, "006", 0, {42, 1});
  ASSERT_TRUE(view.shown);
  EXPECT_EQ(view.timeLine, Sjis(" 1月 1日 10時58分"));
  EXPECT_EQ(view.caller, "Abe");
  EXPECT_EQ(view.choice, kCallBackPlease);
  EXPECT_EQ(view.number, "03-1234-5678");
  EXPECT_EQ(view.name, Sjis("山田"));
  EXPECT_EQ(view.body.text, "call\r\nback");
}

TEST_F(PhoneMemoTest, NoChoiceAndNoMessageStoreZeroAndWriteNoBody) {
  // Caller and number are cut at their widths, never inside a character.
  const std::string caller = std::string(49, 'c') + Sjis("様");
  OutgoingPhoneMemo memo{
      {{Sjis("佐藤"), "006"}}, caller, kCallBackNone, "0123456789012345678" + Sjis("内"), ""};
  ASSERT_TRUE(DeliverPhoneMemo(dir, taker, memo, opened).delivered);
  const std::string number = "0123456789012345678";
  EXPECT_EQ(Read("006/rcvlst.yra"), Record(5, "山田", 1, 1, std::string(49, 'c'), 0, number).data());
  EXPECT_FALSE(test::PathExists(Net("006/rcv0001.txt")));
  EXPECT_FALSE(test::PathExists(Net("005/snd0001.txt")));

  PhoneMemoView view = ShowListedPhoneMemo(dir, "006", 0, {1, 1});
  ASSERT_TRUE(view.shown);
  EXPECT_EQ(view.choice, kCallBackNone);
  EXPECT_EQ(view.body.change, BodyView::Change::kEmpty);
}

TEST_F(PhoneMemoTest, RefusalsWriteNothing) {
  struct Case {
    OutgoingPhoneMemo memo;
    const char* said;
  } cases[] = {
      {{{}, "Abe", 0, "", ""}, "誰宛ですか"},
      {{{{Sjis("佐藤"), "006"}}, "", 0, "", ""}, "誰からの電話ですか"},
  };
  for (const Case& c : cases) {
    prompt.transcript.clear();
    EXPECT_FALSE(DeliverPhoneMemo(dir, taker, c.memo, opened).delivered);
    ASSERT_EQ(prompt.transcript.size(), 1u);
    EXPECT_NE(prompt.transcript[0].find(c.said), std::string::npos);
  }
  EXPECT_FALSE(test::PathExists(Net("006/rcvlst.yra")));
  EXPECT_FALSE(test::PathExists(Net("005/sndlst.yra")));
}

TEST_F(PhoneMemoTest, TheViewOfAMissingOrShortRecordStaysEmpty) {
  EXPECT_FALSE(ShowListedPhoneMemo(dir, "006", 0, {1, 1}).shown);  // no list
  test::WriteFileBytes(Net("006/rcvlst.yra"), Record(5, "山田", 1, 1, "Abe", 3, "1").data());
  EXPECT_TRUE(ShowListedPhoneMemo(dir, "006", 0, {1, 1}).shown);
  EXPECT_TRUE(ShowListedPhoneMemo(dir, "006", 1, {1, 1}).shown);  // found again by its identity
  EXPECT_FALSE(ShowListedPhoneMemo(dir, "006", 0, {2, 1}).shown);
  EXPECT_FALSE(ShowListedPhoneMemo(dir, "006", -1, {1, 1}).shown);
  EXPECT_FALSE(ShowListedPhoneMemo(dir, "../x", 0, {1, 1}).shown);
  // A damaged choice reads as none chosen.
  test::WriteFileBytes(Net("006/rcvlst.yra"), Record(5, "山田", 1, 1, "Abe", 9, "1").data());
  EXPECT_EQ(ShowListedPhoneMemo(dir, "006", 0, {1, 1}).choice, kCallBackNone);
}

// The list the view was opened on may have changed under it: an older item
// deleted moves every record, and a mail may now lie where the memo was.
// The memo is found by its identity; a mail, above all a confidential one,
// is never shown by the phone-memo view, whatever its identity says.
TEST_F(PhoneMemoTest, TheViewFindsTheMemoByIdentityAndNeverShowsAMail) {
  auto mail = [&](int flags, int sent, int received) {
    Bytes b = Record(5, "山田", sent, received, "secret", 0, "");
    return b.U8(1, 2).U8(2, uint8_t(flags));
  };
  test::WriteFileBytes(Net("006/rcv0007.txt"), {'t', 'o', 'p'});
  const Bytes memo = Record(5, "山田", 4, 9, "Abe", 1, "1");
  // The memo was at index 1 when the list was loaded; a mail with the
  // memo's identity (a number drawn again) now lies where it was.
  test::WriteFileBytes(Net("006/rcvlst.yra"), Bytes().Append(memo).Append(mail(3, 4, 9)).data());
  PhoneMemoView view = ShowListedPhoneMemo(dir, "006", 1, {9, 4});
  EXPECT_FALSE(view.shown);
  test::WriteFileBytes(Net("006/rcvlst.yra"), Bytes().Append(mail(3, 3, 7)).Append(memo).data());
  view = ShowListedPhoneMemo(dir, "006", 0, {9, 4});
  ASSERT_TRUE(view.shown);
  EXPECT_EQ(view.caller, "Abe");
  struct Case {
    int kind, flags;
  } cases[] = {{2, 3}, {2, 2}, {2, 1}, {1, 3}, {1, 1}, {0, 2}, {3, 2}};
  for (const Case& c : cases) {
    test::WriteFileBytes(Net("006/rcvlst.yra"), mail(c.flags, 3, 7).U8(1, uint8_t(c.kind)).data());
    EXPECT_FALSE(ShowListedPhoneMemo(dir, "006", 0, {7, 3}).shown) << c.kind << " " << c.flags;
  }
}

}  // namespace
