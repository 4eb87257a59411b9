// The fault sweep: every changing operation of every room, run on a small
// office with the file system failing at each of its calls that change the
// disk in turn (FaultPlan), as a full disk from there on, one I/O error, and
// a stop (the state a crash leaves). After each run:
//   - every file is what was stored before or what a clean run writes,
//     never a cut or mixed one (earlier records, other items' files);
//   - the office check finds nothing but what a repair removes (item
//     files no record names, leftover temporaries), so every listed item
//     is whole;
//   - an operation that reported success did all of it, and one that
//     failed said why;
//   - a failed one, run again without the fault and repaired, leaves the
//     office as one clean run does: one item, not two.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "Bytes.h"
#include "FaultEnv.h"
#include "RecordingPrompt.h"
#include "TempDir.h"
#include "TimeZone.h"
#include "admin/OfficeSetup.h"
#include "app/EnvironmentSettings.h"
#include "app/ProgramSettings.h"
#include "bbs/PostList.h"
#include "bbs/Posts.h"
#include "board/Destinations.h"
#include "board/StatusFiles.h"
#include "calendar/ScheduleChanges.h"
#include "calendar/ScheduleRecord.h"
#include "chat/ChatRoom.h"
#include "check/OfficeCheck.h"
#include "demo/DemoContent.h"
#include "launcher/LauncherMenu.h"
#include "launcher/LauncherRegions.h"
#include "mail/Delivery.h"
#include "mail/Groups.h"
#include "mail/MailLists.h"
#include "mail/MailLog.h"
#include "mail/Reading.h"
#include "memo/MemoList.h"
#include "memo/MemoPad.h"
#include "message/MessageFile.h"
#include "phone/PhoneMemo.h"
#include "settings/LocalSettings.h"
#include "settings/Login.h"
#include "settings/Registration.h"
#include "settings/SettingsKeys.h"
#include "store/ListDelete.h"
#include "store/ListFile.h"
#include "users/Password.h"

using namespace yoriai;
namespace fs = std::filesystem;
using test::FaultMode;
using test::Sjis;

