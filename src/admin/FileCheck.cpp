#include "admin/FileCheck.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <functional>

#include "platform/Cp932.h"
#include "store/AttachmentRecord.h"
#include "store/ListRecord.h"
#include "users/Password.h"
#include "users/UserRecord.h"
#include "users/UserRegistry.h"

namespace yoriai {
namespace {

constexpr size_t kReadBitmapMax = 2000;

std::string Format(const char* fmt, long long a = 0, long long b = 0) {
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt, a, b);
  return buf;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

class Checker {
 public:
  explicit Checker(const SharedDir& dir) : dir_(dir) {}

  std::vector<FileProblem> Run() {
    CheckRegistry("regist.yra", true);
    CheckNumberTable();
    CheckNumbersAgainstRegistry();
    CheckNameList();
    for (const std::string& name : List("")) {
      if (IsUserNumberText(name)) CheckMailbox(name);
    }
    if (std::string bbs = Find("", "bbs"); !bbs.empty()) {
      CheckBoard(bbs);
      if (auto rel = Find(bbs, "bbsttl.yra"); !rel.empty()) CheckList(rel);
      for (const std::string& name : List(bbs)) {
        if (IsUserNumberText(name) && IsDir(bbs + "/" + name)) CheckBoard(bbs + "/" + name);
      }
    }
    return std::move(problems_);
  }

 private:
  void Report(const std::string& rel, std::string what) { problems_.push_back({rel, std::move(what)}); }

  std::string Path(const std::string& rel) const { return dir_.MakeNetPath(rel); }

  std::vector<std::string> List(const std::string& rel) const {
    std::vector<std::string> names;
    int err;
    if (dir_.env().ListDir(rel.empty() ? dir_.root() : Path(rel), names, err) != 0) names.clear();
    std::sort(names.begin(), names.end());
    return names;
  }

  bool IsDir(const std::string& rel) const {
    FileIdentity id;
    int err;
    return dir_.env().Stat(Path(rel), id, err) == 0 && id.isDir;
  }

  // The entry of `dirRel` whose name matches `name` case-insensitively, as
  // a relative path; empty when there is none.
  std::string Find(const std::string& dirRel, const std::string& name) const {
    for (const std::string& n : List(dirRel)) {
      if (Lower(n) == Lower(name)) return dirRel.empty() ? n : dirRel + "/" + n;
    }
    return {};
  }

  // Reads a whole file under the shared lock; false when it is missing
  // (nothing to report) or unreadable (reported).
  bool Read(const std::string& rel, std::vector<uint8_t>& out) {
    SharedFile f = dir_.OpenShared(Path(rel), kOpenRead);
    if (!f.ok()) {
      if (f.status().dos != kDosFileNotFound) Report(rel, "ファイルの入力に失敗しました");
      return false;
    }
    if (!f.ReadAll(out).ok()) {
      Report(rel, "ファイルの入力に失敗しました");
      return false;
    }
    return true;
  }

  bool CheckFrame(const std::string& rel, const std::vector<uint8_t>& bytes, size_t recordSize) {
    if (bytes.size() % recordSize == 0) return true;
    Report(rel, Format("ファイルの形式が違います（長さ %lld バイトは %lld バイトのレコードの倍数ではありません）",
                       (long long)bytes.size(), (long long)recordSize));
    return false;
  }

  void CheckText(const std::string& rel, std::span<const uint8_t> field, const char* what,
                 size_t record) {
    auto end = std::find(field.begin(), field.end(), uint8_t{0});
    if (end == field.end()) {
      Report(rel, std::string(what) + Format("の終端がありません（レコード %lld）", (long long)record));
    }
    std::string text(field.begin(), end);
    if (!SjisToUtf8(text)) {
      Report(rel, std::string(what) + Format("が Shift-JIS として正しくありません（レコード %lld）", (long long)record));
    }
  }

