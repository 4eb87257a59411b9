// Attachments: the 1024-byte record, storing beside the mail, copying out
// and the command that opens a stored copy.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "Bytes.h"
#include "NetDirTest.h"
#include "mail/Delivery.h"
#include "mail/Reading.h"
#include "store/ItemName.h"

using namespace yoriai;
using test::Bytes;
using test::Sjis;

namespace {

// Sets up two mailboxes and two source files, one with an extension and one without. The size of
// report.doc, three bytes, is what the free-space cases count on.
struct MailAttachmentsTest : test::NetDirTest {
  void SetUp() override {
    MakeMailboxes({"005", "007"});
    test::MakeDirs(tmp / "src");
    test::WriteFileText(tmp / "src/report.doc", "DOC");
    test::WriteFileText(tmp / "src/README", "plain");
  }
  // The first path is the file that is really copied; the second, in Windows form, is the source
  // path that ends up in the record. The title is converted to Shift-JIS, as the record holds it.
  OutgoingAttachment Attach(const std::string& name, const std::string& title) {
    return {tmp / ("src/" + name), "C:\\work\\" + name, Sjis(title)};
  }
};

// Turns the fixed array into a vector, so that it compares directly with the bytes a test has
// built.
std::vector<uint8_t> Vec(const std::array<uint8_t, 1024>& a) { return {a.begin(), a.end()}; }

// Sorted, because a directory iterator promises no order and the tests compare the whole list.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(MailAttachmentsTest, RecordFieldsAtTheirOffsets) {
  // The offsets leave 260 bytes for the source path (1 to 260) and 51 for the title (261 to 311)
  // before the stored path begins at 312. The whole 1024 bytes are compared, so the gaps between
  // the fields count too.
  const Bytes b = Bytes(1024).Text(1, "C:\\a.doc").Text(261, Sjis("見積書")).Text(312, "/n/007/att0042.doc");
  const AttachmentEntry e{"C:\\a.doc", Sjis("見積書"), "/n/007/att0042.doc"};
  EXPECT_EQ(Vec(EncodeAttachmentRecord(e)), b.data());
  EXPECT_EQ(DecodeAttachmentRecord(std::span<const uint8_t, 1024>(b.data().data(), 1024)), e);
}

TEST_F(MailAttachmentsTest, StoredUnderTheNextNumberOfTheRecipientsCounterWithTheFilesExtension) {
  // The counter stands at 41, so report.doc takes 42. Number 43 is in use by the file written
  // below, and README therefore moves on to 44.
  test::WriteFileBytes(Net("007/filnum.yra"), Bytes(2).U16(0, 41).data());
  test::WriteFileText(Net("007/att0043"), "an older stored file still in use");
  ASSERT_TRUE(StoreAttachments(dir, "007", 9, {Attach("report.doc", "見積書"), Attach("README", "")}).ok());
  EXPECT_EQ(test::ReadText(Net("007/att0042.doc")), "DOC");
  EXPECT_EQ(test::ReadText(Net("007/att0044")), "plain");
  // The record keeps the sender's path at 1 and the full path of the stored copy at 312. README
  // has no title, so nothing is put at 261 for it.
  const Bytes expected = Bytes(1024)
                             .Text(1, "C:\\work\\report.doc")
                             .Text(261, Sjis("見積書"))
                             .Text(312, Net("007/att0042.doc"))
                             .Append(Bytes(1024).Text(1, "C:\\work\\README").Text(312, Net("007/att0044")));
  // The list is named after the mail's serial, 9, and not after the attachment counter.
  EXPECT_EQ(test::ReadFileBytes(Net("007/fil0009.lst")), expected.data());
  EXPECT_TRUE(prompt.messages.empty());
}

