// Item numbers are never drawn twice while a list record holds them, and
// writers stop where the readers stop: lists at the records the readers
// take, bodies at what they show, compaction at the list's bound.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "Bytes.h"
#include "NetDirTest.h"
#include "bbs/PostCounter.h"
#include "mail/Delivery.h"
#include "mail/MailCounters.h"
#include "memo/MemoCounter.h"
#include "phone/PhoneMemo.h"
#include "store/BodyFile.h"
#include "store/ItemCounter.h"
#include "store/ItemName.h"
#include "store/ListCompaction.h"
#include "store/ListRecord.h"

using namespace yoriai;
using test::Bytes;
using test::Sjis;

namespace {

struct SerialsAndBoundsTest : test::NetDirTest {
  void SetUp() override { MakeMailboxes({"005", "006", "bbs"}); }
  // A file of `bytes` zero bytes (sparse, so cheap at any size).
  void SizedList(const std::string& rel, int64_t bytes) {
    test::WriteFileText(Net(rel), "");
    std::filesystem::resize_file(Net(rel), uintmax_t(bytes));
  }
  int64_t Size(const std::string& rel) { return int64_t(std::filesystem::file_size(Net(rel))); }
  bool Said(const std::string& part) {
    for (const std::string& m : prompt.messages) {
      if (m.find(part) != std::string::npos) return true;
    }
    return false;
  }
};

TEST_F(SerialsAndBoundsTest, ANumberAListRecordHoldsIsNotDrawnAgainAfterTheCounterWraps) {
  // Each counter's list names its numbers in one field; the other serial
  // field (3 here) holds nothing of this counter.
  struct Case {
    const ItemCounter* counter;
    const char* dir;
    const char* list;
    size_t field, other;
  } cases[] = {
      {&kReceivedCounter, "005", "rcvlst.yra", 38, 36}, {&kSentCounter, "005", "sndlst.yra", 36, 38},
      {&kPostCounter, "bbs", "bbslst.yra", 38, 36},     {&kMemoCounter, "005", "memolst.yra", 38, 36},
      {&kGroupCounter, "005", "grplst.yra", 38, 36},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    const std::string dirText = c.dir;
    test::WriteFileBytes(Net(dirText + "/" + std::string(c.counter->fileName)), Bytes(2).U16(0, 9999).data());
    // Two records without any item file, and the cut tail of a third a
    // crash left (it names 3 too, but is no record).
    Bytes list = Bytes(256).U16(c.field, 1).U16(c.other, 3).Append(Bytes(256).U16(c.field, 2));
    list.Append(Bytes(100).U16(c.field, 3));
    test::WriteFileBytes(Net(dirText + "/" + c.list), list.data());
    EXPECT_EQ(NextItemSerial(dir, dirText, *c.counter), 3);
  }
}

TEST_F(SerialsAndBoundsTest, ACounterWhoseListCannotBeReadDrawsNothing) {
  test::WriteFileBytes(Net("005/rcvnum.yra"), Bytes(2).U16(0, 9999).data());
  test::WriteFileBytes(Net("005/rcvlst.yra"), Bytes(256).U16(38, 1).data());
  env.readFault = [](const std::string& p) { return p.find("rcvlst.yra") != std::string::npos ? EIO : 0; };
  EXPECT_EQ(NextItemSerial(dir, "005", kReceivedCounter), 0);
  EXPECT_EQ(Read("005/rcvnum.yra"), Bytes(2).U16(0, 9999).data());  // kept for the next try
}

TEST_F(SerialsAndBoundsTest, AMailWithoutFilesKeepsItsNumbersAcrossTheWrap) {
  // A mail without body or attachments has nothing but its records; after
  // 9,999 draws its numbers must not come round to a new mail.
  test::WriteFileBytes(Net("006/rcvnum.yra"), Bytes(2).U16(0, 9999).data());
  test::WriteFileBytes(Net("005/sndnum.yra"), Bytes(2).U16(0, 9999).data());
  test::WriteFileBytes(Net("006/rcvlst.yra"), Bytes(256).U8(1, 2).U16(36, 1).U16(38, 1).data());
  test::WriteFileBytes(Net("005/sndlst.yra"), Bytes(256).U8(1, 2).U16(36, 1).U16(38, 1).data());
  ASSERT_TRUE(
      DeliverMail(dir, {5, Sjis("山田")}, {{{Sjis("佐藤"), "006"}}, "t", "secret", {}, 3}).complete());
  const auto received = Read("006/rcvlst.yra");
  ASSERT_EQ(received.size(), 512u);
  EXPECT_EQ(received[256 + 38], 2);  // received serial
  EXPECT_EQ(received[256 + 36], 2);  // sender serial
  EXPECT_FALSE(test::PathExists(Net("006/rcv0001.txt")));
}

TEST_F(SerialsAndBoundsTest, AFullListRefusesTheNextRecordWithAClearMessage) {
  const std::string list = "005/memolst.yra";
  SizedList(list, (kMaxListRecords - 1) * 256);
  ASSERT_TRUE(dir.AppendRecord(Net(list), Bytes(256).data()).ok());
  EXPECT_EQ(Size(list), kMaxListRecords * 256);
  EXPECT_FALSE(dir.AppendRecord(Net(list), Bytes(256).data()).ok());
  EXPECT_EQ(Size(list), kMaxListRecords * 256);
  EXPECT_TRUE(Said("いっぱい")) << (prompt.messages.empty() ? "" : prompt.messages.back());
}

TEST_F(SerialsAndBoundsTest, MailToAFullListIsNotDeliveredAndAFullSentListIsTold) {
  struct Case {
    const char* full;
    bool delivered;
    const char* told;
  } cases[] = {
      {"006/rcvlst.yra", false, kIncompleteDelivery},
      {"005/sndlst.yra", true, kNoSentCopy},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.full);
    std::filesystem::remove_all(Net("005"));
    std::filesystem::remove_all(Net("006"));
    MakeMailboxes({"005", "006"});
    prompt.messages.clear();
    SizedList(c.full, kMaxListRecords * 256);
    const DeliveryResult r =
        DeliverMail(dir, {5, Sjis("山田")}, {{{Sjis("佐藤"), "006"}}, "t", "body", {}, 2});
    EXPECT_EQ(r.delivered, c.delivered);
    EXPECT_FALSE(r.complete());
    EXPECT_EQ(Size(c.full), kMaxListRecords * 256);
    EXPECT_TRUE(Said(c.told));
    EXPECT_TRUE(Said("いっぱい"));
    // What was written for the copy that could not be listed went again.
    EXPECT_FALSE(test::PathExists(Net(c.delivered ? "005/snd0001.txt" : "006/rcv0001.txt")));
  }
}