  void CheckRegistry(const std::string& rel, bool withLogin) {
    std::vector<uint8_t> bytes;
    if (!Read(rel, bytes)) return;
    CheckFrame(rel, bytes, kUserRecordSize);
    for (size_t i = 0; (i + 1) * kUserRecordSize <= bytes.size(); ++i) {
      std::span<const uint8_t, kUserRecordSize> rec(bytes.data() + i * kUserRecordSize, kUserRecordSize);
      UserRecord u = DecodeUserRecord(rec);
      CheckText(rel, rec.subspan(0, 21), "名前", i);
      CheckText(rel, rec.subspan(28, 21), "LOGIN名", i);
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
      if (bytes[i] > 1) Report(rel, Format("番号 %lld の値 %lld は 0 か 1 でなければなりません", (long long)i, bytes[i]));
    }
  }

  // The number table against the registry: a number two records hold, a
  // registered number the table calls free (the next registration would
  // give it again), and a taken number nobody holds.
  void CheckNumbersAgainstRegistry() {
    std::vector<UserRecord> users;
    if (!ReadUserRegistry(dir_, users).ok()) return;  // reported with the registry
    std::array<int, kNumberTableSize> holders{};
    for (const UserRecord& u : users) {
      if (u.number >= 1 && u.number <= kMaxUserNumber) ++holders[size_t(u.number)];
    }
    std::string twice;
    for (int n = 1; n <= kMaxUserNumber; ++n) {
      if (holders[size_t(n)] > 1) twice += " " + UserNumberText(n);
    }
    if (!twice.empty()) Report(kUserRegistryName, "同じ利用者番号のレコードが複数あります:" + twice);

    SharedFile f = dir_.OpenShared(Path(kNumberTableName), kOpenRead);
    if (!f.ok()) {
      if (f.status().dos == kDosFileNotFound && !users.empty()) {
        Report(kNumberTableName, "番号表がありません（利用者は登録されています）");
      }
      return;  // any other failure is reported by CheckNumberTable
    }
    std::array<uint8_t, kNumberTableSize> table{};
    const bool read = f.ReadAt(0, table) >= 0;
    (void)dir_.CloseShared(f);
    if (!read) return;
    std::string free, unheld;
    for (int n = 1; n <= kMaxUserNumber; ++n) {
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
      if (!SjisToUtf8(entry)) Report(rel, Format("%lld 番目の名前が Shift-JIS として正しくありません", (long long)line));
      ++line;
    }
  }

  void CheckCounter(const std::string& rel) {
    std::vector<uint8_t> bytes;
    if (!Read(rel, bytes)) return;
    if (bytes.size() != 2) {
      Report(rel, Format("カウンタの長さが %lld バイトです（2 バイトでなければなりません）", (long long)bytes.size()));
      return;
    }
    int value = int16_t(uint16_t(bytes[0] | bytes[1] << 8));
    if (value < 1 || value > kMaxSerial) Report(rel, Format("カウンタの値 %lld が 1 から 9999 の範囲外です", value));
  }

  void CheckList(const std::string& rel) {
    std::vector<uint8_t> bytes;
    if (!Read(rel, bytes)) return;
    CheckFrame(rel, bytes, kListRecordSize);
  }

  void CheckPasswordFile(const std::string& rel) {
    std::vector<uint8_t> bytes;
    if (!Read(rel, bytes) || bytes.empty() || bytes.size() == kLegacyPasswordFileSize) return;
    std::string text(bytes.begin(), bytes.end());
    // Any other digest locks its user out: no copy accepts a password for it.
    if (!IsWrittenDigest(text)) Report(rel, "パスワードファイルの形式か強度の設定が違います");
  }