// The list names only copies that are there: a file that cannot be
// copied fails the whole item, and what was copied for it goes again.
TEST_F(MailAttachmentsTest, AFileThatCannotBeCopiedIsReportedAndNothingIsListed) {
  // In the first row the very first copy fails; in the second row report.doc is already copied
  // when the missing file stops the work, so there is something to take back.
  struct Case {
    const char* what;
    int64_t freeBytes;
    const char* second;
  } cases[] = {
      {"no room for the first", 2, "README"},  // "DOC" needs 3; exactly 3 fits
      {"the second missing", -1, "missing.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    env.freeBytes = c.freeBytes;
    // The messages are emptied for each row, because the check below compares the complete list.
    prompt.messages.clear();
    EXPECT_FALSE(StoreAttachments(dir, "007", 1, {Attach("report.doc", ""), Attach(c.second, "")}).ok());
    EXPECT_EQ(prompt.messages, std::vector<std::string>{kDiskSpaceShort});
    EXPECT_FALSE(test::PathExists(Net("007/fil0001.lst")));
    // Neither a stored copy nor a list is left. The counter file is, so a failed attempt may still
    // have used up numbers.
    EXPECT_EQ(Names(Net("007")), std::vector<std::string>{"filnum.yra"});
  }
  env.freeBytes = 3;
  // The loop's last failure left its message behind; without this the check for silence would
  // fail.
  prompt.messages.clear();
  ASSERT_TRUE(StoreAttachments(dir, "007", 2, {Attach("report.doc", "")}).ok());
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(MailAttachmentsTest, ListedCopiedOutAndOpenedWithTheAssociatedProgram) {
  ASSERT_TRUE(StoreAttachments(dir, "005", 3, {Attach("report.doc", "見積書"), Attach("README", "")}).ok());
  std::optional<std::vector<ListedAttachment>> list;
  ASSERT_TRUE(ReadAttachmentList(dir, MakeItemPath(dir, "005", 3, kPrefixFil, kExtLst), "005", list));
  // Fatal on purpose: the lines below index both entries.
  ASSERT_TRUE(list && list->size() == 2);
  // A reference into the list, valid only as long as the list itself is not changed.
  const ListedAttachment& doc = (*list)[0];
  EXPECT_EQ(doc.shownTitle, Sjis("見積書"));
  EXPECT_EQ((*list)[1].shownTitle, "C:\\work\\README");  // no title: the source path
  // The name is taken from the sender's path, which is split at backslashes although the test runs
  // on a system that uses slashes.
  EXPECT_EQ(SuggestedFileName(doc.entry), "report.doc");
  // The filter for the file's own extension comes first, the one for all files second.
  EXPECT_EQ(CopyOutFilters(doc.entry), (std::vector<std::pair<std::string, std::string>>{
                                           {"doc (*.doc)", "*.doc"}, {"All (*.*)", "*.*"}}));

  env.freeBytes = 3;
  ASSERT_TRUE(CopyOutAttachment(dir, doc, tmp / "out.doc").ok());
  EXPECT_EQ(test::ReadText(tmp / "out.doc"), "DOC");
  // One byte short of the three that "DOC" needs. The target is a new name, so the earlier
  // successful copy cannot hide the refusal.
  env.freeBytes = 2;
  EXPECT_FALSE(CopyOutAttachment(dir, doc, tmp / "out2.doc").ok());
  EXPECT_EQ(prompt.messages, std::vector<std::string>{kDiskSpaceShort});

  // The entry is split into arguments at its spaces, and the whole word "^.doc" gives way to the
  // path of the copy: "writer --open ^.doc" becomes writer, --open, /run/copy/report.doc.
  test::WriteFileText(tmp / "win.ini", "[Extensions]\r\ndoc=writer --open ^.doc\r\n");
  const Profile winIni(dir, tmp / "win.ini");
  EXPECT_EQ(OpenAttachmentCommand(dir, winIni, doc, "/run/copy/report.doc"),
            (std::vector<std::string>{"writer", "--open", "/run/copy/report.doc"}));
  // README has no extension to look up, so the command is empty and the user is told.
  EXPECT_TRUE(OpenAttachmentCommand(dir, winIni, (*list)[1], "/run/copy/README").empty());
  // Only the last message is looked at, because the one about disk space is still in the list.
  EXPECT_EQ(prompt.messages.back(), kNotAssociated);
}

// Keeps the argument lists it is given instead of starting anything, so a test can count the
// starts and read each command.
struct RecordingStarter final : ProgramStarter {
  std::vector<std::vector<std::string>> started;
  void Start(const std::vector<std::string>& argv) override { started.push_back(argv); }
};

// The program gets the reader's own copy, made only once a program is
// known, and the desktop's opener even for an executable file.
TEST_F(MailAttachmentsTest, OpeningStartsTheDesktopOpenerWithTheReadersCopy) {
  ASSERT_TRUE(StoreAttachments(dir, "005", 3, {Attach("report.doc", ""), Attach("README", "")}).ok());
  std::optional<std::vector<ListedAttachment>> list;
  ASSERT_TRUE(ReadAttachmentList(dir, Net("005/fil0003.lst"), "005", list));
  ASSERT_TRUE(list && list->size() == 2);
  // With the executable bit set the stored copy could be run directly; the expected xdg-open shows
  // that it is not.
  ASSERT_EQ(::chmod(Net("005/att0001.doc").c_str(), 0755), 0);
  RecordingStarter starter;
  // No win.ini is written to this directory by the test, so the extension doc has no program
  // configured there.
  const SharedDir config(env, prompt, tmp / "config");
  int copies = 0;
  // Hands out a path on the first call and fails on later ones. The counter shows whether a copy
  // was asked for at all.
  auto copy = [&]() -> std::optional<std::string> {
    return ++copies == 1 ? std::optional("/run/1/report.doc") : std::nullopt;
  };
  OpenAttachment(dir, config, (*list)[1], starter, copy);  // no extension: no program, no copy
  EXPECT_EQ(copies, 0);
  EXPECT_EQ(prompt.messages, std::vector<std::string>{kNotAssociated});
  OpenAttachment(dir, config, (*list)[0], starter, copy);
  OpenAttachment(dir, config, (*list)[0], starter, copy);  // the copy failed: nothing opened
  // Two openings of report.doc but a single start: the second got no copy and so must not reach
  // the starter.
  EXPECT_EQ(starter.started, (std::vector<std::vector<std::string>>{{"xdg-open", "/run/1/report.doc"}}));
}

// The name a sender gave is made safe before this machine creates it; the
// copy that is opened ends in the stored copy's extension, the one its
// program was chosen for.
TEST_F(MailAttachmentsTest, SuggestedNamesAreCleaned) {
  // A row with three values leaves stored and opened empty. An empty opened means that the opened
  // copy has the suggested name.
  struct Case {
    std::string source, title, suggested;
    std::string stored = {}, opened = {};  // no opened name: the suggested one
  } cases[] = {
      {"C:\\work\\report.doc", "", "report.doc"},
      {"/home/a/..", "", "添付ファイル"},
      {"..", "", "添付ファイル"},
      {"C:\\.bashrc", "", "bashrc"},
      {"../../.bash_login", "", "bash_login"},
      {"a\x1B[31m\tb\r\n.txt", "", "a[31mb.txt"},
      {"\x1B", "", "添付ファイル"},
      {"", "", "添付ファイル"},
      // A forwarded stored copy: the name is its title, with the stored
      // copy's extension when the title has none.
      {"\\\\srv\\net\\002\\att0002.png", "見積.png", "見積.png"},
      {"\\\\srv\\net\\002\\att0002.png", "見積", "見積.png"},
      {"\\\\srv\\net\\002\\att0002.png", "../.x", "x"},
      {"\\\\srv\\net\\002\\att0002.png", "", "att0002.png"},
      {"C:\\report.doc", "", "report.doc", "005/att0001.doc"},
      {"C:\\REPORT.DOC", "", "REPORT.DOC", "005/att0001.DOC"},
      {"C:\\run.desktop", "", "run.desktop", "005/att0001.txt", "run.desktop.txt"},
      {"C:\\Makefile", "", "Makefile", "005/att0001.mk", "Makefile.mk"},
      {"C:\\Makefile", "", "Makefile", "005/att0001"},
      {"", "", "添付ファイル", "005/att0001.txt", "添付ファイル.txt"},
  };
  for (const Case& c : cases) {
    const AttachmentEntry entry{Sjis(c.source), Sjis(c.title), c.stored};
    EXPECT_EQ(SuggestedFileName(entry), Sjis(c.suggested)) << c.source;
    // For example, run.desktop stored as att0001.txt opens as run.desktop.txt, so the desktop goes
    // by txt and not by the ending the sender chose. REPORT.DOC stored with .DOC already ends
    // right and gets nothing added.
    EXPECT_EQ(OpenedCopyName(entry), Sjis(c.opened.empty() ? c.suggested : c.opened))
        << c.source << " " << c.stored;
  }
  // Bytes no Shift-JIS reader shows (a lone 0x80, 0xA0, 0xFD; a lead byte
  // cut off) are left out.
  EXPECT_EQ(SuggestedFileName({"\x80\xA0\xFD" + Sjis("表.doc") + "\x81", {}, {}}), Sjis("表.doc"));
}

TEST_F(MailAttachmentsTest, AStoredPathOutsideTheMailboxIsNeitherCopiedNorOpened) {
  // The list is written by hand: it lies in the mailbox of 005 but names a stored file in that of
  // 007.
  test::WriteFileBytes(Net("005/fil0001.lst"),
                       Bytes(1024).Text(1, "a.doc").Text(312, Net("007/att0001.doc")).data());
  std::optional<std::vector<ListedAttachment>> list;
  ASSERT_TRUE(ReadAttachmentList(dir, Net("005/fil0001.lst"), "005", list));
  ASSERT_TRUE(list && list->size() == 1);
  // The entry stays in the list, only its file is emptied. Copying out and opening then both
  // refuse it.
  EXPECT_TRUE((*list)[0].file.empty());
  EXPECT_FALSE(CopyOutAttachment(dir, (*list)[0], tmp / "x").ok());
  EXPECT_TRUE(OpenAttachmentCommand(dir, Profile(dir, tmp / "win.ini"), (*list)[0], "x").empty());
}

TEST_F(MailAttachmentsTest, DeliveryCopiesTheListToTheSendersMailbox) {
  OutgoingMail mail{{{Sjis("鈴木"), "007"}}, "t", "", {Attach("report.doc", "")}, 2};
  ASSERT_TRUE(DeliverMail(dir, {5, "me"}, mail).delivered);
  // The two lists are equal byte for byte, so the sender's list too names the stored copy in the
  // mailbox of 007.
  EXPECT_EQ(test::ReadFileBytes(Net("005/sfl0001.lst")), test::ReadFileBytes(Net("007/fil0001.lst")));
  EXPECT_EQ(test::ReadText(Net("007/att0001.doc")), "DOC");
}

}  // namespace
