/*
 * Walks a network directory and collects what is malformed in it. A first pass over the tree
 * judges entries by name, kind and size alone. Later passes decode the registry, the number table
 * and the name list, and then go through the mailboxes one by one. The rooms' callbacks receive
 * the checker itself, so their findings join the same collection, which is handed over at the end.
 * A file that cannot be read ends its own check and leaves the others to run.
 */
#include "admin/FileCheck.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <functional>
#include <limits>

#include "platform/Cp932.h"
#include "store/ListRecord.h"
#include "store/Profile.h"
#include "users/Password.h"
#include "users/UserRecord.h"
#include "users/UserRegistry.h"

namespace yoriai {
namespace {

class Checker : public FileChecker {
 public:
  // Keeps references to both arguments, so they must outlive the checker. CheckNetworkDirectory
  // uses it as a temporary within one expression.
  Checker(const SharedDir& dir, const RoomFileParts& rooms) : FileChecker(dir), dir_(dir), rooms_(rooms) {}

  std::vector<FileProblem> Run() {
    CheckEntries("", 0);
    CheckRegistry("regist.yra", true);
    CheckNumberTable();
    CheckNumbersAgainstRegistry();
    CheckNameList();
    for (const std::string& box : Mailboxes()) CheckUserDirectory(box);
    return Take();
  }

 private:
  // Serves both the root registry and a user's display list, which share one record format. They
  // differ in the login name: with withLogin false, a record that carries one is reported. A
  // missing file yields no finding here, because Read returns false for it silently.
  void CheckRegistry(const std::string& rel, bool withLogin) {
    std::vector<uint8_t> bytes;
    if (!Read(rel, bytes)) return;
    CheckFrame(rel, bytes, kUserRecordSize);
    // Visits whole records only. In a file of two and a half records i takes 0 and 1, and the half
    // has already been reported by CheckFrame.
    for (size_t i = 0; (i + 1) * kUserRecordSize <= bytes.size(); ++i) {
      std::span<const uint8_t, kUserRecordSize> rec(bytes.data() + i * kUserRecordSize, kUserRecordSize);
      UserRecord u = DecodeUserRecord(rec);
      CheckText(rel, rec.subspan(0, 21), "名前", i);
      CheckText(rel, rec.subspan(28, 21), "LOGIN名", i);
      // The range comes first: the number's text is compared only for a number that can have one,
      // so a record gets at most one of these two findings.
      if (u.number < 1 || u.number > kMaxUserNumber) {
        Report(rel, Format("利用者番号 %lld が範囲外です（レコード %lld）", u.number, (long long)i));
      } else if (u.numberText != UserNumberText(u.number)) {
        Report(rel, Format("番号の文字列が番号 %lld と合いません（レコード %lld）", u.number, (long long)i));
      }
      if (!withLogin && !u.login.empty()) {
        Report(rel, Format("表示リストに LOGIN 名があります（レコード %lld）", (long long)i));
      }
    }
  }

  // The index of a byte is the user number it stands for: 0 is free, 1 is taken. A wrong length is
  // reported, but the bytes that are there are still checked.
  void CheckNumberTable() {
    const std::string rel = "count.yra";
    std::vector<uint8_t> bytes;
    if (!Read(rel, bytes)) return;
    if (bytes.size() != kNumberTableSize) {
      Report(rel, Format("長さが %lld バイトです（%lld バイトでなければなりません）", (long long)bytes.size(),
                         (long long)kNumberTableSize));
    }
    if (!bytes.empty() && bytes[0] != 0) Report(rel, "番号 0 が使用中になっています");
    for (size_t i = 1; i < bytes.size(); ++i) {
      if (bytes[i] > 1)
        Report(rel, Format("番号 %lld の値 %lld は 0 か 1 でなければなりません", (long long)i, bytes[i]));
    }
  }

