/*
 * Checks the destination board's files and collects what is wrong as a list of problems. Run looks
 * first for the shared destination list, then goes through the mailboxes for a personal list, a
 * current status and a directory of dated statuses. A dated file with a valid name goes through
 * the same CheckStatus as the current one. Findings gather through Report and the inherited text
 * checks, and Take hands them over at the end.
 */
#include "board/BoardCheck.h"

#include <algorithm>
#include <chrono>

#include "board/BoardRecord.h"
#include "board/Destinations.h"
#include "board/StatusFiles.h"

namespace yoriai {
namespace {

class BoardChecker : public FileChecker {
 public:
  using FileChecker::FileChecker;

  // An empty path from Find skips that check, so a mailbox without one of these files is still
  // checked for the others.
  std::vector<FileProblem> Run() {
    if (auto rel = Find("", kDestinationListName); !rel.empty()) CheckDestinations(rel);
    for (const std::string& box : Mailboxes()) {
      if (auto rel = Find(box, kDestinationListName); !rel.empty()) CheckDestinations(rel);
      if (auto rel = Find(box, kStatusFileName); !rel.empty()) CheckStatus(rel);
      if (auto dated = Find(box, kDatedStatusDirName); !dated.empty() && IsDir(dated)) CheckDatedFiles(dated);
    }
    return Take();
  }

 private:
  // CR LF text; the reader cuts a longer line, and a character it cuts
  // or one that is no Shift-JIS shows as garbage in the list.
  void CheckDestinations(const std::string& rel) {
    std::vector<uint8_t> bytes;
    if (!Read(rel, bytes)) return;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t line = 1;
    for (size_t at = 0; at < text.size(); ++line) {
      // With no line end left, find_first_of gives npos and min turns it into the text's size, so
      // an unfinished last line is checked too.
      const size_t end = std::min(text.find_first_of("\r\n", at), text.size());
      const std::string_view entry = text.substr(at, end - at);
      const char* what = "%lld 行目の行き先";
      if (entry.size() > kDestinationLineMax) {
        Report(rel, Format(what, (long long)line) +
                        Format("が長すぎます（%lld バイトまで）", (long long)kDestinationLineMax));
      }
      CheckSjis(rel, entry, what, (long long)line);
      at = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
    }
  }

  // One whole record; the reader takes nothing from a shorter file and
  // ignores what follows the record in a longer one.
  void CheckStatus(const std::string& rel) {
    std::vector<uint8_t> bytes;
    if (!Read(rel, bytes)) return;
    if (bytes.size() != kBoardRecordSize) {
      Report(rel, Format("長さが %lld バイトです（%lld バイトでなければなりません）", (long long)bytes.size(),
                         (long long)kBoardRecordSize));
      // The fixed-size span below needs 256 bytes. A longer file is reported too, but its first
      // 256 bytes are still checked.
      if (bytes.size() < kBoardRecordSize) return;
    }
    const auto rec = std::span<const uint8_t, kBoardRecordSize>(bytes.data(), kBoardRecordSize);
    // These offsets and widths repeat the layout constants in BoardRecord.cpp and must change with
    // them. The widths include the byte for the terminating NUL, such as 40 + 1 for the
    // destination.
    CheckText(rel, rec.subspan(0, 21), "名前", 0);
    CheckText(rel, rec.subspan(21, kDestinationMax + 1), "行き先", 0);
    CheckText(rel, rec.subspan(78, 21), "書いた人の名前", 0);
    CheckText(rel, rec.subspan(128, kFreeTextMax + 1), "戻りの文字", 0);
    const BoardRecord r = DecodeBoardRecord(rec);
    const std::pair<const char*, ClockTime> clocks[] = {
        {"戻り時刻", r.returnTime}, {"到着予定", r.arrival}, {"出発予定", r.departure}};
    for (const auto& [what, t] : clocks) {
      if (!IsClockTime(t.hour, t.minute)) {
        Report(rel, std::string(what) + Format(" %lld:%lld が時刻ではありません", t.hour, t.minute));
      }
    }
    const WrittenTime& w = r.written;
    // An all-zero time passes as not filled in; without that exception its day 0 would be
    // reported. Seconds may run to 61 to leave room for leap seconds.
    if (w != WrittenTime{} && (w.month0 < 0 || w.month0 > 11 || w.day < 1 || w.day > 31 ||
                               !IsClockTime(w.hour, w.minute) || w.second < 0 || w.second > 61)) {
      Report(rel, "書いた日時が正しくありません");
    }
  }

  // DST holds YYYYMMDD.yra for real dates only.
  void CheckDatedFiles(const std::string& dated) {
    for (const std::string& name : List(dated)) {
      const std::string rel = dated + "/" + name;
      FileIdentity id;
      if (!dir().StatEntry(Path(rel), id).ok() || id.kind != FileKind::kRegular)
        continue;  // the entry check's
      if (IsTemporaryFileName(name)) continue;
      if (!IsDatedName(name)) {
        Report(rel, "日付（YYYYMMDD.yra）の名前ではありません");
        continue;
      }
      CheckStatus(rel);
    }
  }

  // Accepts eight digits and the extension in either case. The length test comes first, so the
  // indexing below stays inside the name. The calendar test knows leap years: 20240229.yra passes,
  // 20230229.yra does not.
  static bool IsDatedName(const std::string& name) {
    if (name.size() != 12 || Lower(name.substr(8)) != ".yra") return false;
    int value[3] = {};
    const int widths[3] = {4, 2, 2};
    for (size_t part = 0, at = 0; part < 3; at += size_t(widths[part]), ++part) {
      for (size_t k = at; k < at + size_t(widths[part]); ++k) {
        if (name[k] < '0' || name[k] > '9') return false;
        value[part] = value[part] * 10 + (name[k] - '0');
      }
    }
    return std::chrono::year_month_day(std::chrono::year(value[0]), std::chrono::month(unsigned(value[1])),
                                       std::chrono::day(unsigned(value[2])))
        .ok();
  }
};

}  // namespace

std::vector<FileProblem> CheckBoardFiles(const SharedDir& dir) { return BoardChecker(dir).Run(); }

}  // namespace yoriai