namespace {

// The clock of every run: an hour after the sweep started, so what a run
// writes is old enough for the repair to remove when nothing names it.
time_t SweepClock() {
  static const time_t now = time(nullptr) + 3600;
  return now;
}

// One run's office: the network directory, the local settings folder and
// the installed data folder under `root`, reached through one FaultEnv;
// files from outside the office (attachments, logs) in root/outside.
struct Office {
  explicit Office(const std::string& r) : root(r) {
    env.skipSync = true;
    env.now = SweepClock();
  }
  std::string root;
  test::FaultEnv env;
  test::RecordingPrompt prompt;
  SharedDir net{env, prompt, root + "/net"};
  SharedDir config{env, prompt, root + "/config"};
  LauncherDirs dirs{root + "/config", root + "/data"};
  AppState app;
  std::string Outside(const std::string& name) const { return root + "/outside/" + name; }
};

struct Outcome {
  bool ok = false;
  std::string why;  // what the operation itself gave as the reason
  // What a user does again after this failure; empty: the same operation.
  std::function<Outcome(Office&)> retry = nullptr;
  // Directories where the operation told a lesser failure it leaves (a
  // sender's copy, a new-mail flag not written): doing again what failed
  // does not make it up, so they are not compared with a clean run's.
  std::set<std::string> toldShort = {};
};

Outcome Of(const Status& s) { return {s.ok(), s.ok() ? "" : s.path + " " + std::to_string(s.sysErrno)}; }
Outcome Of(bool ok) { return {ok, ""}; }
Outcome Of(LogExport e) { return Of(e == LogExport::kDone); }

struct Row {
  const char* name;
  std::function<Outcome(Office&)> run;
  // Set while the row fails on today's code: what fails. Its runs are
  // still made and their findings printed, and the row is skipped; once it
  // passes, the flag left set is a failure, so it is cleared.
  const char* knownFailure = nullptr;
  // Made on the office before the sweep of this row, without faults.
  std::function<void(Office&)> prepare = nullptr;
  // Files whose new content differs from run to run (a salted digest):
  // the office check judges them, not a comparison.
  std::vector<std::string> varying = {};
  // A finding of the office check that a failure may leave because nothing
  // can undo it once the disk stops, and that loses nothing.
  const char* tolerated = nullptr;
  // Its items for several recipients take the numbers their draws give, so
  // one that failed shifts the numbers of those after it: after a failure,
  // a file it made or records it appended are judged by the office check
  // and by the run again, not by a clean run's bytes.
  bool renumbers = false;
  // What it writes is kept up without the user (a cleanup, a value read
  // again next time): a failure to write leaves the file as it was, says
  // nothing and never fails the operation.
  bool bestEffort = false;
};

// Test listings name a row, not its bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// A registration that drew a number and could not complete leaves it taken:
// a number is skipped, nothing is lost.
constexpr char kNumberLeftTaken[] = "番号表で使用中の番号を持つ利用者が登録されていません";

using Tree = std::map<std::string, std::vector<uint8_t>>;

Tree Snapshot(const std::string& root) {
  Tree tree;
  for (const char* part : {"net", "config"}) {
    const fs::path base = fs::path(root) / part;
    if (!fs::exists(base)) continue;
    for (const auto& e : fs::recursive_directory_iterator(base)) {
      if (!e.is_regular_file()) continue;
      std::vector<uint8_t>& bytes = tree[fs::relative(e.path(), root).string()];
      bytes.resize(size_t(e.file_size()));
      std::ifstream(e.path(), std::ios::binary)
          .read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    }
  }
  return tree;
}

// Per directory, the sizes of its files: what a run leaves without regard
// to which numbers it drew.
std::map<std::string, std::multiset<size_t>> Shape(const Tree& tree) {
  std::map<std::string, std::multiset<size_t>> shape;
  for (const auto& [path, bytes] : tree) shape[fs::path(path).parent_path().string()].insert(bytes.size());
  return shape;
}

std::optional<std::vector<uint8_t>> At(const Tree& tree, const std::string& path) {
  auto it = tree.find(path);
  return it == tree.end() ? std::nullopt : std::optional(it->second);
}

bool IsRepairable(const FileProblem& p) { return p.repair != Repair::kNone; }

// The office check's findings that a repair would not remove.
std::vector<std::string> Damage(Office& o) {
  std::vector<std::string> found;
  for (const FileProblem& p : CheckOffice(o.net)) {
    if (!IsRepairable(p)) found.push_back(p.path + ": " + p.what);
  }
  return found;
}

// A list (its name ends in "lst.yra") that holds what it held and some of
// the records a clean run appends, whole: an operation on several items
// (one mail to two recipients) that did part of its work.
bool PartOfTheAppends(const std::optional<std::vector<uint8_t>>& before,
                      const std::optional<std::vector<uint8_t>>& clean,
                      const std::optional<std::vector<uint8_t>>& now) {
  const std::vector<uint8_t> none;
  const std::vector<uint8_t>& old = before ? *before : none;
  if (!clean || !now || clean->size() <= old.size() || now->size() < old.size() ||
      !std::equal(old.begin(), old.end(), clean->begin()) ||
      !std::equal(old.begin(), old.end(), now->begin()) ||
      (now->size() - old.size()) % kListRecordSize != 0) {
    return false;
  }
  for (size_t at = old.size(); at < now->size(); at += kListRecordSize) {
    bool appended = false;
    for (size_t c = old.size(); c + kListRecordSize <= clean->size() && !appended; c += kListRecordSize) {
      appended = std::equal(now->begin() + long(at), now->begin() + long(at + kListRecordSize),
                            clean->begin() + long(c));
    }
    if (!appended) return false;
  }
  return true;
}

// Records appended whole after what the list held, no more than a clean
// run appends (whatever numbers they carry).
bool WholeAppends(const std::optional<std::vector<uint8_t>>& before,
                  const std::optional<std::vector<uint8_t>>& clean,
                  const std::optional<std::vector<uint8_t>>& now) {
  const size_t old = before ? before->size() : 0;
  return clean && now && now->size() >= old && now->size() <= clean->size() &&
         (now->size() - old) % kListRecordSize == 0 &&
         (!before || std::equal(before->begin(), before->end(), now->begin()));
}

// A counter (2 bytes) between what it held and what a clean run leaves: a
// number was drawn for an item that then failed. It is skipped; nothing is
// lost.
bool DrawnMeanwhile(const std::string& path, const std::optional<std::vector<uint8_t>>& before,
                    const std::optional<std::vector<uint8_t>>& clean,
                    const std::optional<std::vector<uint8_t>>& now) {
  auto value = [](const std::optional<std::vector<uint8_t>>& c) {
    return c && c->size() == 2 ? int((*c)[0] | (*c)[1] << 8) : -1;
  };
  const int was = before ? value(before) : 0, is = value(now);
  return path.ends_with("num.yra") && was >= 0 && is > was && is <= value(clean);
}

void Restore(const std::string& from, const std::string& to) {
  fs::remove_all(to);
  fs::copy(from, to, fs::copy_options::recursive);
}

// The demo office, settings of its user 1 and launcher files, and an
// attachment to send from outside the office.
void MakeBaseOffice(const std::string& root) {
  Office o(root);
  test::MakeDirs(root + "/outside");
  test::MakeDirs(root + "/data");
  test::WriteFileText(root + "/outside/見積.txt", std::string(3000, 'x'));
  ASSERT_TRUE(InitNetworkDirectory(o.net).ok());
  ASSERT_TRUE(AddDemoOffice(o.net).ok());
  ASSERT_TRUE(AddDemoContent(o.net).ok());
  // The local settings as the set-up leaves them, user 1's as his first run does.
  ASSERT_TRUE(MakeConfigDirectory(o.config).ok());
  ASSERT_TRUE(WriteSetting(LocalProfile(o.config, o.app), setting::kNetDir, o.net.root()).ok());
  test::WriteFileText(root + "/net/001/yra.ini", "[Environment]\r\nMailPopup=1\r\n");
  LauncherRegions regions;
  SetFunctionRegion(regions, 0, Rect{0, 0, 10, 10});
  ASSERT_TRUE(WriteMenuFile(o.config, o.dirs, regions));
  ASSERT_TRUE(
      WriteProgramFile(o.config, o.dirs, {ProgramRecord{Rect{20, 20, 40, 40}, 101, "電卓", "/usr/bin/bc"}}));
}

std::vector<ListLine> Lines(Office& o, const std::string& box, const ListDescriptor& list, int reader) {
  std::vector<ListLine> lines;
  EXPECT_TRUE(LoadListBox(o.net, box, list, reader, lines));
  return lines;
}

std::vector<RecipientEntry> Recipients(Office& o, std::initializer_list<const char*> numbers) {
  std::vector<RecipientEntry> chosen;
  for (RecipientEntry& e : LoadRecipientList(o.net, "")) {
    for (const char* n : numbers) {
      if (e.numberText == n) chosen.push_back(e);
    }
  }
  return chosen;
}

// The oldest schedule of `user`'s list, as a list showed it.
ShownSchedule FirstSchedule(Office& o, int user) {
  std::vector<ListRecord> newestFirst;
  EXPECT_TRUE(ReadSchedules(o.net, UserNumberText(user), newestFirst));
  if (newestFirst.empty()) return {};
  return ShownSchedule::Of(newestFirst.back(), 0);
}

ChatMember Member(Office& o, int number) { return MakeChatMember(FindUserByNumber(o.net, number), number); }

// A delivery that names recipients it could not reach is sent again to
// them alone, as its message asks; one listed for everybody has succeeded,
// saying what of the rest (a flag, the sender's copy) it could not write.
Outcome OfDelivery(const DeliveryResult& r, const std::vector<RecipientEntry>& to,
                   Outcome (*resend)(Office&, std::vector<std::string> only)) {
  // Listed for everybody, with what did not follow told.
  Outcome out{r.delivered && r.undelivered.empty(), ""};
  if (r.delivered && !out.ok) {
    out.retry = [missed = r.undelivered, resend](Office& again) { return resend(again, missed); };
  }
  if (!r.noSentCopy.empty()) out.toldShort.insert("net/001");
  for (const RecipientEntry& e : to) {
    if (std::count(r.unflagged.begin(), r.unflagged.end(), e.name))
      out.toldShort.insert("net/" + e.numberText);
  }
  return out;
}

// The mail to the recipients of `numbers` whose names `only` holds (all
// when empty).
Outcome SendMail(Office& o, std::vector<std::string> only = {}) {
  std::vector<RecipientEntry> to = Recipients(o, {"002", "003"});
  if (!only.empty()) {
    std::erase_if(to,
                  [&](const RecipientEntry& e) { return std::count(only.begin(), only.end(), e.name) == 0; });
  }
  OutgoingMail mail{to,
                    Sjis("見積"),
                    Sjis("本文です\r\n"),
                    {{o.Outside("見積.txt"), Sjis("C:\\見積.txt"), Sjis("見積書")}},
                    kMailFlagsNormal};
  return OfDelivery(DeliverMail(o.net, {1, FindUserByNumber(o.net, 1)}, mail), to, SendMail);
}

Outcome SendPhoneMemo(Office& o, std::vector<std::string> only = {}) {
  std::vector<RecipientEntry> to = Recipients(o, {"002"});
  if (!only.empty()) {
    std::erase_if(to,
                  [&](const RecipientEntry& e) { return std::count(only.begin(), only.end(), e.name) == 0; });
  }
  OutgoingPhoneMemo memo{to, Sjis("山田商事"), kCallBackPlease, "03-1234-5678",
                         Sjis("折り返しお願いします\r\n")};
  return OfDelivery(
      DeliverPhoneMemo(o.net, {1, FindUserByNumber(o.net, 1)}, memo, LocalDateTime(o.env.Now())), to,
      SendPhoneMemo);
}

Outcome DeleteLine0(Office& o, const std::string& box, int user, const ListDescriptor& list) {
  auto lines = Lines(o, box, list, user);
  if (lines.empty()) return {false, "no line"};
  bool removed = false;
  (void)DeleteEntry(o.net, box, list, int(lines.size()), 0, lines[0].identity, removed);
  return Of(removed);
}

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      // Mail.
      {"MailSend", [](Office& o) { return SendMail(o); }, nullptr, nullptr, {}, nullptr, true},
      // The attachment copied in pieces, as where the kernel does not copy.
      {"MailSendCopyInPieces",
       [](Office& o) {
         o.env.copyFault = [](const std::string&) { return EXDEV; };
         return SendMail(o);
       },
       nullptr,
       nullptr,
       {},
       nullptr,
       true},
      {"MailDeleteReceived", [](Office& o) { return DeleteLine0(o, "002", 2, kReceivedMail); }},
      {"MailOpen",
       [](Office& o) {
         auto lines = Lines(o, "002", kReceivedMail, 2);
         ListRecord rec;
         const OpenedItem item = OpenReceivedItem(
             o.net, 2, int(lines.size()), 0, lines.at(0).identity, [] { return true; }, rec);
         return Of(item == OpenedItem::kMail || item == OpenedItem::kPhoneMemo);
       }},
      {"MailExport",
       [](Office& o) {
         auto lines = Lines(o, "002", kReceivedMail, 2);
         return Of(
             ExportMailLog(o.net, 2, kListReceived, lines, {0}, o.Outside("log.txt"), [] { return true; }));
       }},
      {"PhoneMemoSend", [](Office& o) { return SendPhoneMemo(o); }},
      {"GroupAdd",
       [](Office& o) {
         std::vector<GroupMember> members = MembersOf(Recipients(o, {"002", "003"}));
         int group = 0;
         return Of(CreateGroup(o.net, {1, FindUserByNumber(o.net, 1)}, Sjis("営業"), members, group));
       }},
      {"GroupDelete", [](Office& o) { return DeleteLine0(o, UserNumberText(1), 1, kGroups); }, nullptr,
       [](Office& o) {
         int group = 0;
         ASSERT_TRUE(CreateGroup(o.net, {1, FindUserByNumber(o.net, 1)}, Sjis("営業"),
                                 MembersOf(Recipients(o, {"002"})), group)
                         .ok());
       }},
      // Instant messages.
      {"MessageSend",
       [](Office& o) { return Of(WriteMessage(o.net, "002", Sjis("山田"), Sjis("会議です"))); }},
      {"MessageTake",
       [](Office& o) {
         std::string text;
         Status s = TakeMessages(o.net, "002", text);
         return Outcome{s.ok() && !text.empty(), s.path};
       },
       nullptr,
       [](Office& o) { ASSERT_TRUE(WriteMessage(o.net, "002", Sjis("山田"), Sjis("会議です")).ok()); }},
      // The chat room.
      {"ChatEnter",
       [](Office& o) {
         int64_t shown = 0;
         return Of(EnterChat(o.net, Member(o, 4), shown));
       }},
      {"ChatEnterEmptyRoom",
       [](Office& o) {
         int64_t shown = 0;
         return Of(EnterChat(o.net, Member(o, 4), shown));
       },
       nullptr, [](Office& o) { fs::remove_all(o.root + "/net/cha"); }},
      {"ChatSay", [](Office& o) { return Of(SayLine(o.net, Sjis("山田"), Sjis("こんにちは"))); }},
      {"ChatLeave", [](Office& o) { return Of(LeaveChat(o.net, Member(o, 1))); }},
      {"ChatLeaveLast", [](Office& o) { return Of(LeaveChat(o.net, Member(o, 1))); }, nullptr,
       [](Office& o) {
         const auto only = EncodeChatMember(Member(o, 1));
         test::WriteFileBytes(o.root + "/net/cha/user.yra", {only.begin(), only.end()});
       }},
      // Bulletin boards.
      {"PostAdd",
       [](Office& o) {
         PostContent post{
             Sjis("休日"), Sjis("本文\r\n"), {{o.Outside("見積.txt"), Sjis("C:\\見積.txt"), Sjis("地図")}}};
         int serial = 0;
         return Of(AddPost(o.net, "bbs", {1, FindUserByNumber(o.net, 1)}, post, serial));
       }},
      {"PostChange",
       [](Office& o) {
         auto lines = Lines(o, "bbs", kBoardPosts, 1);
         return Of(ChangePost(o.net, "bbs", lines.at(0).identity, Sjis("新しい本文\r\n"),
                              {{o.Outside("見積.txt"), Sjis("C:\\見積.txt"), Sjis("地図")}}));
       },
       nullptr,
       [](Office& o) {
         PostContent post{
             Sjis("休日"), Sjis("本文\r\n"), {{o.Outside("見積.txt"), Sjis("C:\\見積.txt"), Sjis("地図")}}};
         int serial = 0;
         ASSERT_TRUE(AddPost(o.net, "bbs", {1, FindUserByNumber(o.net, 1)}, post, serial));
       }},
      {"PostDelete",
       [](Office& o) {
         auto lines = Lines(o, "bbs", kBoardPosts, 1);
         return Of(DeleteOwnPost(o.net, "bbs", 1, lines, 0));
       },
       nullptr,
       [](Office& o) {
         PostContent post{
             Sjis("休日"), Sjis("本文\r\n"), {{o.Outside("見積.txt"), Sjis("C:\\見積.txt"), Sjis("地図")}}};
         int serial = 0;
         ASSERT_TRUE(AddPost(o.net, "bbs", {1, FindUserByNumber(o.net, 1)}, post, serial));
       }},
      {"PostRead",
       [](Office& o) {
         std::vector<ListRecord> posts;
         if (!ReadListRecords(o.net, o.net.MakeUserPath("bbs", "bbslst.yra"), posts) || posts.empty()) {
           return Outcome{false, "no post"};
         }
         PostView v = OpenPost(o.net, "bbs", 4, posts[0]);
         return Outcome{v.marked && v.readStatus.ok() && v.bodyStatus.ok(), v.readStatus.path};
       }},
      // The memo pad.
      {"MemoAdd",
       [](Office& o) {
         int number = 0;
         return Of(AddMemo(o.net, {1, FindUserByNumber(o.net, 1)}, Sjis("会議"), Sjis("議題\r\n"), number));
       }},
      {"MemoUpdate",
       [](Office& o) {
         auto lines = Lines(o, "001", kMemos, 1);
         return Of(UpdateMemo(o.net, 1, {int(lines.size()), 0, lines.at(0).identity}, Sjis("会議2"),
                              Sjis("新しい議題\r\n")));
       }},
      {"MemoDelete",
       [](Office& o) {
         auto lines = Lines(o, "001", kMemos, 1);
         return Of(DeleteMemo(o.net, 1, {int(lines.size()), 0, lines.at(0).identity}));
       }},
      // The destination board.
      {"StatusSet",
       [](Office& o) {
         const Date today = LocalDate(o.env.Now());
         BoardRecord r;
         (void)LoadBoardRecord(o.net, "002", FindUserByNumber(o.net, 2), today, r);
         r.destination = Sjis("会議室");
         StampBoardRecord(r, FindUserByNumber(o.net, 1), o.env.Now());
         return Of(SaveBoardRecord(o.net, "002", today, r));
       }},
      {"StatusInAdvance",
       [](Office& o) {
         const Date later = LocalDate(o.env.Now() + 3 * 86400);
         BoardRecord r;
         (void)LoadBoardRecord(o.net, "002", FindUserByNumber(o.net, 2), later, r);
         r.destination = Sjis("出張");
         StampBoardRecord(r, FindUserByNumber(o.net, 1), o.env.Now());
         return Of(SaveBoardRecord(o.net, "002", later, r));
       }},
      {"StatusPromotion",
       [](Office& o) {
         o.env.now += 86400;  // the next day, read
         BoardRecord r;
         return Of(LoadBoardRecord(o.net, "002", FindUserByNumber(o.net, 2), LocalDate(o.env.Now()), r) &&
                   r.destination == Sjis("出張"));
       },
       nullptr,
       [](Office& o) {
         // Entered in advance for the day the clock then moves to.
         const Date tomorrow = LocalDate(o.env.Now() + 86400);
         BoardRecord r;
         (void)LoadBoardRecord(o.net, "002", FindUserByNumber(o.net, 2), tomorrow, r);
         r.destination = Sjis("出張");
         StampBoardRecord(r, FindUserByNumber(o.net, 1), o.env.Now());
         ASSERT_TRUE(SaveBoardRecord(o.net, "002", tomorrow, r));
       }},
      {"StatusPresent",
       [](Office& o) {
         return Of(MarkPresent(o.net, "002", FindUserByNumber(o.net, 2), FindUserByNumber(o.net, 1)));
       }},
      {"DestinationsSave",
       [](Office& o) {
         return Of(SaveDestinations(o.net, "001", {Sjis("会議室"), Sjis("外出")}));
       }},
      // The calendar.
      {"ScheduleAdd",
       [](Office& o) {
         ScheduleEntry e{1,
                         FindUserByNumber(o.net, 1),
                         Sjis("会議"),
                         DateTime{0, 0, 9, 5, 0, 126},
                         DateTime{0, 0, 10, 5, 0, 126},
                         false};
         int serial = 0;
         return Of(AppendSchedule(o.net, e, serial));
       }},
      {"ScheduleAddFirst",
       [](Office& o) {
         ScheduleEntry e{3,
                         FindUserByNumber(o.net, 3),
                         Sjis("出張"),
                         DateTime{0, 0, 9, 5, 0, 126},
                         DateTime{0, 0, 18, 6, 0, 126},
                         false};
         int serial = 0;
         return Of(AppendSchedule(o.net, e, serial));
       },
       nullptr, [](Office& o) { fs::remove_all(o.root + "/net/003/sch"); }},
      {"ScheduleChange",
       [](Office& o) {
         const ShownSchedule shown = FirstSchedule(o, 1);
         ScheduleEntry e{1,
                         FindUserByNumber(o.net, 1),
                         Sjis("会議（変更）"),
                         DateTime{0, 30, 9, 5, 0, 126},
                         DateTime{0, 0, 11, 5, 0, 126},
                         false};
         return Of(ReplaceSchedule(o.net, shown, e));
       }},
      {"ScheduleDelete", [](Office& o) { return Of(DeleteSchedule(o.net, 1, FirstSchedule(o, 1))); }},
      // Users.
      // yoriai-cli says 利用者を登録できませんでした when RegisterUser gives 0.
      {"UserRegister",
       [](Office& o) {
         int number = 0;
         return Outcome{RegisterUser(o.net, Sjis("田中"), "tanaka", number).ok(),
                        "利用者を登録できませんでした"};
       },
       nullptr,
       nullptr,
       {},
       kNumberLeftTaken},
      {"RegisterSelf",
       [](Office& o) { return Of(RegisterSelf(o.app, o.config, o.net, Sjis("田中"), "tanaka")); },
       nullptr,
       nullptr,
       {},
       kNumberLeftTaken},
      {"RegisterFromNameList",
       [](Office& o) {
         NameList list;
         if (Status s = LoadNameList(o.net, list); !s.ok()) return Of(s);
         return Of(RegisterFromNameList(o.app, o.config, o.net, list, 0));
       },
       nullptr,
       nullptr,
       {},
       kNumberLeftTaken},
      {"PasswordSave",
       [](Office& o) {
         PasswordCheck check = LoadPassword(o.net, "001");
         return Of(SavePassword(o.net, "001", "secret", check));
       },
       nullptr,
       nullptr,
       {"net/001/yra.yra"}},
      // Logging in: the sound switches still unset written once, the day's
      // fortune marked shown, and what copies that died in a rewrite left
      // in the network directory and the user's mailbox removed (not
      // another user's).
      {"Login",
       [](Office& o) {
         const LoginResult r = LoginWith(o.app, kRoomSettings, o.net, "yamada", "", o.env.Now());
         return Outcome{r == LoginResult::kLoggedIn, "login result " + std::to_string(int(r))};
       },
       nullptr,
       [](Office& o) {
         test::WriteFileText(o.root + "/net/001/yra.ini", "[Environment]\r\nMailPopup=1\r\nFortune=1\r\n");
         for (const char* leftover : {"~yra0000000a.tmp", "001/~yra0000000b.tmp", "002/~yra0000000c.tmp"}) {
           test::WriteFileText(o.root + "/net/" + leftover, "cut");
         }
       },
       {},
       nullptr,
       false,
       true},
      // Settings and launcher files.
      {"EnvironmentSettingsSave",
       [](Office& o) {
         o.app.userNumber = 1;
         o.app.userNumberText = "001";
         EnvironmentSettings values = LoadEnvironmentSettings(o.app, o.config, o.net);
         values.mailPopup = values.mailPopup ? 0 : 1;
         std::reverse(values.displayList.begin(), values.displayList.end());
         return Of(SaveEnvironmentSettings(o.app, o.config, o.net, values));
       }},
      {"LauncherMenuSave",
       [](Office& o) {
         LauncherRegions regions;
         LoadLauncherRegions(o.config, o.dirs, regions);
         SetFunctionRegion(regions, 1, Rect{50, 50, 60, 60});
         return Of(WriteMenuFile(o.config, o.dirs, regions));
       }},
      {"LauncherMenuSettingsSave",
       [](Office& o) {
         LauncherRegions regions;
         LoadLauncherRegions(o.config, o.dirs, regions);
         SetFunctionRegion(regions, 2, Rect{90, 90, 99, 99});
         return Of(SaveLauncherMenu(o.config, o.dirs, regions,
                                    {ProgramRecord{Rect{20, 20, 40, 40}, 101, "電卓", "/usr/bin/dc"}}));
       }},
      {"LauncherBindProgram",
       [](Office& o) {
         LauncherRegions regions;
         LoadLauncherRegions(o.config, o.dirs, regions);
         RegionBinding binding{-1, true, "表計算", "/usr/bin/sc"};
         std::string refusal;
         return Of(BindSelection(o.config, o.dirs, regions, Rect{100, 100, 120, 120}, binding, refusal));
       }},
      {"LauncherProgramAdd",
       [](Office& o) {
         return Of(AppendProgramRegion(o.config, o.dirs,
                                       ProgramRecord{Rect{70, 70, 80, 80}, 0, "メモ帳", "/usr/bin/ed"}));
       }},
  };
  return rows;
}