  // The number table against the registry: a number two records hold, a
  // registered number the table calls free (the next registration would
  // give it again), and a taken number nobody holds.
  void CheckNumbersAgainstRegistry() {
    std::vector<UserRecord> users;
    if (!ReadUserRegistry(dir_, users).ok()) return;  // reported with the registry
    // Indexed directly by user number, so the range test below keeps a damaged record from
    // counting outside the array. CheckRegistry reports such numbers.
    std::array<int, kNumberTableSize> holders{};
    for (const UserRecord& u : users) {
      if (u.number >= 1 && u.number <= kMaxUserNumber) ++holders[size_t(u.number)];
    }
    // The numbers are gathered into one string, each after a space, so a single finding names them
    // all: 3 and 7 held twice give " 003 007".
    std::string twice;
    for (int n = 1; n <= kMaxUserNumber; ++n) {
      if (holders[size_t(n)] > 1) twice += " " + UserNumberText(n);
    }
    if (!twice.empty()) Report(kUserRegistryName, "同じ利用者番号のレコードが複数あります:" + twice);

    // Opened here and not through Read, because this check must tell a missing table from other
    // failures.
    SharedFile f = dir_.OpenShared(Path(kNumberTableName), kOpenRead);
    if (!f.ok()) {
      // A missing table contradicts the registry only when somebody is registered. With no users,
      // both may be absent without a finding.
      if (f.status().dos == kDosFileNotFound && !users.empty()) {
        Report(kNumberTableName, "番号表がありません（利用者は登録されています）");
      }
      return;  // any other failure is reported by CheckNumberTable
    }
    // Zero-filled, so a number the read does not reach counts as free.
    std::array<uint8_t, kNumberTableSize> table{};
    int64_t got = 0;
    // The result is kept so that the file is closed whether or not the read succeeded.
    const bool read = f.ReadAt(0, table, got).ok();
    (void)dir_.CloseShared(f);
    if (!read) return;
    std::string free, unheld;
    for (int n = 1; n <= kMaxUserNumber; ++n) {
      // Only the value 1 counts as taken. A registered number whose byte is 5 is therefore listed
      // as free here, besides the bad value CheckNumberTable reports.
      const bool taken = table[size_t(n)] == 1;
      if (holders[size_t(n)] > 0 && !taken) free += " " + UserNumberText(n);
      if (holders[size_t(n)] == 0 && taken) unheld += " " + UserNumberText(n);
    }
    if (!free.empty()) Report(kNumberTableName, "登録されている番号が番号表では空きになっています:" + free);
    if (!unheld.empty()) {
      Report(kNumberTableName, "番号表で使用中の番号を持つ利用者が登録されていません:" + unheld);
    }
  }

  void CheckNameList() {
    const std::string rel = "regist.txt";
    std::vector<uint8_t> bytes;
    if (!Read(rel, bytes)) return;
    size_t line = 1;
    for (const std::string& entry : ParseNameList(std::string(bytes.begin(), bytes.end()))) {
      // The conversion serves as the validity test; its result is dropped.
      if (!SjisToUtf8(entry))
        Report(rel, Format("%lld 番目の名前が Shift-JIS として正しくありません", (long long)line));
      ++line;
    }
  }

  void CheckPasswordFile(const std::string& rel) {
    std::vector<uint8_t> bytes;
    // An empty file and one of exactly the legacy size pass on their length alone. Files of other
    // lengths must hold a digest that IsWrittenDigest accepts.
    if (!Read(rel, bytes) || bytes.empty() || bytes.size() == kLegacyPasswordFileSize) return;
    std::string text(bytes.begin(), bytes.end());
    // Any other digest locks its user out: no copy accepts a password for it.
    if (!IsWrittenDigest(text)) Report(rel, "パスワードファイルの形式か強度の設定が違います");
  }

  void CheckUserDirectory(const std::string& box) {
    for (const UserDirectoryCheck& check : rooms_.lists) check(*this, box);
    for (const ItemCounter* counter : rooms_.counters) {
      // Find ignores case and returns the path as spelled on disk. An empty result means the file
      // is absent, which is no finding for a counter, the password file or the display list.
      if (auto rel = Find(box, std::string(counter->fileName)); !rel.empty()) CheckCounter(rel);
    }
    if (auto rel = Find(box, "yra.yra"); !rel.empty()) CheckPasswordFile(rel);
    if (auto rel = Find(box, "regist.yra"); !rel.empty()) CheckRegistry(rel, false);
    for (const UserDirectoryCheck& check : rooms_.items) check(*this, box);
  }

