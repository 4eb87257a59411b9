/*
 * Turns selected list lines into mail messages and appends them to an mbox. ExportMbox looks each
 * line up again in the list file, checks kind and password, and hands the record to one
 * MessageBuilder, which takes body and attachments from LoadMailView and lets GMime write headers
 * and encodings. The messages gather in one string, and the mbox is opened only after the last is
 * built. Trouble with a single item goes into `problems` and the loop carries on; a failed write
 * goes into `status` and sets `written` to 0.
 */
#include "mail/MailMbox.h"

#include <gmime/gmime.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>

#include "mail/MailLog.h"
#include "mail/MailRecord.h"
#include "platform/Cp932.h"
#include "users/UserRecord.h"

namespace yoriai {
namespace {

// Drops one reference, so a GPtr must be given one of its own: a new GMime object or the result of
// Part, not a borrowed pointer.
struct GObjectUnref {
  void operator()(void* object) const { g_object_unref(object); }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectUnref>;

constexpr size_t kMaxMessageLine = 998;  // RFC 5322, without its CR LF

// GMime must be initialised before its other calls; call_once keeps that to a single run, however
// many exports start.
void InitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { g_mime_init(); });
}

std::string Utf8(const std::string& sjis) { return SjisToUtf8Lossy(sjis); }

// Stored text (Shift-JIS, CR LF) as message text: UTF-8 with LF line ends,
// its last line ended.
std::string MessageText(const std::string& sjis) {
  std::string text = Utf8WithLf(sjis);
  if (!text.empty() && text.back() != '\n') text += '\n';
  return text;
}

// 8bit text is read back as written unless a line would be taken for the
// mbox's "From " line, is longer than a message line may be, or holds
// bytes that are not text.
bool NeedsBase64(const std::string& text) {
  // With "ab\nFrom x\n" the first line is bytes 0 to 2; the next starts at 3, reads "From x" and
  // gives true. Sizes are in UTF-8 bytes, so a line of 400 three-byte characters counts 1200 and
  // is over the limit.
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string_view line(text.data() + start, end - start);
    if (line.starts_with("From ") || line.size() > kMaxMessageLine ||
        line.find_first_of(std::string_view("\0\r", 2)) != std::string_view::npos) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

// The caller owns the returned part; stream and wrapper lose only the local references here.
// `bytes` must be unencoded: the wrapper is declared so, and `encoding` is applied when the
// message is written out.
GMimePart* Part(const char* type, const char* subtype, const std::string& bytes,
                GMimeContentEncoding encoding) {
  GMimePart* part = g_mime_part_new_with_type(type, subtype);
  GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
  GPtr<GMimeDataWrapper> content(
      g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
  g_mime_part_set_content(part, content.get());
  g_mime_part_set_content_encoding(part, encoding);
  return part;
}

GMimePart* TextPart(const std::string& text) {
  GMimePart* part = Part("text", "plain", text,
                         NeedsBase64(text) ? GMIME_CONTENT_ENCODING_BASE64 : GMIME_CONTENT_ENCODING_8BIT);
  g_mime_object_set_content_type_parameter(GMIME_OBJECT(part), "charset", "utf-8");
  return part;
}

// The name a mail program saves an attachment under: the name of the file
// the sender attached, else its title, else the stored copy's name.
std::string AttachmentName(const ListedAttachment& a) {
  std::string name = SuggestedFileName(a.entry);
  if (name.empty()) name = a.entry.title;
  // Without a separator find_last_of gives npos, and npos + 1 is 0, so the whole path becomes the
  // name.
  if (name.empty()) name = a.entry.storedPath.substr(a.entry.storedPath.find_last_of("\\/") + 1);
  return Utf8(name);
}

// One end of a mail. ExportMbox puts the exporting user in as sender or as recipient, depending on
// the list.
struct Party {
  int number;
  std::string name;  // Shift-JIS
};

// `text` is filled even when `problems` is not empty: the message is then written with a part
// lacking.
struct Built {
  std::string text;  // the "From " line and the message
  std::vector<std::string> problems;
};

// Keeps a reference to `dir`, which must outlive the builder.
class MessageBuilder {
 public:
  MessageBuilder(const SharedDir& dir, int user, const std::string& officeId)
      : dir_(dir), user_(user), officeId_(officeId) {}

  Built Build(const ListRecord& rec, const Party& from, const Party& to, bool sent) {
    Built out;
    GPtr<GMimeMessage> message(g_mime_message_new(TRUE));
    g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_FROM, Utf8(from.name).c_str(),
                               MailAddress(from.number, officeId_).c_str());
    g_mime_message_add_mailbox(message.get(), GMIME_ADDRESS_TYPE_TO, Utf8(to.name).c_str(),
                               MailAddress(to.number, officeId_).c_str());
    g_mime_message_set_subject(message.get(), Utf8(rec.PlainTitle()).c_str(), "utf-8");
    // Without a usable time no date is set on the message, and the "From " line falls back to a
    // fixed stamp.
    const std::optional<time_t> when = SendTime(rec);
    if (when) {
      GDateTime* date = g_date_time_new_from_unix_local(*when);
      g_mime_message_set_date(message.get(), date);
      g_date_time_unref(date);
    } else {
      out.problems.push_back("送信日時が正しくありません");
    }
    g_mime_message_set_message_id(message.get(), MessageId(rec, from, to).c_str());

    const MailView view = LoadMailView(dir_, user_, rec, sent);
    if (!view.bodyStatus.ok()) out.problems.push_back("本文を読み込めません");
    GPtr<GMimePart> body(TextPart(MessageText(view.body.text)));
    const auto& attachments = view.attachments.value_or(std::vector<ListedAttachment>{});
    // A plain message carries the text part directly; the multipart wrapper is made only when
    // there is something to put beside it.
    if (attachments.empty()) {
      g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(body.get()));
    } else {
      GPtr<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
      g_mime_multipart_add(mixed.get(), GMIME_OBJECT(body.get()));
      for (const ListedAttachment& a : attachments) AddAttachment(mixed.get(), a, out.problems);
      g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(mixed.get()));
    }

    GMimeFormatOptions* options = g_mime_format_options_new();
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_UNIX);
    char* text = g_mime_object_to_string(GMIME_OBJECT(message.get()), options);
    g_mime_format_options_free(options);
    // g_mime_object_to_string hands over a buffer of its own, so it is copied here before g_free.
    out.text = FromLine(from, when) + text;
    g_free(text);
    // The message must end its last line before the empty line is added; otherwise that newline
    // would only end the line, and the next "From " line would follow without a gap.
    if (!out.text.ends_with('\n')) out.text += '\n';
    out.text += '\n';
    return out;
  }

 private:
  void AddAttachment(GMimeMultipart* mixed, const ListedAttachment& a, std::vector<std::string>& problems) {
    std::vector<uint8_t> bytes;
    SharedFile f = a.file.empty() ? SharedFile() : dir_.OpenShared(a.file, kOpenRead);
    const bool read = f.ok() && f.ReadAll(bytes).ok();
    // Closed before the result is judged, so that a failed read does not leave the file open.
    if (f.ok()) (void)dir_.CloseShared(f);
    if (!read) {
      problems.push_back("添付ファイルを読み込めません: " + Utf8(a.shownTitle));
      return;
    }
    GPtr<GMimePart> part(Part("application", "octet-stream", std::string(bytes.begin(), bytes.end()),
                              GMIME_CONTENT_ENCODING_BASE64));
    // The octet-stream type says nothing about the content, so the file name is what tells the
    // recipient's program how to open it.
    g_mime_part_set_filename(part.get(), AttachmentName(a).c_str());
    if (!a.entry.title.empty()) g_mime_part_set_content_description(part.get(), Utf8(a.entry.title).c_str());
    g_mime_multipart_add(mixed, GMIME_OBJECT(part.get()));
  }

  static std::optional<time_t> SendTime(const ListRecord& rec) {
    const DateTime& d = rec.date;
    // Months count from 0 here. Second 60 is let through as a leap second; the year is not
    // checked.
    if (d.mon < 0 || d.mon > 11 || d.mday < 1 || d.mday > 31 || d.hour < 0 || d.hour > 23 || d.min < 0 ||
        d.min > 59 || d.sec < 0 || d.sec > 60) {
      return std::nullopt;
    }
    const time_t t = LocalMoment(d);
    return t == time_t(-1) ? std::nullopt : std::optional<time_t>(t);
  }

  // Sender, his serial, recipient and send time: the same in both copies
  // of one mail, so a mail program that is given both keeps one.
  std::string MessageId(const ListRecord& rec, const Party& from, const Party& to) const {
    char id[96];
    // Year counts from 1900 and month from 0: year 124, month 2, day 5, 09:07:30 from user 7,
    // serial 42, to user 12 gives 20240305090730.007.0042.012 before the "@".
    std::snprintf(id, sizeof id, "%04d%02d%02d%02d%02d%02d.%03d.%04d.%03d", 1900 + rec.date.year,
                  rec.date.mon + 1, rec.date.mday, rec.date.hour, rec.date.min, rec.date.sec, from.number,
                  rec.senderSerial, to.number);
    return std::string(id) + "@" + officeId_ + ".invalid";
  }

  std::string FromLine(const Party& from, std::optional<time_t> when) const {
    char stamp[64] = "Thu Jan  1 00:00:00 1970";
    if (when) {
      std::tm tm{};
      // Local time, as in the Date header, so both show the same hour.
      localtime_r(&*when, &tm);
      std::strftime(stamp, sizeof stamp, "%a %b %e %H:%M:%S %Y", &tm);
    }
    return "From " + MailAddress(from.number, officeId_) + " " + stamp + "\n";
  }

  const SharedDir& dir_;
  int user_;
  std::string officeId_;
};

}  // namespace