class FaultSweep : public ::testing::TestWithParam<Row> {
 protected:
  static void SetUpTestSuite() {
    zone_ = new test::TimeZone("UTC");
    // Thousands of offices are laid out and thrown away: in memory where
    // the machine has a place for it.
    if (access("/dev/shm", W_OK) == 0) setenv("TMPDIR", "/dev/shm", 1);
    tmp_ = new test::TempDir;
    MakeBaseOffice(*tmp_ / "demo");
  }
  static void TearDownTestSuite() {
    delete tmp_;
    tmp_ = nullptr;
    delete zone_;
    zone_ = nullptr;
  }
  static test::TempDir* tmp_;
  static test::TimeZone* zone_;
};
test::TempDir* FaultSweep::tmp_ = nullptr;
test::TimeZone* FaultSweep::zone_ = nullptr;

TEST_P(FaultSweep, EveryFaultPointLeavesTheOfficeWholeAndTold) {
  const Row& row = GetParam();
  const std::string base = *tmp_ / (std::string("base-") + row.name),
                    run = *tmp_ / (std::string("run-") + row.name);
  Restore(*tmp_ / "demo", base);
  if (row.prepare) {
    Office o(base);
    row.prepare(o);
    ASSERT_FALSE(HasFatalFailure());
  }
  const Tree before = Snapshot(base);

  // The clean run: what the operation writes, and how many calls it makes.
  Restore(base, run);
  int calls = 0;
  Tree clean;
  std::vector<std::string> cleanMessages;  // what a clean run says (a fortune) is no failure told
  {
    Office o(run);
    ASSERT_TRUE(Damage(o).empty()) << ::testing::PrintToString(Damage(o));
    o.env.SetPlan({FaultMode::kNone, 0});
    const Outcome done = row.run(o);
    if (!done.ok && row.knownFailure) GTEST_SKIP() << "known failure: " << row.knownFailure;
    ASSERT_TRUE(done.ok) << done.why << ::testing::PrintToString(o.prompt.messages);
    calls = o.env.mutations;
    cleanMessages = o.prompt.messages;
    clean = Snapshot(run);
  }
  ASSERT_GT(calls, 0) << "changes nothing on the disk";

  std::vector<std::string> findings;
  for (FaultMode mode : {FaultMode::kFullDisk, FaultMode::kIoError, FaultMode::kStop}) {
    for (int k = 1; k <= calls; ++k) {
      const std::string at = std::string(test::FaultModeName(mode)) + " at call " + std::to_string(k) + ": ";
      auto find = [&](const std::string& what) { findings.push_back(at + what); };
      Restore(base, run);
      Outcome out;
      bool toldLesser = false;       // succeeded and said what part failed
      std::set<std::string> strays;  // what a repair removes
      {
        Office o(run);
        o.env.SetPlan({mode, k});
        out = row.run(o);
        o.env.SetPlan({FaultMode::kNone, 0});
        toldLesser = out.ok && o.prompt.messages != cleanMessages;
        if (row.bestEffort && !out.ok) find("a write it makes on the side failed it: " + out.why);
        if (!out.ok && out.why.empty() && o.prompt.messages.empty()) find("failed without saying why");
        // What is wrong in a file a repair removes goes with it.
        const std::vector<FileProblem> problems = CheckOffice(o.net);
        for (const FileProblem& p : problems) {
          if (IsRepairable(p)) strays.insert("net/" + p.path);
        }
        for (const FileProblem& p : problems) {
          if (!strays.count("net/" + p.path) &&
              (!row.tolerated || p.what.find(row.tolerated) == std::string::npos)) {
            find("the check finds " + p.path + ": " + p.what);
          }
        }
      }
      const Tree after = Snapshot(run);
      std::set<std::string> paths;
      for (const auto& entry : before) paths.insert(entry.first);
      for (const auto& entry : clean) paths.insert(entry.first);
      for (const std::string& p : paths) {
        if (std::count(row.varying.begin(), row.varying.end(), p)) continue;
        const auto now = At(after, p);
        // A file created empty where there was none holds nothing; where
        // that is wrong for its format, the office check says so.
        const bool emptyForNone = now && now->empty() && !At(before, p);
        const bool renumbered =
            row.renumbers && !out.ok &&
            (!At(before, p) || (p.ends_with("lst.yra") && WholeAppends(At(before, p), At(clean, p), now)));
        if (now != At(before, p) && now != At(clean, p) && !strays.count(p) && !emptyForNone && !renumbered &&
            !DrawnMeanwhile(p, At(before, p), At(clean, p), now) &&
            !(p.ends_with("lst.yra") && PartOfTheAppends(At(before, p), At(clean, p), now))) {
          find(p + " is neither what was stored nor what the operation writes");
        }
        if (out.ok && !toldLesser && !row.bestEffort && now != At(clean, p)) {
          find("reported success but " + p + " is not as a clean run leaves it");
        }
      }
      if (out.ok) continue;
      // Again without the fault, then repaired: as one clean run leaves it.
      Office o(run);
      const Outcome again = out.retry ? out.retry(o) : row.run(o);
      if (!again.ok) {
        find("failed again without a fault: " + again.why);
        continue;
      }
      if (!strays.empty()) {
        for (const FileProblem& p : RepairOffice(o.net)) {
          if (p.repair != Repair::kNone && !p.repaired) find("the repair could not mend " + p.path);
        }
      }
      const auto shape = Shape(Snapshot(run)), cleanShape = Shape(clean);
      std::string differ;
      for (const auto* side : {&shape, &cleanShape}) {
        for (const auto& [d, sizes] : *side) {
          if (out.toldShort.count(d)) continue;
          auto other = (side == &shape ? cleanShape : shape).find(d);
          if ((other == (side == &shape ? cleanShape : shape).end() || other->second != sizes) &&
              differ.find(" " + d + ";") == std::string::npos) {
            differ += " " + d + ";";
          }
        }
      }
      if (!differ.empty()) find("run again, it leaves other files than one clean run in" + differ);
    }
  }
  std::string report;
  for (size_t i = 0; i < findings.size() && i < 12; ++i) report += "\n  " + findings[i];
  if (findings.size() > 12) report += "\n  ... " + std::to_string(findings.size() - 12) + " more";
  RecordProperty("fault_points", int(calls));  // the README's figures
  if (row.knownFailure) {
    if (findings.empty()) {
      ADD_FAILURE() << row.name << " passes now: clear its known failure";
    } else {
      GTEST_SKIP() << "known failure: " << row.knownFailure << " (" << findings.size() << " findings)"
                   << report;
    }
    return;
  }
  EXPECT_TRUE(findings.empty()) << calls << " fault points, " << findings.size() << " findings:" << report;
}

INSTANTIATE_TEST_SUITE_P(Rooms, FaultSweep, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& row) {
                           return std::string(row.param.name);
                         });

}  // namespace