  // Every entry down to the rooms' directories: links (never
  // followed), special files, directories and files in each other's
  // places, files larger than their format allows, and temporary files
  // that a rewrite killed half way left.
  void CheckEntries(const std::string& dirRel, int depth) {
    for (const std::string& name : LeftoversIn(dirRel)) {
      Report(Join(dirRel, name), "書き換えの途中で残った一時ファイルです", Repair::kRemoveFile);
    }
    for (const std::string& name : List(dirRel)) {
      const std::string rel = Join(dirRel, name);
      FileIdentity id;
      if (!dir_.StatEntry(Path(rel), id).ok()) continue;  // gone meanwhile
      switch (id.kind) {
        case FileKind::kLink:
          Report(rel, "シンボリックリンクです（ネットワークディレクトリの中のリンクはたどりません）");
          break;
        case FileKind::kOther:
          Report(rel, "通常のファイルでもディレクトリでもありません（FIFO やデバイスなど）");
          break;
        case FileKind::kDirectory:
          if (LooksLikeFileName(name)) Report(rel, "ファイルがあるべきところがディレクトリです");
          // The root is depth 0, a user directory 1 and its subdirectories 2. Entries at depth 2
          // are still examined, but directories among them are not entered, which bounds the
          // recursion.
          if (depth < 2) CheckEntries(rel, depth + 1);
          break;
        case FileKind::kRegular:
          if (IsDirectoryName(name, depth)) Report(rel, "ディレクトリがあるべきところがファイルです");
          if (int64_t max = SizeLimitOf(name, depth); id.size > max) {
            Report(rel, Format("%lld バイトあります（この形式では %lld バイトまで）", (long long)id.size,
                               (long long)max));
          }
          break;
      }
    }
  }

  // None for a directory that cannot be listed, as List gives none.
  std::vector<std::string> LeftoversIn(const std::string& dirRel) const {
    std::vector<std::string> names;
    (void)dir_.LeftoverTemporaries(dirRel.empty() ? dir_.root() : Path(dirRel), names);
    return names;
  }

  // Names of the system's files: an extension it uses.
  static bool LooksLikeFileName(const std::string& name) {
    // Looks at the part after the last dot, in lower case: "MAIL.YRA" counts as a file name, while
    // a name without a dot does not.
    const size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return false;
    const std::string ext = Lower(name.substr(dot + 1));
    return ext == "yra" || ext == "txt" || ext == "lst" || ext == "chk" || ext == "ini" || ext == "sav";
  }

  // User directories and the rooms' directories.
  bool IsDirectoryName(const std::string& name, int depth) const {
    const std::string lower = Lower(name);
    auto among = [&](const std::vector<std::string>& names) {
      return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return Lower(n) == lower; });
    };
    // What is expected depends on the level: user numbers and the rooms' root directories at depth
    // 0, the rooms' subdirectories at depth 1, and none deeper.
    if (depth == 0) return IsUserNumberText(name) || among(rooms_.rootDirectories);
    return depth == 1 && among(rooms_.userSubdirectories);
  }

  // What the readers take of a file of this name; attachments and other
  // files have the layer's general bound.
  static int64_t SizeLimitOf(const std::string& name, int depth) {
    const std::string lower = Lower(name);
    if (lower == "regist.yra") return kUserRegistryMaxBytes;
    if (depth == 0 && lower == "regist.txt") return kNameListMaxBytes;
    if (lower == "yra.ini") return kProfileMaxBytes;
    // Something must precede the suffix: "rcvlst.yra" gets the list limit, while a bare "lst.yra"
    // of seven characters falls through to the general one.
    if (lower.size() > 7 && lower.compare(lower.size() - 7, 7, "lst.yra") == 0) {
      // Widened to 64 bits so that the product is not computed in a narrower type.
      return kMaxListRecords * int64_t(kListRecordSize);
    }
    // The largest possible value, so no file whose name begins with "att" is reported for its
    // size.
    if (lower.compare(0, 3, "att") == 0) return std::numeric_limits<int64_t>::max();
    return kMaxSharedFileBytes;
  }

  const SharedDir& dir_;
  const RoomFileParts& rooms_;
};

}  // namespace

std::vector<FileProblem> CheckNetworkDirectory(const SharedDir& dir, const RoomFileParts& rooms) {
  return Checker(dir, rooms).Run();
}

}  // namespace yoriai
