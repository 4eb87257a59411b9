// Mail leaving the office through yoriai-cli: the mbox read back by
// Python's own mailbox and email packages, and the mail log's encodings.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "CliRun.h"
#include "TempDir.h"

namespace yoriai::test {
namespace {

// Sends mail through the command line tool, exports it, and compares the result with what was
// sent. The fixture builds a new office with three users for each test, and later commands run as
// one of them through As. For the mbox, ReadBack has a Python script read the file and turns its
// tab-separated lines into ReadMessage values, with bodies and attachments in hex so that line
// ends and arbitrary bytes survive. The log test reads the exported text directly and compares its
// bytes and line ends.
std::string Hex(const std::string& bytes) {
  std::string out;
  char two[3];
  for (unsigned char c : bytes) {
    std::snprintf(two, sizeof two, "%02x", c);
    out += two;
  }
  return out;
}

// What Python read of one message (tests/scripts/read_mbox.py).
struct ReadMessage {
  std::vector<std::string> from, to;  // name, address
  std::string subject, date, bodyHex;
  std::vector<std::vector<std::string>> attachments;  // name, description, hex
};

// Keeps empty fields, so positions stay fixed: an attachment line with no description still has
// four fields, and its hex is at index 3. A line without a tab gives one field, so f[0] exists
// even for an empty line.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
    fields.push_back(line.substr(start, tab - start));
  }
  fields.push_back(line.substr(start));
  return fields;
}

class MailExportCliTest : public ::testing::Test {
 protected:
  TempDir tmp;
  std::string office = tmp / "office";
  const std::string tokyo = "TZ=Asia/Tokyo YORIAI_PASSWORD=himitsu";

  // The names are added in this order because the tests count on 山田, 佐藤 and 鈴木 being users 1, 2
  // and 3.
  void SetUp() override {
    ASSERT_EQ(RunCliAs(tmp, office, 1, "init '" + office + "'").exit, 0);
    for (const char* name : {"山田", "佐藤", "鈴木"}) {
      ASSERT_EQ(RunCliAs(tmp, office, 1, std::string("user add ") + name).exit, 0);
    }
    ASSERT_EQ(As(2, "passwd", "himitsu\n", "").exit, 0);
  }
  // An empty env stands for tokyo; a caller that wants no password in the environment has to pass
  // some other setting, as the wrong-password case does.
  CliResult As(int user, const std::string& args, const std::string& input = "",
               const std::string& env = "") {
    return RunCliAs(tmp, office, user, args, input, env.empty() ? tokyo : env);
  }
  std::vector<ReadMessage> ReadBack(const std::string& mbox) {
    // Standard error goes to the same file as the output, so a failing script's message appears in
    // the test's failure text.
    const std::string cmd = "'" YORIAI_PYTHON "' '" YORIAI_TEST_SCRIPTS "/read_mbox.py' '" + mbox + "' >'" +
                            tmp / "read" + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << ReadText(tmp / "read");
    std::vector<ReadMessage> messages;
    for (const std::string& line : OutputLines(ReadText(tmp / "read"))) {
      const auto f = Fields(line);
      if (f[0] == "message") messages.emplace_back();
      // Must follow the check for "message", which may stand alone on its line and still has to
      // start an entry.
      if (messages.empty() || f.size() < 2) continue;
      ReadMessage& m = messages.back();
      if (f[0] == "from") m.from = {f[1], f[2]};
      if (f[0] == "to") m.to = {f[1], f[2]};
      if (f[0] == "subject") m.subject = f[1];
      if (f[0] == "date") m.date = f[1];
      if (f[0] == "body") m.bodyHex = f[1];
      if (f[0] == "attachment") m.attachments.push_back({f[1], f[2], f[3]});
    }
    return messages;
  }
  std::string OfficeDomain() { return ReadText(office + "/office.yra") + ".invalid"; }
};

struct SentMail {
  int from;
  std::string title, body, expectedBody;
  std::vector<std::vector<std::string>> attachments;  // file, title, bytes
  bool confidential;
};

