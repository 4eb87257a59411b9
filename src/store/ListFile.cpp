#include "store/ListFile.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/Cp932.h"
#include "platform/OneLineText.h"
#include "store/Scramble.h"

namespace yoriai {
namespace {

constexpr size_t kNameColumnBytes = 10;
// A schedule title ends before the start block at offset 152.
constexpr size_t kScheduleTitleMax = 75;
// Room for the longest usual line, so building one allocates once.
constexpr size_t kLineReserve = 160;
// Records read per call: 4 MB, so a damaged or absurd length cannot make
// a load take all memory at once.
constexpr int64_t kReadChunkRecords = 16384;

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

// Appends `value` as printf's "%<width>d" (pad ' ') or "%0<width>d" (pad
// '0') does: the lines are built in one buffer, without formatting calls.
void AppendAnyNumber(std::string& line, int value, int width, char pad) {
  char digits[12];
  int n = 0;
  unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
  do {
    digits[n++] = char('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  const int length = n + (value < 0 ? 1 : 0);
  const size_t fill = width > length ? size_t(width - length) : 0;
  if (pad == ' ') line.append(fill, ' ');
  if (value < 0) line += '-';
  if (pad == '0') line.append(fill, '0');
  while (n > 0) line += digits[--n];
}

// Months, days, hours and minutes (two digits) without the digit loop.
inline void AppendNumber(std::string& line, int value, int width, char pad) {
  if (width != 2 || value < 0 || value >= 100) return AppendAnyNumber(line, value, width, pad);
  const char digits[2] = {value < 10 ? pad : char('0' + value / 10), char('0' + value % 10)};
  line.append(digits, 2);
}

void AppendReceivedStatus(std::string& line, int status) {
  if (status == 0) line += Texts().unread;
}

void AppendSentStatus(std::string& line, int status) {
  switch (status) {
    case 0:
      line += Texts().unread;
      break;
    case 1:
      line += Texts().received;
      break;
    case 2:
      line += Texts().deleted;
      break;
    default:
      break;
  }
}

// "%2d/%2d" of a date's month and day, or "%02d/%02d" with pad '0'.
void AppendMonthDay(std::string& line, const DateTime& d, char pad) {
  AppendNumber(line, d.mon + 1, 2, pad);
  line += '/';
  AppendNumber(line, d.mday, 2, pad);
}

// "%2d/%2d %2d:%2d", or "%02d/%02d %02d:%02d" with pad '0'.
void AppendMonthDayTime(std::string& line, const DateTime& d, char pad) {
  AppendMonthDay(line, d, pad);
  line += ' ';
  AppendNumber(line, d.hour, 2, pad);
  line += ':';
  AppendNumber(line, d.min, 2, pad);
}

// The partner's name with "様", cut to the column without splitting a
// two-byte character (so a long name loses the "様").
// Names and titles are other users' texts: a control character in one
// shows as a mark, never as a column or a line of its own.
void MarkFrom(std::string& line, size_t start) {
  if (!HasControlCharacter(std::string_view(line).substr(start))) return;
  const std::string marked = MarkControlCharacters(std::string_view(line).substr(start));
  line.resize(start);
  line += marked;
}

void AppendNameColumn(std::string& line, const std::string& name) {
  const size_t start = line.size();
  line += name;
  MarkFrom(line, start);
  line += Texts().sama;
  line.resize(start + SjisPrefixLength(std::string_view(line).substr(start), kNameColumnBytes));
}

// The title as the user reads it, unscrambled in the line itself: no copy
// of it is made on the way.
void AppendTitle(std::string& line, const ListRecord& rec) {
  const size_t start = line.size();
  line += rec.title;
  if (rec.TitleScrambled()) {
    for (size_t i = start; i < line.size(); ++i) line[i] = char(uint8_t(uint8_t(line[i]) - kScrambleShift));
  }
  MarkFrom(line, start);
}

// TAB "%2d/%2d %2d:%2d" TAB name column TAB title, of a mail or phone memo.
void AppendMailColumns(std::string& line, const ListRecord& rec) {
  line += '\t';
  AppendMonthDayTime(line, rec.date, ' ');
  line += '\t';
  AppendNameColumn(line, rec.name);
  line += '\t';
  AppendTitle(line, rec);
}

// "%02d/%02d/%02d %02d:%02d" of a schedule's start or end.
// The year in full: years since 1900 would read "126/03/30" and sort
// before "96/03/30".
void AppendScheduleTime(std::string& line, const DateTime& d) {
  AppendNumber(line, 1900 + d.year, 4, '0');
  line += '/';
  AppendMonthDayTime(line, d, '0');
}

}  // namespace

std::string_view ListFileName(int type) {
  switch (type) {
    case kListReceived:
    case kListPhoneMemos:
      return "rcvlst.yra";
    case kListSent:
      return "sndlst.yra";
    case kListPosts:
      return "bbslst.yra";
    case kListMemos:
      return "memolst.yra";
    case kListGroups:
      return "grplst.yra";
    case kListSchedules:
      return "schlst.yra";
    default:
      return {};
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
    case kListPhoneMemos:
      return kMail;
    case kListPosts:
      return kPosts;
    case kListMemos:
      return kMemos;
    default:
      return {};
  }
}

std::string FormatListLine(int type, const ListRecord& rec, int index, const ReadBitmap& read) {
  const DateTime& d = rec.date;
  std::string line;
  line.reserve(kLineReserve);
  switch (type) {
    case kListReceived:
    case kListSent:
      line += rec.kind == 1 ? '1' : '2';
      line += rec.Confidential() ? '1' : '0';
      if (type == kListReceived) {
        AppendReceivedStatus(line, rec.status);
      } else {
        AppendSentStatus(line, rec.status);
      }
      AppendMailColumns(line, rec);
      if (rec.kind == 1) line += Texts().phone;
      break;
    case kListPhoneMemos:
      AppendReceivedStatus(line, rec.status);
      AppendMailColumns(line, rec);
      line += Texts().phone;
      line += '\t';
      AppendNumber(line, index, 4, '0');
      break;
    case kListPosts:
      if (!read.IsRead(rec.itemNumber)) line += Texts().unread;
      line += '\t';
      AppendMonthDay(line, d, ' ');
      line += '\t';
      {
        const size_t start = line.size();
        line += rec.name;
        MarkFrom(line, start);
      }
      line += '\t';
      AppendTitle(line, rec);
      break;
    case kListMemos:
      AppendMonthDayTime(line, d, '0');
      line += '\t';
      AppendTitle(line, rec);
      break;
    case kListGroups:
      AppendTitle(line, rec);
      break;
    case kListSchedules:
      AppendScheduleTime(line, rec.start);
      line += ' ';
      line += Texts().waveDash;
      line += ' ';
      AppendScheduleTime(line, rec.end);
      line += ' ';
      {
        const size_t start = line.size();
        AppendTitle(line, rec);
        line.resize(start + SjisPrefixLength(std::string_view(line).substr(start), kScheduleTitleMax));
      }
      break;
    default:
      break;
  }
  return line;
}

namespace {

// Opens the list at `path` for reading and checks its length: the record
// count, 0 for a missing file, -1 after the message of a failure (the file
// closed again).
int64_t OpenList(const SharedDir& dir, const std::string& path, SharedFile& f) {
  f = dir.OpenShared(path, kOpenRead);
  if (!f.ok()) {
    const int dos = f.status().dos;
    if (dos == kDosFileNotFound || dos == kDosPathNotFound) return 0;
    dir.prompt().ShowMessage("ファイルの入力に失敗しました", MessageIcon::kWarning);
    return -1;
  }
  const int64_t size = f.Size();
  if (size < 0 || size % int64_t(kListRecordSize) != 0 || size / int64_t(kListRecordSize) > kMaxListRecords) {
    (void)dir.CloseShared(f);
    dir.prompt().ShowMessage(size < 0 ? "ファイルの入力に失敗しました" : "ファイルの形式が違います",
                             MessageIcon::kWarning);
    return -1;
  }
  return size / int64_t(kListRecordSize);
}

bool ReadFailed(const SharedDir& dir, SharedFile& f) {
  (void)dir.CloseShared(f);
  dir.prompt().ShowMessage("ファイルの入力に失敗しました", MessageIcon::kWarning);
  return false;
}

}  // namespace

bool ForEachListRecord(const SharedDir& dir, const std::string& path,
                       const std::function<void(const ListRecord&, int)>& visit) {
  SharedFile f;
  const int64_t count = OpenList(dir, path, f);
  if (count <= 0) return count == 0;
  // Newest first, read in as few calls as the bound allows (one for any
  // list of usual size) while the shared lock is held. Not zero-filled:
  // every byte used is read over.
  const int64_t chunk = std::min(count, kReadChunkRecords);
  const std::unique_ptr<uint8_t[]> buffer(new uint8_t[size_t(chunk) * kListRecordSize]);
  ListRecord rec;  // one record decoded over and over
  for (int64_t end = count; end > 0;) {
    const int64_t begin = std::max<int64_t>(0, end - chunk);
    const std::span<uint8_t> bytes(buffer.get(), size_t(end - begin) * kListRecordSize);
    if (f.ReadAt(begin * int64_t(kListRecordSize), bytes) != int64_t(bytes.size())) return ReadFailed(dir, f);
    for (int64_t n = end - 1; n >= begin; --n) {
      DecodeListRecordInto(std::span<const uint8_t, kListRecordSize>(
                               bytes.data() + size_t(n - begin) * kListRecordSize, kListRecordSize),
                           rec);
      visit(rec, int(n));
    }
    end = begin;
  }
  (void)dir.CloseShared(f);  // read-only: nothing to lose
  return true;
}

bool ReadListBytes(const SharedDir& dir, const std::string& path, std::vector<uint8_t>& bytes) {
  SharedFile f;
  const int64_t count = OpenList(dir, path, f);
  if (count <= 0) {
    bytes.clear();
    return count == 0;
  }
  bytes.resize(size_t(count) * kListRecordSize);  // a kept buffer is not filled again
  if (f.ReadAt(0, bytes) != int64_t(bytes.size())) {
    bytes.clear();
    return ReadFailed(dir, f);
  }
  (void)dir.CloseShared(f);
  return true;
}

bool ReadListRecords(const SharedDir& dir, const std::string& path, std::vector<ListRecord>& newestFirst) {
  newestFirst.clear();
  return ForEachListRecord(dir, path, [&](const ListRecord& rec, int) { newestFirst.push_back(rec); });
}

bool LoadListBox(const SharedDir& dir, std::string_view directory, int type, int reader,
                 std::vector<ListLine>& lines) {
  lines.clear();
  const std::string_view name = ListFileName(type);
  if (name.empty()) return false;
  const ReadBitmap read = type == kListPosts ? ReadBitmap::Load(dir, directory, reader) : ReadBitmap();
  return ForEachListRecord(dir, dir.MakeUserPath(directory, name), [&](const ListRecord& rec, int n) {
    if (lines.empty()) lines.reserve(size_t(n) + 1);  // the newest comes first: its index is the count - 1
    if (type == kListPhoneMemos && rec.kind != 1) return;
    lines.push_back({FormatListLine(type, rec, n, read), n, EntryIdentity::Of(rec)});
  });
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