  // A list names attachment files of its own directory; the sender's copy
  // of a mail's list (`sent`) names them in the recipient's mailbox.
  void CheckAttachmentList(const std::string& dirRel, const std::string& rel, bool sent = false) {
    std::vector<uint8_t> bytes;
    if (!Read(rel, bytes)) return;
    CheckFrame(rel, bytes, kAttachmentRecordSize);
    for (size_t i = 0; (i + 1) * kAttachmentRecordSize <= bytes.size(); ++i) {
      auto rec = std::span<const uint8_t>(bytes).subspan(i * kAttachmentRecordSize, kAttachmentRecordSize);
      const std::string parent = StoredAttachmentParent(rec);
      if (!StoredAttachmentName(rec, sent && IsUserNumberText(parent) ? parent : dirRel)) {
        Report(rel, Format("添付ファイルのパスが保存された添付ファイルを指していません（レコード %lld）",
                           (long long)i));
      }
    }
  }

  // Item files of `dirRel` whose names are prefix + four digits + ext.
  void ForEachItem(const std::string& dirRel, const std::string& prefix, const std::string& ext,
                   const std::function<void(const std::string&)>& check) {
    for (const std::string& name : List(dirRel)) {
      std::string lower = Lower(name);
      if (lower.size() == prefix.size() + 4 + ext.size() && lower.compare(0, prefix.size(), prefix) == 0 &&
          lower.compare(prefix.size() + 4, ext.size(), ext) == 0 &&
          std::all_of(lower.begin() + long(prefix.size()), lower.begin() + long(prefix.size()) + 4,
                      [](char c) { return c >= '0' && c <= '9'; })) {
        check(dirRel + "/" + name);
      }
    }
  }

  void CheckMailbox(const std::string& box) {
    for (const char* list : {"rcvlst.yra", "sndlst.yra", "memolst.yra", "grplst.yra"}) {
      if (auto rel = Find(box, list); !rel.empty()) CheckList(rel);
    }
    if (auto sch = Find(box, "sch"); !sch.empty()) {
      if (auto rel = Find(sch, "schlst.yra"); !rel.empty()) CheckList(rel);
    }
    for (int kind : {kCounterRcv, kCounterSnd, kCounterFil, kCounterMemo, kCounterGrp}) {
      if (auto rel = Find(box, SharedDir::CounterFileName(kind)); !rel.empty()) CheckCounter(rel);
    }
    if (auto rel = Find(box, "yra.yra"); !rel.empty()) CheckPasswordFile(rel);
    if (auto rel = Find(box, "regist.yra"); !rel.empty()) CheckRegistry(rel, false);
    for (const char* prefix : {"fil", "sfl"}) {
      ForEachItem(box, prefix, ".lst",
                  [&](const std::string& rel) { CheckAttachmentList(box, rel, prefix[0] == 's'); });
    }
  }

  void CheckBoard(const std::string& board) {
    if (auto rel = Find(board, "bbslst.yra"); !rel.empty()) CheckList(rel);
    if (auto rel = Find(board, "bbsnum.yra"); !rel.empty()) CheckCounter(rel);
    ForEachItem(board, "fil", ".lst", [&](const std::string& rel) { CheckAttachmentList(board, rel); });
    // The read log of each post: 32-byte records.
    ForEachItem(board, "bbs", ".chk", [&](const std::string& rel) {
      std::vector<uint8_t> bytes;
      if (Read(rel, bytes)) (void)CheckFrame(rel, bytes, 32);
    });
    ForEachItem(board, "chk", ".chk", [&](const std::string& rel) {
      std::vector<uint8_t> bytes;
      if (Read(rel, bytes) && bytes.size() > kReadBitmapMax) {
        Report(rel, Format("既読ファイルが %lld バイトあります（%lld バイトまで）", (long long)bytes.size(),
                           (long long)kReadBitmapMax));
      }
    });
  }

  const SharedDir& dir_;
  std::vector<FileProblem> problems_;
};

}  // namespace

std::vector<FileProblem> CheckNetworkDirectory(const SharedDir& dir) { return Checker(dir).Run(); }

}  // namespace yoriai
