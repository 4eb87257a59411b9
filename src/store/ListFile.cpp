#include "store/ListFile.h"

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>

#include "platform/Cp932.h"

namespace yoriai {
namespace {

constexpr size_t kNameColumnBytes = 10;
// A schedule title ends before the start block at offset 152.
constexpr size_t kScheduleTitleMax = 75;

std::string SjisOf(std::string_view utf8) { return Utf8ToSjis(utf8).value(); }

// The system's texts that lines are made of, as Shift-JIS.
struct LineTexts {
  std::string unread = SjisOf("未読");
  std::string received = SjisOf("受信");
  std::string deleted = SjisOf("削除");
  std::string sama = SjisOf("様");
  std::string phone = SjisOf("様から電話です");
  std::string waveDash = SjisOf("～");
};

const LineTexts& Texts() {
  static const LineTexts texts;
  return texts;
}

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char buf[256];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return n < 0 ? std::string() : std::string(buf, std::min(size_t(n), sizeof buf - 1));
}

std::string ReceivedStatus(int status) { return status == 0 ? Texts().unread : std::string(); }

std::string SentStatus(int status) {
  switch (status) {
    case 0: return Texts().unread;
    case 1: return Texts().received;
    case 2: return Texts().deleted;
    default: return {};
  }
}

// "%2d/%2d %2d:%2d\t" of the entry's date.
std::string MailDate(const DateTime& d) {
  return Format("%2d/%2d %2d:%2d\t", d.mon + 1, d.mday, d.hour, d.min);
}

// The partner's name with "様", cut to the column without splitting a
// two-byte character (so a long name loses the "様").
std::string NameColumn(const std::string& name) {
  std::string s = name + Texts().sama;
  s.resize(SjisPrefixLength(s, kNameColumnBytes));
  return s;
}

std::string ScheduleTime(const DateTime& d) {
  return Format("%02d/%02d/%02d %02d:%02d", d.year, d.mon + 1, d.mday, d.hour, d.min);
}

}  // namespace

std::string_view ListFileName(int type) {
  switch (type) {
    case kListReceived:
    case kListPhoneMemos: return "rcvlst.yra";
    case kListSent: return "sndlst.yra";
    case kListPosts: return "bbslst.yra";
    case kListMemos: return "memolst.yra";
    case kListGroups: return "grplst.yra";
    case kListSchedules: return "schlst.yra";
    default: return {};
  }
}

std::span<const int> ListTabStops(int type) {
  static constexpr int kMail[] = {20, 66, 112};
  static constexpr int kPosts[] = {20, 40, 66};
  static constexpr int kMemos[] = {22};
  switch (type) {
    case kListReceived:
    case kListSent:
    case kListSchedules:
    case kListPhoneMemos: return kMail;
    case kListPosts: return kPosts;
    case kListMemos: return kMemos;
    default: return {};
  }
}

std::string FormatListLine(int type, const ListRecord& rec, int index, const ReadBitmap& read) {
  const std::string title = rec.PlainTitle();
  const DateTime& d = rec.date;
  switch (type) {
    case kListReceived:
    case kListSent: {
      std::string line = rec.kind == 1 ? "1" : "2";
      line += rec.Confidential() ? "1" : "0";
      line += type == kListReceived ? ReceivedStatus(rec.status) : SentStatus(rec.status);
      line += "\t" + MailDate(d) + NameColumn(rec.name) + "\t" + title;
      if (rec.kind == 1) line += Texts().phone;
      return line;
    }
    case kListPhoneMemos:
      return ReceivedStatus(rec.status) + "\t" + MailDate(d) + NameColumn(rec.name) + "\t" + title +
             Texts().phone + Format("\t%04d", index);
    case kListPosts:
      return (read.IsRead(rec.itemNumber) ? std::string() : Texts().unread) + "\t" +
             Format("%2d/%2d\t", d.mon + 1, d.mday) + rec.name + "\t" + title;
    case kListMemos:
      return Format("%02d/%02d %02d:%02d\t", d.mon + 1, d.mday, d.hour, d.min) + title;
    case kListGroups:
      return title;
    case kListSchedules: {
      std::string shown = title.substr(0, SjisPrefixLength(title, kScheduleTitleMax));
      return ScheduleTime(rec.start) + " " + Texts().waveDash + " " + ScheduleTime(rec.end) + " " + shown;
    }
    default:
      return {};
  }
}

bool LoadListBox(const SharedDir& dir, std::string_view directory, int type, int reader,
                 std::vector<ListLine>& lines) {
  lines.clear();
  const std::string_view name = ListFileName(type);
  if (name.empty()) return false;
  const ReadBitmap read = type == kListPosts ? ReadBitmap::Load(dir, directory, reader) : ReadBitmap();

  SharedFile f = dir.OpenShared(dir.MakeUserPath(directory, name), kOpenRead);
  if (!f.ok()) {
    const int dos = f.status().dos;
    if (dos == kDosFileNotFound || dos == kDosPathNotFound) return true;
    dir.prompt().ShowMessage("ファイルの入力に失敗しました", MessageIcon::kWarning);
    return false;
  }
  const int64_t size = f.Size();
  if (size < 0 || size % int64_t(kListRecordSize) != 0 || size / int64_t(kListRecordSize) > kMaxListRecords) {
    (void)dir.CloseShared(f);
    dir.prompt().ShowMessage(size < 0 ? "ファイルの入力に失敗しました" : "ファイルの形式が違います",
                             MessageIcon::kWarning);
    return false;
  }
  std::array<uint8_t, kListRecordSize> bytes;
  for (int64_t n = size / int64_t(kListRecordSize) - 1; n >= 0; --n) {
    if (f.ReadAt(n * int64_t(kListRecordSize), bytes) != int64_t(kListRecordSize)) {
      (void)dir.CloseShared(f);
      dir.prompt().ShowMessage("ファイルの入力に失敗しました", MessageIcon::kWarning);
      return false;
    }
    const ListRecord rec = DecodeListRecord(bytes);
    if (type == kListPhoneMemos && rec.kind != 1) continue;
    lines.push_back({FormatListLine(type, rec, int(n), read), int(n), EntryIdentity::Of(rec)});
  }
  (void)dir.CloseShared(f);  // read-only: nothing to lose
  return true;
}

int64_t SelectedRecordOffset(int lineCount, int selection) {
  if (selection < 0 || selection >= lineCount) return -1;
  return int64_t(lineCount - selection - 1) * int64_t(kListRecordSize);
}

size_t ColumnStart(std::string_view line, int n) {
  const int tabs = n < 1 ? 1 : n;
  int seen = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\t' && ++seen == tabs) return i + 1;
  }
  return line.size() + 1;
}

}  // namespace yoriai