TEST_F(SerialsAndBoundsTest, BodiesStopWhereTheirReadersStop) {
  // The readers take a body of kMaxBodyBytes and refuse one byte more.
  SizedList("005/rcv0001.txt", kMaxBodyBytes);
  BodyView view;
  EXPECT_TRUE(ShowBodyFile(dir, Net("005/rcv0001.txt"), 2, view).ok());
  SizedList("005/rcv0002.txt", kMaxBodyBytes + 1);
  EXPECT_FALSE(ShowBodyFile(dir, Net("005/rcv0002.txt"), 2, view).ok());
  std::filesystem::remove(Net("005/rcv0001.txt"));
  std::filesystem::remove(Net("005/rcv0002.txt"));

  // So the writers refuse one byte more before writing anything.
  const std::string tooLong(size_t(kMaxBodyBytes) + 1, 'x');
  prompt.messages.clear();
  EXPECT_FALSE(WriteBodyFile(dir, "005", tooLong, 3, kPrefixMem, 0).ok());
  EXPECT_FALSE(test::PathExists(Net("005/mem0003.txt")));
  EXPECT_FALSE(prompt.messages.empty());
  prompt.messages.clear();
  EXPECT_FALSE(DeliverMail(dir, {5, Sjis("山田")}, {{{Sjis("佐藤"), "006"}}, "t", tooLong, {}, 2}).delivered);
  const OutgoingPhoneMemo memo{{{Sjis("佐藤"), "006"}}, Sjis("田中"), 0, "", tooLong};
  EXPECT_FALSE(DeliverPhoneMemo(dir, {5, Sjis("山田")}, memo, LocalDateTime(env.now)).delivered);
  EXPECT_EQ(prompt.messages, (std::vector<std::string>{kBodyTooLarge, kBodyTooLarge}));
  EXPECT_FALSE(test::PathExists(Net("006/rcvnum.yra")));
  EXPECT_FALSE(test::PathExists(Net("006/rcvlst.yra")));
}

TEST_F(SerialsAndBoundsTest, CompactionReadsNoMoreThanTheListsBound) {
  // A list at the bound (and a crash's tail) is compacted; one byte more
  // is refused unread and left as it is.
  SizedList("005/memolst.yra", kMaxListFileBytes);
  {
    std::vector<uint8_t> last = Bytes(256).U16(38, 7).data();
    FILE* f = std::fopen(Net("005/memolst.yra").c_str(), "r+b");
    ASSERT_TRUE(f);
    std::fseek(f, long((kMaxListRecords - 1) * 256), SEEK_SET);
    std::fwrite(last.data(), 1, last.size(), f);
    std::fclose(f);
  }
  auto drop7 = [](int, const ListRecord& rec) { return rec.itemNumber == 7; };
  ASSERT_TRUE(CompactList(dir, Net("005/memolst.yra"), drop7).ok());
  EXPECT_EQ(Size("005/memolst.yra"), (kMaxListRecords - 1) * 256);

  SizedList("005/grplst.yra", kMaxListFileBytes + 1);
  prompt.messages.clear();
  EXPECT_FALSE(CompactList(dir, Net("005/grplst.yra"), drop7).ok());
  EXPECT_EQ(Size("005/grplst.yra"), kMaxListFileBytes + 1);
  EXPECT_TRUE(Said("大きすぎます"));
}

}  // namespace