TEST_F(MailExportCliTest, HundredMailsWithAttachmentsReadBackWholeByPython) {
  std::string binary;
  // All 256 byte values, zero and both line end bytes among them, so an attachment changed as if
  // it were text would not compare equal.
  for (int b = 0; b < 256; ++b) binary += char(b);
  WriteFileText(tmp / "data.bin", binary);
  WriteFileText(tmp / "見積書.txt", "金額\r\n12,000円\r\n");
  const std::string longLine(1200, 'a');
  // Bodies as typed and as a mail program must read them: LF line ends,
  // the last line ended; a line a mbox reader would split at survives.
  const std::vector<std::pair<std::string, std::string>> bodies = {
      {"一行目\n二行目\n", "一行目\n二行目\n"},
      {"From the desk of 山田\n>From here\n", "From the desk of 山田\n>From here\n"},
      {longLine, longLine + "\n"},
      {"", ""},
      {"ｶﾀｶﾅ ～ ① 髙", "ｶﾀｶﾅ ～ ① 髙\n"},
  };
  const std::string fullTitle = "全角二十五文字の表題です全角二十五文字の表題で";
  std::vector<SentMail> sent;
  // The cycles of 2, 3, 4, 5 and 10 overlap to mix senders, bodies, attachments and
  // confidentiality. Mail 0 comes from user 3 with both files and is confidential; mail 9 comes
  // from user 1 with the long title, the last body and data.bin alone.
  for (int i = 0; i < 100; ++i) {
    SentMail m{i % 2 ? 1 : 3,
               i % 10 == 9 ? fullTitle : "件名 " + std::to_string(i),
               bodies[size_t(i) % bodies.size()].first,
               bodies[size_t(i) % bodies.size()].second,
               {},
               i % 4 == 0};
    if (i % 3 == 0) m.attachments.push_back({tmp / "data.bin", "データ", binary});
    if (i % 5 == 0) m.attachments.push_back({tmp / "見積書.txt", "", "金額\r\n12,000円\r\n"});
    std::string args = "mail send --to 2 --title '" + m.title + "' --body-file -";
    for (const auto& a : m.attachments) args += " --attach '" + a[0] + (a[1].empty() ? "" : "=" + a[1]) + "'";
    if (m.confidential) args += " --confidential";
    ASSERT_EQ(As(m.from, args, m.body).exit, 0) << i;
    sent.push_back(m);
  }

  const CliResult done = As(2, "mail export --mbox '" + tmp / "all.mbox" + "' --all");
  ASSERT_EQ(done.exit, 0) << done.err;
  const auto read = ReadBack(tmp / "all.mbox");
  // Twenty of the bodies begin with "From ", so a line taken for a message separator would show
  // here as a larger count.
  ASSERT_EQ(read.size(), 100u);
  const std::map<int, std::string> names = {{1, "山田"}, {2, "佐藤"}, {3, "鈴木"}};
  const std::string domain = OfficeDomain();
  ASSERT_EQ(domain.size(), 16 + 8u);
  for (size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(i);
    const ReadMessage& r = read[i];
    const SentMail& m = sent[i];
    EXPECT_EQ(r.from,
              (std::vector<std::string>{names.at(m.from), "00" + std::to_string(m.from) + "@" + domain}));
    EXPECT_EQ(r.to, (std::vector<std::string>{"佐藤", "002@" + domain}));
    EXPECT_EQ(r.subject, m.title);
    EXPECT_EQ(r.bodyHex, Hex(m.expectedBody));
    EXPECT_EQ(r.date.substr(0, 2), "20");
    EXPECT_TRUE(r.date.ends_with("+09:00")) << r.date;
    ASSERT_EQ(r.attachments.size(), m.attachments.size());
    for (size_t a = 0; a < m.attachments.size(); ++a) {
      const auto& want = m.attachments[a];
      const std::string name = want[0].substr(want[0].rfind('/') + 1);
      EXPECT_EQ(r.attachments[a], (std::vector<std::string>{name, want[1], Hex(want[2])}));
    }
  }
  // The newest message's date is the send time the list shows.
  const std::string top = OutputLines(As(2, "mail list").out)[0];
  const std::string shown = top.substr(top.find('\t') + 1, 11);  // "MM/DD hh:mm" padded with spaces
  int mon, day, hour, min;
  // %d skips leading blanks, so padded numbers such as " 1/ 5" scan like unpadded ones.
  ASSERT_EQ(std::sscanf(shown.c_str(), "%d/%d %d:%d", &mon, &day, &hour, &min), 4);
  int y, mo, d, h, mi;
  ASSERT_EQ(std::sscanf(read.back().date.c_str(), "%d-%d-%dT%d:%d", &y, &mo, &d, &h, &mi), 5);
  EXPECT_EQ(std::vector<int>({mo, d, h, mi}), std::vector<int>({mon, day, hour, min}));
}