std::string MailAddress(int number, const std::string& officeId) {
  return UserNumberText(number) + "@" + officeId + ".invalid";
}

MboxExport ExportMbox(const SharedDir& dir, int user, const std::string& userName,
                      const std::string& officeId, int type, const std::vector<ListLine>& lines,
                      const std::vector<int>& selected, const std::string& path, const PasswordAsk& ask) {
  InitOnce();
  MboxExport out;
  const bool sent = type == kListSent;
  const std::string mailbox = UserNumberText(user);
  const int count = int(lines.size());
  std::optional<bool> passwordGiven;
  MessageBuilder builder(dir, user, officeId);
  std::string text;
  // Lines are newest first, so counting down gives oldest first. Walking the lines rather than
  // `selected` also writes an index given twice once, and passes over one out of range.
  for (int i = count - 1; i >= 0; --i) {
    if (std::find(selected.begin(), selected.end(), i) == selected.end()) continue;
    const ListLine& line = lines[size_t(i)];
    auto problem = [&out, &line](const std::string& why) { out.problems.emplace_back(line.text, why); };
    // Opened anew for each item and closed before the password is asked, so the list is not held
    // open while the user types.
    SharedFile list = dir.OpenShared(dir.MakeUserPath(mailbox, MailList(type).fileName), kOpenRead);
    if (!list.ok()) {
      problem("一覧を開けません");
      continue;
    }
    ListRecord rec;
    const bool found = FindListed(list, SelectedRecordOffset(count, i), line.identity, rec) >= 0;
    (void)dir.CloseShared(list);
    if (!found) {
      problem("一覧にありません");
      continue;
    }
    if (rec.kind != kKindMail && rec.kind != kKindPhoneMemo) {
      problem("開けない種類の項目です");
      continue;
    }
    if (rec.Confidential()) {
      // A wrong answer is kept too: later confidential items are then left out without asking
      // again. The check comes before Build, which reads the body.
      if (!passwordGiven) passwordGiven = ask();
      if (!*passwordGiven) {
        problem("パスワードが違うので親展の項目は書き出しませんでした");
        continue;
      }
    }
    const Party me{user, userName}, partner{rec.partner, rec.name};
    // Sender and recipient swap with the list, so both copies of a mail name the same two ends and
    // get the same Message-ID.
    Built built = sent ? builder.Build(rec, me, partner, true) : builder.Build(rec, partner, me, false);
    // These items still count as written; only those skipped by `continue` do not.
    for (const std::string& why : built.problems) problem(why);
    text += built.text;
    ++out.written;
  }
  // Nothing to add: the mbox is not opened, so none is created.
  if (text.empty()) return out;

  SharedFile mbox = dir.OpenAppend(path);
  if (!mbox.ok()) {
    out.status = mbox.status();
    out.written = 0;
    return out;
  }
  // The old length is both the place to write and the point to cut back to. It stays -1 when it
  // cannot be told, and then nothing is written or cut.
  int64_t end = -1;
  out.status = !mbox.Size(end)
                   ? Status::Fail(kDosGeneralFailure, path)
                   : mbox.WriteAt(end, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  // Synced before the close, while a failure can still be undone by cutting the file back.
  if (out.status.ok()) out.status = mbox.Sync();
  if (!out.status.ok() && end >= 0) (void)mbox.Truncate(end);
  const Status closed = dir.CloseShared(mbox);
  if (out.status.ok()) out.status = closed;
  if (!out.status.ok()) out.written = 0;
  return out;
}

}  // namespace yoriai
