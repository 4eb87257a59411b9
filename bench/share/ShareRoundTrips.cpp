// What a user waits for on a network drive: each action through the
// simulated drive (yoriai-sharesim, one mount point as one machine), at a
// round trip of 1 ms and of 5 ms, counted in requests the server served,
// beside a floor doing the same job in bare system calls from the formats
// (named as the action with "Bare" after it). The offices are written
// straight into the backing directory, so setting up costs nothing.
//
//   yoriai-share-bench SHARESIM [benchmark options]
#include <cstdio>
#include <thread>

#include "ShareBench.h"
#include "app/Polling.h"
#include "board/BoardListing.h"
#include "chat/ChatRoom.h"
#include "mail/Delivery.h"
#include "mail/MailLists.h"
#include "store/ListFile.h"

namespace yoriai::bench {
namespace {

void IdleTick(benchmark::State& state, long delayUs) {
  ShareOffice office(delayUs, 2);
  AppState app;
  app.userNumber = 1;
  app.userNumberText = "001";
  StatWatch quiet;  // kept from tick to tick, as the poller keeps it
  auto tick = [&] {
    const MailboxFindings f = CheckMailbox(office.net, app, true, true, nullptr, quiet);
    Require(!f.mail.found && !f.message.found);
  };
  bool learnt = false;  // what the program's first tick learns, not counted
  Measure(state, office, tick, [&] { learnt = learnt || (tick(), true); });
}

void IdleTickBare(benchmark::State& state, long delayUs) {
  ShareOffice office(delayUs, 2);
  // Nothing new shows as a mailbox that has not changed: one stat.
  Measure(state, office, [&] {
    struct stat st {};
    Require(::stat(office.At("001").c_str(), &st) == 0);
  });
}

void OpenReceived(benchmark::State& state, long delayUs, int records) {
  ShareOffice office(delayUs, 2);
  FillReceived(office, records);
  Measure(state, office, [&] {
    std::vector<ListLine> lines;
    Require(LoadListBox(office.net, "001", kReceivedMail, 1, lines) && lines.size() == size_t(records));
  });
}

void OpenReceivedBare(benchmark::State& state, long delayUs, int records) {
  ShareOffice office(delayUs, 2);
  FillReceived(office, records);
  Measure(state, office, [&] {
    const int fd = BareOpenLocked(office.At("001/rcvlst.yra"), O_RDONLY, F_RDLCK);
    Require(BareReadAll(fd).size() == size_t(records) * kListRecordSize);
    ::close(fd);
  });
}

void ChatPoll(benchmark::State& state, long delayUs) {
  ShareOffice office(delayUs, 2);
  Require(!office.share.ok() || SayLine(office.server, "user2", "hello").ok());
  if (office.share.ok()) {
    // Said a minute ago, and the drive's cached attributes have expired.
    const std::string conversation = office.share.Server() + "/cha/chat.yra";
    std::filesystem::last_write_time(
        conversation, std::filesystem::last_write_time(conversation) - std::chrono::minutes(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  }
  yoriai::ChatPoll poll(0);
  (void)poll.Poll(office.net);
  Measure(state, office, [&] { Require(poll.Poll(office.net).text.empty()); });
}

void ChatPollBare(benchmark::State& state, long delayUs) {
  ShareOffice office(delayUs, 2);
  Require(!office.share.ok() || SayLine(office.server, "user2", "hello").ok());
  Measure(state, office, [&] {
    struct stat st {};
    Require(::stat(office.At("cha/chat.yra").c_str(), &st) == 0);
  });
}

constexpr int kBoardUsers = 100;

// An office of kBoardUsers whose user 001 shows all of them on his board.
struct BoardOffice : ShareOffice {
  explicit BoardOffice(long delayUs) : ShareOffice(delayUs, kBoardUsers) {
    if (!share.ok()) return;
    std::filesystem::copy_file(share.Server() + "/regist.yra", share.Server() + "/001/regist.yra");
  }
};

void OpenBoard(benchmark::State& state, long delayUs) {
  BoardOffice office(delayUs);
  Measure(state, office, [&] {
    Require(ListBoard(office.net, "001").size() == size_t(kBoardUsers) + 1,
            "the board does not list every user");
  });
}

void OpenBoardBare(benchmark::State& state, long delayUs) {
  BoardOffice office(delayUs);
  Measure(state, office, [&] {
    const int reg =
        BareOpenLocked(office.At("001/regist.yra"), O_RDONLY, F_RDLCK);  // the user's own display list
    const size_t users = BareReadAll(reg).size() / 64;
    ::close(reg);
    for (size_t u = 1; u <= users; ++u) {
      char rel[32];
      std::snprintf(rel, sizeof rel, "%03zu/bord.yra", u);
      const int fd = ::open(office.At(rel).c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;  // nobody entered a status yet
      Require(BareLock(fd, F_RDLCK));
      uint8_t rec[256];
      Require(::pread(fd, rec, sizeof rec, 0) >= 0);
      ::close(fd);
    }
  });
}

std::vector<uint8_t> g_attachment(1 << 20, 0x5a);

std::string AttachmentFile(const BenchDir& local) {
  const std::string path = local.path() + "/plan.doc";
  BareWriteFile(path, g_attachment);
  return path;
}

void SendMail(benchmark::State& state, long delayUs, int recipients) {
  ShareOffice office(delayUs, recipients + 1);
  BenchDir local;
  OutgoingMail mail;
  for (int r = 2; r <= recipients + 1; ++r) {
    char text[16];
    std::snprintf(text, sizeof text, "%03d", r);
    mail.recipients.push_back({"user" + std::to_string(r), text, false});
  }
  mail.title = "plan";
  mail.body = "see the plan\r\n";
  mail.attachments.push_back({AttachmentFile(local), "plan.doc", "plan"});
  Measure(state, office, [&] {
    const DeliveryResult r = DeliverMail(office.net, {1, "user1"}, mail);
    Require(r.complete(), "the mail was not delivered whole");
  });
}

// Per recipient: the two serials, the body, the attachment copied in and
// renamed when whole, its list, the record, the flag; then the sender's copy.
void SendMailBare(benchmark::State& state, long delayUs, int recipients) {
  ShareOffice office(delayUs, recipients + 1);
  const std::vector<uint8_t> body(14, 'b'), attachmentList(1024, 0), record(256, 0);
  Measure(state, office, [&] {
    for (int r = 2; r <= recipients + 1; ++r) {
      char box[16], name[32];
      std::snprintf(box, sizeof box, "%03d/", r);
      const uint16_t n = BareNextSerial(office.At(box + std::string("rcvnum.yra")));
      BareNextSerial(office.At("001/sndnum.yra"));
      std::snprintf(name, sizeof name, "rcv%04d.txt", n);
      BareWriteFile(office.At(box + std::string(name)), body);
      std::snprintf(name, sizeof name, "att%04d.doc", n);
      BareWriteFile(office.At(box + std::string("~att.tmp")), g_attachment);
      Require(::rename(office.At(box + std::string("~att.tmp")).c_str(),
                       office.At(box + std::string(name)).c_str()) == 0);
      std::snprintf(name, sizeof name, "fil%04d.yra", n);
      BareWriteFile(office.At(box + std::string(name)), attachmentList);
      BareAppend(office.At(box + std::string("rcvlst.yra")), record);
      BareWriteFile(office.At(box + std::string("mail.yra")), {});
      BareWriteFile(office.At("001/snd" + std::to_string(n) + ".txt"), body);
      BareAppend(office.At("001/sndlst.yra"), record);
    }
  });
}

void RegisterAll() {
  Register("IdleTick", IdleTick, IdleTickBare);
  for (int records : {1000, 10000}) {
    Register(
        "OpenReceived" + std::to_string(records),
        [records](benchmark::State& s, long d) { OpenReceived(s, d, records); },
        [records](benchmark::State& s, long d) { OpenReceivedBare(s, d, records); });
  }
  RegisterMessageBenchmarks();
  Register("ChatPoll", ChatPoll, ChatPollBare);
  Register("OpenBoard100", OpenBoard, OpenBoardBare);
  for (int recipients : {1, 10}) {
    Register(
        "SendMail1MBTo" + std::to_string(recipients),
        [recipients](benchmark::State& s, long d) { SendMail(s, d, recipients); },
        [recipients](benchmark::State& s, long d) { SendMailBare(s, d, recipients); });
  }
}

}  // namespace
}  // namespace yoriai::bench

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: yoriai-share-bench SHARESIM [benchmark options]\n");
    return 2;
  }
  yoriai::bench::g_sharesim = argv[1];
  argv[1] = argv[0];
  ++argv;
  --argc;
  yoriai::bench::RegisterAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
