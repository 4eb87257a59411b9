/*
 * Provides the reading, listing and field tests that a directory check is built from. A typical
 * check reads a whole file, tests that its length is a multiple of the record size, and then runs
 * the field tests on each complete record. Problems are reported under the file's relative path
 * and checking goes on where it can. Directory listings are kept after first use, so later lookups
 * see the directory as it was then. Repairs are only noted with a finding, and records are
 * numbered from 0.
 */
#include "admin/FileChecker.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/Cp932.h"
#include "store/AttachmentRecord.h"
#include "store/ItemCounter.h"
#include "store/ListRecord.h"
#include "store/RecordField.h"
#include "store/Scramble.h"
#include "users/UserRecord.h"

namespace yoriai {

// The format may use at most two conversions, both %lld; one that uses fewer ignores the rest.
// Text beyond 255 bytes is cut, so strings of open length are better appended to the result than
// formatted here.
std::string FileChecker::Format(const char* fmt, long long a, long long b) {
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt, a, b);
  return buf;
}

std::string FileChecker::Lower(std::string s) {
  // Without the cast, bytes above 0x7F could reach tolower as negative values, for which its
  // behaviour is undefined.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Callers loop over the returned reference while other directories are being listed, as
// CheckEntries does when it recurses. The container must therefore keep its elements in place when
// new ones are inserted.
const std::vector<std::string>& FileChecker::List(const std::string& rel) const {
  if (auto it = listings_.find(rel); it != listings_.end()) return it->second;
  // The entry is created before anything can fail, so a directory that cannot be listed is
  // remembered as empty and not tried again.
  std::vector<std::string>& names = listings_[rel];
  if (!rel.empty() && !IsDir(rel)) return names;  // a link to a directory is never followed
  int err;
  if (dir_.env().ListDir(rel.empty() ? dir_.root() : Path(rel), names, err) != 0) names.clear();
  // Sorting makes the order of findings, and the match Find picks, independent of the order the
  // file system returns.
  std::sort(names.begin(), names.end());
  return names;
}

bool FileChecker::IsDir(const std::string& rel) const {
  FileIdentity id;
  return dir_.StatEntry(Path(rel), id).ok() && id.kind == FileKind::kDirectory;
}

// If names differ only in case, the first in sorted order wins: "MAIL.YRA" comes before
// "mail.yra".
std::string FileChecker::Find(const std::string& dirRel, const std::string& name) const {
  for (const std::string& n : List(dirRel)) {
    if (Lower(n) == Lower(name)) return Join(dirRel, n);
  }
  return {};
}

std::vector<std::string> FileChecker::Mailboxes() const {
  std::vector<std::string> boxes;
  for (const std::string& name : List("")) {
    if (IsUserNumberText(name) && IsDir(name)) boxes.push_back(name);
  }
  return boxes;
}

// False means there is nothing to check, and callers simply return. A missing file gives false
// without a finding; any other failure to open or read is reported first.
bool FileChecker::Read(const std::string& rel, std::vector<uint8_t>& out, int64_t maxBytes) {
  auto fail = [&](const Status& s) {
    const std::string refusal = RefusalMessage(s);
    Report(rel, refusal.empty() ? "ファイルの入力に失敗しました" : refusal);
    return false;
  };
  SharedFile f = dir_.OpenShared(Path(rel), kOpenRead);
  if (!f.ok()) return f.status().dos == kDosFileNotFound ? false : fail(f.status());
  if (Status s = f.ReadAll(out, maxBytes); !s.ok()) return fail(s);
  return true;
}

// An empty file passes. With records of 256 bytes, a file of 600 leaves 88 over and is reported.
// Only files that grow by appending get the repair that cuts the remainder. Callers may ignore the
// result and go on with the complete records.
bool FileChecker::CheckFrame(const std::string& rel, const std::vector<uint8_t>& bytes, size_t recordSize,
                             bool appended) {
  if (bytes.size() % recordSize == 0) return true;
  std::string what =
      Format("ファイルの形式が違います（長さ %lld バイトは %lld バイトのレコードの倍数ではありません）",
             (long long)bytes.size(), (long long)recordSize);
  if (appended) what += "。最後の不完全なレコードは追加の途中で残ったものです";
  Report(rel, std::move(what), appended ? Repair::kCutPartialRecord : Repair::kNone, recordSize);
  return false;
}

// A field without a terminator is still checked as text over its full width, so one field can give
// two findings, for instance when a two-byte character is cut at its end.
void FileChecker::CheckText(const std::string& rel, std::span<const uint8_t> field, const char* what,
                            size_t record) {
  auto end = std::find(field.begin(), field.end(), uint8_t{0});
  if (end == field.end()) {
    Report(rel, std::string(what) + Format("の終端がありません（レコード %lld）", (long long)record));
  }
  if (!IsSjis(std::string_view(reinterpret_cast<const char*>(field.data()), size_t(end - field.begin())))) {
    Report(rel, std::string(what) +
                    Format("が Shift-JIS として正しくありません（レコード %lld）", (long long)record));
  }
}

bool FileChecker::CheckSjis(const std::string& rel, std::string_view text, const std::string& what) {
  if (IsSjis(text)) return true;
  Report(rel, what + "が Shift-JIS として正しくありません");
  return false;
}

bool FileChecker::CheckSjis(const std::string& rel, std::string_view text, const char* whatFormat,
                            long long n) {
  // The message is formatted only for text that fails; the other overload then tests it again and
  // reports it.
  return IsSjis(text) || CheckSjis(rel, text, Format(whatFormat, n));
}

// Both bounds are inclusive. The result lets a caller skip tests that make sense only for a valid
// value.
bool FileChecker::CheckRange(const std::string& rel, int value, int min, int max, const char* what,
                             size_t record) {
  if (value >= min && value <= max) return true;
  Report(rel, std::string(what) + Format(" %lld が範囲外です（レコード %lld）", value, (long long)record));
  return false;
}

void FileChecker::CheckDateTime(const std::string& rel, std::span<const uint8_t> rec, size_t offset,
                                const char* what, size_t record) {
  const auto block = rec.subspan(offset, kDateTimeSize);
  // An all-zero block passes as no date at all; decoded, its day 0 would fail the test below.
  if (std::all_of(block.begin(), block.end(), [](uint8_t b) { return b == 0; })) return;
  const DateTime t = DecodeDateTime(rec, offset);
  // Months count from 0 and seconds may reach 61, as in struct tm. The day is not compared with
  // the length of the month.
  if (t.mon < 0 || t.mon > 11 || t.mday < 1 || t.mday > 31 || t.hour < 0 || t.hour > 23 || t.min < 0 ||
      t.min > 59 || t.sec < 0 || t.sec > 61) {
    Report(rel, std::string(what) + Format("の日時が正しくありません（レコード %lld）", (long long)record));
  }
}

void FileChecker::CheckPersonRecords(const std::string& rel, const std::vector<uint8_t>& bytes,
                                     bool appended) {
  CheckFrame(rel, bytes, kPersonRecordSize, appended);
  for (size_t i = 0; (i + 1) * kPersonRecordSize <= bytes.size(); ++i) {
    const auto rec = std::span<const uint8_t>(bytes).subspan(i * kPersonRecordSize, kPersonRecordSize);
    CheckText(rel, rec.subspan(0, 21), "名前", i);
    CheckText(rel, rec.subspan(21, 5), "番号の文字列", i);
    const int number = GetInt16(rec, 26);
    // A number out of range has no text or directory to compare with, so the rest of the record is
    // skipped.
    if (!CheckRange(rel, number, 1, kMaxUserNumber, "利用者番号", i)) continue;
    const std::string text = UserNumberText(number);
    if (GetText(rec, 21, 5) != text) {
      Report(rel, Format("番号の文字列が番号 %lld と合いません（レコード %lld）", number, (long long)i));
    } else if (!IsDir(text)) {
      // The directory is looked for only once the stored text agrees with the number, which keeps
      // it to one finding for the pair.
      Report(rel,
             Format("利用者番号 %lld のディレクトリがありません（レコード %lld）", number, (long long)i));
    }
  }
}

void FileChecker::CheckListRecords(const std::string& rel, int kind,
                                   const std::function<void(std::span<const uint8_t>, size_t)>& check) {
  const int kinds[] = {kind};
  CheckListRecords(rel, kinds, check);
}

// The common fields are tested first, then the caller's check sees the same record. It runs even
// when the common tests have reported something, so it must not assume valid fields.
void FileChecker::CheckListRecords(const std::string& rel, std::span<const int> kinds,
                                   const std::function<void(std::span<const uint8_t>, size_t)>& check) {
  std::vector<uint8_t> bytes;
  if (!Read(rel, bytes)) return;  // a list longer than its format allows is the entry check's
  CheckFrame(rel, bytes, kListRecordSize, true);
  for (size_t i = 0; (i + 1) * kListRecordSize <= bytes.size(); ++i) {
    const auto rec = std::span<const uint8_t>(bytes).subspan(i * kListRecordSize, kListRecordSize);
    if (std::find(kinds.begin(), kinds.end(), int(rec[1])) == kinds.end()) {
      Report(rel, Format("種類 %lld が範囲外です（レコード %lld）", rec[1], (long long)i));
    }
    CheckRange(rel, GetInt16(rec, 12), 1, kMaxUserNumber, "利用者番号", i);
    CheckText(rel, rec.subspan(14, kListNameWidth), "名前", i);
    CheckRange(rel, GetInt16(rec, 38), 1, kMaxSerial, "番号", i);
    CheckDateTime(rel, rec, 40, "作成", i);
    check(rec, i);
  }
}

void FileChecker::CheckTitle(const std::string& rel, std::span<const uint8_t> rec, size_t record) {
  const auto field = rec.subspan(76, kListTitleWidth);
  auto end = std::find(field.begin(), field.end(), uint8_t{0});
  if (end == field.end()) {
    Report(rel, Format("表題の終端がありません（レコード %lld）", (long long)record));
  }
  std::string title(field.begin(), end);
  // For these two values of byte 2 the stored title is scrambled, so it is shifted back before the
  // Shift-JIS test. This works on a copy and leaves the record as read.
  if (rec[2] == 2 || rec[2] == 3) ScrambleText(title, -kScrambleShift);
  CheckSjis(rel, title, "表題（レコード %lld）", (long long)record);
}

void FileChecker::CheckCounter(const std::string& rel) {
  std::vector<uint8_t> bytes;
  if (!Read(rel, bytes)) return;
  if (bytes.empty()) {
    // Created and never written: a copy stopped while drawing its first
    // number. It stands for no number, as a missing counter does.
    Report(rel, "番号を引く途中で残った空のカウンタです", Repair::kRemoveFile);
    return;
  }
  if (bytes.size() != 2) {
    Report(rel, Format("カウンタの長さが %lld バイトです（2 バイトでなければなりません）",
                       (long long)bytes.size()));
    return;
  }
  // Little-endian and signed: bytes 0F 27 give 9999 and pass, 10 27 give 10000 and are reported,
  // and FF FF give -1.
  int value = int16_t(uint16_t(bytes[0] | bytes[1] << 8));
  if (value < 1 || value > kMaxSerial)
    Report(rel, Format("カウンタの値 %lld が 1 から 9999 の範囲外です", value));
}

void FileChecker::CheckAttachmentList(const std::string& dirRel, const std::string& rel, bool sent) {
  std::vector<uint8_t> bytes;
  if (!Read(rel, bytes)) return;
  CheckFrame(rel, bytes, kAttachmentRecordSize);
  for (size_t i = 0; (i + 1) * kAttachmentRecordSize <= bytes.size(); ++i) {
    auto rec = std::span<const uint8_t>(bytes).subspan(i * kAttachmentRecordSize, kAttachmentRecordSize);
    const std::string parent = StoredAttachmentParent(rec);
    // An entry of a sent list may point into another user's directory. When its parent is a user
    // number the name is tested against that directory, otherwise against the list's own.
    if (!StoredAttachmentName(rec, sent && IsUserNumberText(parent) ? parent : dirRel)) {
      Report(rel, Format("添付ファイルのパスが保存された添付ファイルを指していません（レコード %lld）",
                         (long long)i));
    }
  }
}

// Tests the framing only, for lists whose record contents are not to be examined.
void FileChecker::CheckList(const std::string& rel) {
  std::vector<uint8_t> bytes;
  if (!Read(rel, bytes)) return;
  CheckFrame(rel, bytes, kListRecordSize, true);
}

// Matches prefix, exactly four digits and extension: "RCV0012.TXT" fits "rcv" and ".txt". Both
// must be given in lower case, since they are compared with the lowered name. The callback gets
// the spelling on disk, and dirRel must not be empty because a slash always follows it.
void FileChecker::ForEachItem(const std::string& dirRel, const std::string& prefix, const std::string& ext,
                              const std::function<void(const std::string&)>& check) {
  for (const std::string& name : List(dirRel)) {
    std::string lower = Lower(name);
    // The length is tested first, which keeps the comparisons and the digit range below inside the
    // name.
    if (lower.size() == prefix.size() + 4 + ext.size() && lower.compare(0, prefix.size(), prefix) == 0 &&
        lower.compare(prefix.size() + 4, ext.size(), ext) == 0 &&
        std::all_of(lower.begin() + long(prefix.size()), lower.begin() + long(prefix.size()) + 4,
                    [](char c) { return c >= '0' && c <= '9'; })) {
      check(dirRel + "/" + name);
    }
  }
}

}  // namespace yoriai