TEST_F(MailExportCliTest, ConfidentialMailOnlyAfterThePasswordAndExportsAppend) {
  ASSERT_EQ(As(1, "mail send --to 2 --title 普通 --body-file -", "本文\n").exit, 0);
  ASSERT_EQ(As(1, "mail send --to 2 --title 親展 --body-file - --confidential", "秘密\n").exit, 0);
  const std::string mbox = tmp / "out.mbox";

  // A wrong password leaves the confidential mail out and says so. The
  // login takes the first line, the confidential mail a second one.
  CliResult wrong = As(2, "mail export --mbox '" + mbox + "' 0 1", "himitsu\nwrong\n", "TZ=Asia/Tokyo");
  // The list has the newest mail first, so 0 is the confidential mail and 1 the ordinary one.
  // Leaving one out gives exit code 1 although the other was written.
  EXPECT_EQ(wrong.exit, 1);
  EXPECT_NE(wrong.err.find("親展"), std::string::npos) << wrong.err;
  auto read = ReadBack(mbox);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].subject, "普通");

  // This time the password comes from the environment. The file already holds one message, so the
  // new one must come after it as the second.
  ASSERT_EQ(As(2, "mail export --mbox '" + mbox + "' 0").exit, 0);
  read = ReadBack(mbox);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].subject, "親展");
  EXPECT_EQ(read[1].bodyHex, Hex("秘密\n"));

  // The sender's copy: from him to the recipient.
  const std::string sentBox = tmp / "sent.mbox";
  ASSERT_EQ(As(1, "mail export --mbox '" + sentBox + "' --all --sent").exit, 0);
  read = ReadBack(sentBox);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0].from[0], "山田");
  EXPECT_EQ(read[0].to[0], "佐藤");

  for (const char* malformed : {"--all 0", "", "--all --encoding utf-8"}) {
    // Exit code 2 marks a call with wrong arguments, apart from the 1 for a mail left out: --all
    // with a line number, no selection, and an encoding for an mbox.
    EXPECT_EQ(As(2, "mail export --mbox '" + mbox + "' " + malformed).exit, 2) << malformed;
  }
}

TEST_F(MailExportCliTest, LogInShiftJisWithCrLfOrUtf8WithLf) {
  ASSERT_EQ(As(1, "mail send --to 2 --title 見積 --body-file -", "一行目\n二行目\n").exit, 0);
  const struct {
    const char* option;
    std::string header, body;
  } cases[] = {
      {"", "\x81\x79\x8e\xf3\x90\x4d\x81\x7a",
       "\x88\xea\x8d\x73\x96\xda\r\n\x93\xf1\x8d\x73\x96\xda\r\n\r\n"},
      {"--encoding shift_jis", "\x81\x79\x8e\xf3\x90\x4d\x81\x7a",
       "\x88\xea\x8d\x73\x96\xda\r\n\x93\xf1\x8d\x73\x96\xda\r\n\r\n"},
      {"--encoding utf-8", "【受信】", "一行目\n二行目\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    const std::string log = tmp / "maillog.txt";
    // The checks below look at the first and last bytes of the file, so the log of the case before
    // must be gone.
    std::remove(log.c_str());
    ASSERT_EQ(As(2, "mail export '" + log + "' 0 " + c.option).exit, 0);
    const std::string text = ReadText(log);
    const std::string eol = std::string(c.option).ends_with("utf-8") ? "\n" : "\r\n";
    EXPECT_TRUE(text.starts_with(std::string(80, '-') + eol + c.header)) << text;
    // The body's last line end is followed by one more, so an entry closes with an empty line.
    EXPECT_TRUE(text.ends_with(eol + c.body)) << text;
    EXPECT_EQ(text.find("\r\n") != std::string::npos, eol == "\r\n");
  }
  EXPECT_EQ(As(2, "mail export '" + tmp / "x.txt" + "' 0 --encoding latin1").exit, 2);
}

}  // namespace
}  // namespace yoriai::test
