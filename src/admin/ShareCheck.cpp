/*
 * Tests a directory by using it the way the running program would, and turns each observation into
 * a finding. CheckShare resolves the path, judges the mount that holds it, then hands one Scratch
 * folder to a row of probes, each working on its own file names there. Lock probes fork a child,
 * because the question is what a second process sees. With a peer mount the same scratch files are
 * also reached through the other path. Missing rights or a peer path that cannot be resolved end
 * the run early, with the findings gathered so far.
 */
#include "admin/ShareCheck.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "store/SharedDir.h"

namespace yoriai {
namespace {

ShareFinding Ok(std::string item, std::string found) {
  return {Verdict::kOk, std::move(item), std::move(found), {}};
}
ShareFinding Warn(std::string item, std::string found, std::string advice) {
  return {Verdict::kWarning, std::move(item), std::move(found), std::move(advice)};
}
ShareFinding Problem(std::string item, std::string found, std::string advice) {
  return {Verdict::kProblem, std::move(item), std::move(found), std::move(advice)};
}

// mountinfo writes a space, tab, newline and backslash of a path as \ooo.
std::string Unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // All three digits must be present, otherwise the backslash is copied as it is. "\040" gives
    // 0*64 + 4*8 + 0 = 32, a space, and the index then skips the digits.
    if (s[i] == '\\' && i + 3 < s.size() &&
        std::all_of(s.begin() + long(i) + 1, s.begin() + long(i) + 4,
                    [](char c) { return c >= '0' && c <= '7'; })) {
      out += char((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Splits at runs of white space, so it must run before Unescape: a space inside a path is still
// written as \040 here and does not break the field apart.
std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::istringstream in{std::string(line)};
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

bool IsBelow(const std::string& path, const std::string& mountPoint) {
  if (mountPoint == "/") return true;
  // The character after the prefix must be a slash or the end of the path. Without this test
  // "/mnt/ab" would count as lying below "/mnt/a".
  return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
         (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

// The value of `name=value` among comma-separated options; nullopt when
// absent, "" for a bare `name`.
std::optional<std::string> Option(const std::string& options, std::string_view name) {
  std::istringstream in(options);
  for (std::string each; std::getline(in, each, ',');) {
    const size_t eq = each.find('=');
    // The whole name must match, and the first match wins. When there is no '=', substr(0, npos)
    // is the entire option, so a bare "nobrl" is found and returns an empty string rather than
    // nullopt.
    if (each.substr(0, eq) == name) return eq == std::string::npos ? std::string() : each.substr(eq + 1);
  }
  return std::nullopt;
}

// The longest time in seconds any of `names` lets attributes be cached.
std::optional<double> LongestCache(const std::string& options, std::initializer_list<const char*> names) {
  std::optional<double> longest;
  for (const char* name : names) {
    // Options without a value are skipped, so the result stays nullopt unless one of the names
    // carries a time. "acregmax=3,acdirmax=60" gives 60.
    if (auto v = Option(options, name); v && !v->empty())
      longest = std::max(longest.value_or(0), std::atof(v->c_str()));
  }
  return longest;
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%g 秒", s);
  return text;
}

// Copies the text at once, as a later strerror call may overwrite the buffer it returned.
std::string Errno(int err) { return std::strerror(err); }

// One scratch folder in the directory under test, removed at the end.
class Scratch {
 public:
  // Only remembers the path. CheckShare makes the folder itself, so that it can report a failure
  // as a lack of rights.
  Scratch(Env& env, std::string dir) : env_(env), dir_(std::move(dir)) {}
  // Files go first because only an empty directory can be removed. Errors are ignored: some
  // recorded names were never created, or were already deleted or renamed by a probe.
  ~Scratch() {
    int err = 0;
    for (const auto& f : files_) env_.Unlink(f, err);
    env_.RemoveDir(dir_, err);
  }
  const std::string& dir() const { return dir_; }
  std::string Path(const std::string& name) {
    // The name is recorded before the file exists, so a probe that returns halfway still has its
    // file removed. A file that was not named through here would keep the folder from being
    // removed.
    files_.push_back(dir_ + "/" + name);
    return files_.back();
  }
  // Creates `name` holding `bytes`; the errno on failure, 0 on success.
  int Write(const std::string& path, std::string_view bytes) {
    // The path is a full one and is not recorded for removal. Callers get it from Path(), or
    // record the same name there first when they write through the peer mount.
    int err = 0;
    const int fd = env_.Open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666, err);
    if (fd < 0) return err;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // A short write may come without an errno; EIO stands in for it so that the caller never
    // mistakes it for success.
    if (env_.PWrite(fd, {data, bytes.size()}, 0, err) != ssize_t(bytes.size())) {
      int ignored = 0;
      env_.Close(fd, ignored);
      return err ? err : EIO;
    }
    // The result of closing counts too, since a network file system may report a failed write only
    // then.
    return env_.Close(fd, err) < 0 ? err : 0;
  }

 private:
  Env& env_;
  std::string dir_;
  std::vector<std::string> files_;
};

ShareFinding CheckFileOperations(Env& env, Scratch& scratch) {
  const std::string item = "ファイルの操作";
  const std::string path = scratch.Path("ops.yra");
  int err = 0;
  const int fd = env.Open(path, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666, err);
  if (fd < 0)
    return Problem(item, "作成できません: " + Errno(err), "利用者にフォルダーへの書き込みを許してください");
  std::array<uint8_t, 256> record{};
  record.fill(0x41);
  // The chain stops at the first step that fails, and this names it. Two records of 256 bytes make
  // 512, the second written at the old end as an append would be; cutting back to 256 must then
  // show in the size.
  const char* failed = nullptr;
  FileIdentity id;
  if (env.PWrite(fd, record, 0, err) != ssize_t(record.size()))
    failed = "書き込み";
  else if (env.PWrite(fd, record, int64_t(record.size()), err) != ssize_t(record.size()))
    failed = "追記";
  else if (env.FStat(fd, id, err) < 0 || id.size != 512)
    failed = "追記の後の大きさ";
  else if (env.Truncate(fd, 256, err) < 0 || env.FStat(fd, id, err) < 0 || id.size != 256)
    failed = "切り詰め";
  else if (env.Sync(fd, err) < 0)
    failed = "書き出し (fsync)";
  // Closing has its own error variable, so that the errno of an earlier failed step is kept for
  // the message.
  int closeErr = 0;
  if (env.Close(fd, closeErr) < 0 && !failed) {
    failed = "閉じる";
    err = closeErr;
  }
  if (!failed && env.Unlink(path, err) < 0) failed = "削除";
  // Here a successful Stat is the failure: the name must be gone once Unlink has returned.
  if (!failed && env.Stat(path, id, err) == 0) failed = "削除の後も残る";
  // err can still be 0, for instance when the size was wrong although the calls succeeded; the
  // message then leaves out the reason.
  if (failed)
    return Problem(item, std::string(failed) + "に失敗しました" + (err ? ": " + Errno(err) : ""),
                   "共有の設定を確かめてください");
  return Ok(item, "作成、書き込み、追記、切り詰め、削除ができます");
}

ShareFinding CheckCase(Env& env, Scratch& scratch) {
  const std::string item = "大文字と小文字";
  const std::string mixed = scratch.Path("Case.yra");
  if (int err = scratch.Write(mixed, "x"); err) return Problem(item, "作成できません: " + Errno(err), "");
  FileIdentity id;
  int err = 0;
  // The file was created as "Case.yra", so finding it as "CASE.YRA" shows that the server or mount
  // folds case. Both answers are Ok; the finding is for information.
  const bool folded = env.Stat(scratch.dir() + "/CASE.YRA", id, err) == 0;
  return Ok(item, folded ? "名前の大文字と小文字を区別しません"
                         : "名前の大文字と小文字を区別します（どちらでも使えます）");
}

// What a process gets when it tries the lock on `path`: 0 (taken), or the errno.
int TryLockIn(Env& env, const std::string& path, int& fd) {
  // The descriptor is handed back even when the lock is refused, so the caller must close it
  // whenever it is not negative. Closing it is also how the callers give up the lock.
  int err = 0;
  fd = env.Open(path, O_RDWR | O_CLOEXEC, 0, err);
  if (fd < 0) return err;
  return env.TryLock(fd, kLockOffset, true, err) < 0 ? err : 0;
}

// POSIX allows either errno for a lock that conflicts with another process's. Any other result, 0
// included, does not count as being kept out.
bool IsHeldByOther(int err) { return err == EAGAIN || err == EACCES; }

// Runs `TryLockIn` on `path` in a child process and returns its result;
// with `hold`, the child keeps the lock until it is killed and *pid is set.
int LockInChild(Env& env, const std::string& path, bool hold, pid_t* pid) {
  // The child's result comes back through this pipe rather than its exit status, because a child
  // that holds the lock has to report while it is still running.
  int pipeFd[2];
  if (pipe(pipeFd) < 0) return errno;
  const pid_t child = fork();
  if (child < 0) return errno;
  if (child == 0) {
    close(pipeFd[0]);
    int fd = -1;
    const int result = TryLockIn(env, path, fd);
    (void)!write(pipeFd[1], &result, sizeof result);
    if (hold && result == 0) pause();
    // Ends the child on the spot. Returning instead would run the destructor of its copy of
    // Scratch and delete the folder the parent is still using.
    _exit(0);
  }
  // The parent must close its own writing end. If the child dies before it reports, the read then
  // sees the end of the pipe and the result becomes EIO; otherwise it would wait forever.
  close(pipeFd[1]);
  int result = EIO;
  if (read(pipeFd[0], &result, sizeof result) != ssize_t(sizeof result)) result = EIO;
  close(pipeFd[0]);
  // A child that holds the lock does not exit by itself, so waiting for it here would hang. The
  // caller has to kill and reap it through *pid. In every other case the child is reaped here.
  if (hold && result == 0) {
    *pid = child;
  } else {
    waitpid(child, nullptr, 0);
  }
  return result;
}

std::vector<ShareFinding> CheckLocks(Env& env, Scratch& scratch, const std::string& peerDir) {
  const std::string item = "ロック";
  const std::string name = "lock.yra";
  const std::string path = scratch.Path(name);
  // The same file, reached through the peer mount when there is one; without a peer the child
  // simply uses the same path.
  const std::string other = peerDir.empty() ? path : peerDir + "/" + name;
  const std::string where = peerDir.empty() ? "別のプロセス" : "もう一つのマウントのプロセス";
  if (int err = scratch.Write(path, "lock"); err) return {Problem(item, "作成できません: " + Errno(err), "")};
  int fd = -1;
  if (int err = TryLockIn(env, path, fd); err) {
    int ignored = 0;
    if (fd >= 0) env.Close(fd, ignored);
    return {Problem(item, "ロックを取れません: " + Errno(err),
                    "ロックを使えるようにマウントしてください (cifs の nobrl、nfs の nolock を外す)")};
  }
  std::vector<ShareFinding> out;
  // The parent still holds the lock at this point, so the child must be refused. The parent then
  // closes its descriptor, and the next child must succeed, which shows that closing alone frees
  // the lock.
  const int whileHeld = LockInChild(env, other, false, nullptr);
  int ignored = 0;
  env.Close(fd, ignored);
  if (!IsHeldByOther(whileHeld)) {
    out.push_back(Problem(item, where + "が同じファイルのロックを取れました: 排他が効きません",
                          "ロックをサーバーに届けるマウントにしてください (cifs の nobrl、nfs の nolock や "
                          "local_lock を外す; FUSE のマウントは使わない)"));
    return out;
  }
  const int afterClose = LockInChild(env, other, false, nullptr);
  if (afterClose != 0) {
    out.push_back(Problem(item, "閉じた後もロックが残ります: " + Errno(afterClose),
                          "サーバーのロックの設定を確かめてください"));
    return out;
  }
  pid_t holder = 0;
  if (int err = LockInChild(env, other, true, &holder); err) {
    out.push_back(Problem(item, where + "がロックを取れません: " + Errno(err), ""));
    return out;
  }
  // SIGKILL gives the child no chance to unlock or close anything, so the lock has to be released
  // on its behalf. Reaping it first makes sure the process has really ended before the parent
  // tries.
  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  // The server may take a moment to see the other side gone.
  int afterDeath = EIO;
  for (int i = 0; i < 30 && afterDeath != 0; ++i) {
    if (fd >= 0) env.Close(fd, ignored);
    afterDeath = TryLockIn(env, path, fd);
    // One pause of 100 ms after each refused try, with at most 30 tries, makes up the 3 seconds
    // named in the message below.
    if (afterDeath != 0) env.SleepMs(100);
  }
  if (fd >= 0) env.Close(fd, ignored);
  if (afterDeath != 0) {
    out.push_back(Problem(item, "終了したプロセスのロックが 3 秒たっても残ります",
                          "サーバーのロックの設定を確かめてください"));
    return out;
  }
  out.push_back(Ok(item, where + "を締め出し、閉じたときと終了したときに外れます"));
  return out;
}

ShareFinding CheckRenameOverLocked(Env& env, Scratch& scratch) {
  const std::string item = "ロック中の名前の変更";
  const std::string target = scratch.Path("list.yra");
  const std::string temp = scratch.Path("~yrachk.tmp");
  if (int err = scratch.Write(target, "old"); err) return Problem(item, "作成できません: " + Errno(err), "");
  int fd = -1;
  // The target stays open and locked during the rename, as it would be while a list is rewritten.
  // Each step runs only while err is 0, so the first failure is the one reported.
  int err = TryLockIn(env, target, fd);
  if (!err && (err = scratch.Write(temp, "new")) == 0) env.Rename(temp, target, err);
  int ignored = 0;
  if (fd >= 0) env.Close(fd, ignored);
  if (err) {
    return Problem(
        item, "ロックしたファイルに名前を変えて重ねられません: " + Errno(err),
        "一覧の書き直しに要ります (Samba では oplocks を切り、strict locking を auto のままにする)");
  }
  return Ok(item, "ロックしたファイルに書き直したファイルを重ねられます");
}

// After taking a lock the shared-file layer tells a file another machine
// renamed a new one over by the descriptor's own attributes (another file,
// no links left, or a stale handle). A client that answers them for the
// name instead lets a copy that waited for a list's lock write into the
// replaced file, which nobody reads again.
ShareFinding CheckReplacedWhileHeld(Env& env, Scratch& scratch, const std::string& peerDir) {
  const std::string item = "待つ間に置き換えられたファイル";
  const std::string path = scratch.Path("held.yra");
  scratch.Path("held.tmp");  // the peer's temporary file, should its rename fail
  if (int err = scratch.Write(path, "old"); err) return Problem(item, "作成できません: " + Errno(err), "");
  int err = 0;
  // Opened before the peer's rename, so this descriptor belongs to the old file. Opening it later
  // would get the new file and test nothing.
  const int fd = env.Open(path, O_RDWR | O_CLOEXEC, 0, err);
  if (fd < 0) return Problem(item, "開けません: " + Errno(err), "");
  if ((err = scratch.Write(peerDir + "/held.tmp", "newer")) == 0) {
    env.Rename(peerDir + "/held.tmp", peerDir + "/held.yra", err);
  }
  // Kept apart because the calls below reuse err, and a failed rename means the probe could not be
  // carried out at all.
  const int renameErr = err;
  FileIdentity held, named;
  // The lock is taken after the rename, in the order a waiting writer would see it. A refusal
  // here, such as a stale handle, counts as having noticed the replacement.
  const bool lockFailed = renameErr == 0 && env.TryLock(fd, kLockOffset, true, err) != 0;
  // The client is fooled only if every sign is missing: the descriptor can be locked and read,
  // still has a link, and looks the same as the file now under that name. The order matters, as
  // held and named are compared only once both have been filled.
  const bool fooled = renameErr == 0 && !lockFailed && env.FStat(fd, held, err) == 0 && held.links > 0 &&
                      env.Stat(path, named, err) == 0 && held == named;
  int ignored = 0;
  env.Close(fd, ignored);
  if (renameErr)
    return Problem(item, "もう一つのマウントで名前を変えて重ねられません: " + Errno(renameErr), "");
  if (fooled) {
    return Problem(item,
                   "開いたままのファイルが、もう一つのマウントで重ねた新しいファイルに見えます: "
                   "ロックを待っていた書き込みが古いファイルに入って失われます",
                   "サーバーのファイル番号を使うマウントにしてください (cifs の noserverino を外す)");
  }
  return Ok(item, "もう一つのマウントで重ねられた古いファイルは、開いたままでも古いと分かります");
}

std::vector<ShareFinding> CheckTimes(Env& env, Scratch& scratch) {
  std::vector<ShareFinding> out;
  const std::string path = scratch.Path("time.yra");
  const time_t before = env.Now();
  if (int err = scratch.Write(path, "t"); err) return {Problem("時刻", "作成できません: " + Errno(err), "")};
  FileIdentity first;
  int err = 0;
  if (env.Stat(path, first, err) < 0) return {Problem("時刻", "属性を読めません: " + Errno(err), "")};
  const time_t after = env.Now();
  // The file was written between the two local readings, so a time inside that span is no offset.
  // With before = 100 and after = 102, a stamp of 101 gives 0, 95 gives -5 (the server is behind)
  // and 106 gives 4, which is over the limit of 3.
  const long offset = first.mtime < before  ? long(first.mtime - before)
                      : first.mtime > after ? long(first.mtime - after)
                                            : 0;
  if (std::labs(offset) > 3) {
    out.push_back(Problem("サーバーの時計", "このマシンより " + std::to_string(offset) + " 秒ずれています",
                          "サーバーとすべてのマシンの時計を NTP で合わせてください（3 "
                          "秒を超えるずれは一覧の読み直しを狂わせます）"));
  } else {
    out.push_back(Ok("サーバーの時計", "ずれは 3 秒以内です"));
  }
  // A nanosecond part other than zero proves fine stamps at once. Zero settles nothing, so only
  // then is the slower test with a second write needed.
  bool fine = first.mtimeNsec != 0;
  if (!fine) {
    // Whole seconds, or coarser: a write a second later must change the time.
    env.SleepMs(1100);
    FileIdentity second;
    if (scratch.Write(path, "tt") == 0 && env.Stat(path, second, err) == 0 && second.mtime == first.mtime) {
      out.push_back(Warn("更新時刻の細かさ", "2 秒以上です",
                         "更新時刻を 1 秒以下で記録するファイルシステムを使ってください"));
      return out;
    }
  }
  out.push_back(Ok("更新時刻の細かさ", fine ? "1 秒より細かく記録します" : "1 秒単位です"));
  return out;
}

ShareFinding CheckRoundTrip(Env& env, Scratch& scratch, int rounds) {
  const std::string item = "往復の時間";
  const std::string path = scratch.Path("trip.yra");
  if (int err = scratch.Write(path, std::string(256, 'r')); err)
    return Problem(item, "作成できません: " + Errno(err), "");
  std::vector<double> ms;
  // At least one round always runs, whatever the option says, so the median below has an element
  // to read.
  for (int i = 0; i < std::max(rounds, 1); ++i) {
    const auto start = std::chrono::steady_clock::now();
    int fd = -1, ignored = 0;
    const int err = TryLockIn(env, path, fd);
    std::array<uint8_t, 256> buf{};
    if (!err) env.PRead(fd, buf, 0, ignored);
    if (fd >= 0) env.Close(fd, ignored);
    if (err) return Problem(item, "開いてロックできません: " + Errno(err), "");
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(ms.begin(), ms.end());
  char text[96];
  std::snprintf(text, sizeof text, "開く、ロック、読む、閉じるで %.2f ms (中央値)", ms[ms.size() / 2]);
  // The median keeps one slow round from deciding the result. With 20 rounds it is element 10 of
  // the sorted times. Exactly 10 ms still passes.
  if (ms[ms.size() / 2] > 10) return Warn(item, text, "遅いネットワークでは一覧を開くたびに待たされます");
  return Ok(item, text);
}

ShareFinding CheckPeerSees(Env& env, Scratch& scratch, const std::string& peerDir) {
  const std::string item = "新しいファイルの見え方";
  const std::string path = scratch.Path("new.yra");
  if (int err = scratch.Write(path, "n"); err) return Problem(item, "作成できません: " + Errno(err), "");
  // Counts pauses of 100 ms: a file seen on the first look has tenths = 0, and up to 30 still
  // counts as prompt. From 31 to 50 it is a warning, and after 51 looks a problem. The time the
  // calls themselves take is not counted.
  for (int tenths = 0; tenths <= 50; ++tenths) {
    FileIdentity id;
    int err = 0;
    if (env.Stat(peerDir + "/new.yra", id, err) == 0) {
      if (tenths > 30)
        return Warn(item, "もう一つのマウントに見えるまで 3 秒を超えました",
                    "属性のキャッシュを 1 秒以下にしてください (actimeo=1)");
      return Ok(item, "もう一つのマウントにすぐ見えます");
    }
    env.SleepMs(100);
  }
  return Problem(item, "もう一つのマウントに 5 秒たっても見えません",
                 "同じ共有か、キャッシュの設定を確かめてください");
}

ShareFinding CheckSpace(Env& env, const std::string& dir) {
  const std::string item = "空き容量";
  SpaceInfo space;
  int err = 0;
  // Not knowing the free space is only a warning, so it does not make the directory unfit.
  if (env.SpaceOf(dir, space, err) < 0) return Warn(item, "分かりません: " + Errno(err), "");
  // Shifting by 20 bits divides by 1048576 and drops the rest, so 99.9 MiB counts as 99 and falls
  // below the limit of 100.
  const uint64_t mib = space.freeBytes >> 20;
  const std::string found = std::to_string(mib) + " MiB";
  if (mib < 100)
    return Problem(item, found, "空きを増やしてください（メールや添付ファイルが届かなくなります）");
  if (mib < 1024) return Warn(item, found, "1 GiB 以上の空きを勧めます");
  return Ok(item, found);
}

// When the file cannot be read the text is empty; FindMount then finds nothing, and CheckShare
// leaves out the findings about the mount.
std::string ReadMountInfo() {
  std::ifstream in("/proc/self/mountinfo");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::optional<MountInfo> FindMount(std::string_view mountinfo, const std::string& path) {
  std::optional<MountInfo> best;
  std::istringstream in{std::string(mountinfo)};
  for (std::string line; std::getline(in, line);) {
    const std::vector<std::string> w = Words(line);
    // The number of optional fields before the lone "-" varies, so the type, source and super
    // block options are counted from it, while the mount point and the mount's options have fixed
    // places before it. Lines too short for this are skipped.
    const auto dash = std::find(w.begin(), w.end(), "-");
    if (w.size() < 6 || dash == w.end() || w.end() - dash < 3) continue;
    MountInfo m{Unescape(w[4]), dash[1], Unescape(dash[2]), w[5] + "," + (w.end() - dash > 3 ? dash[3] : "")};
    // With >= the later of two entries of equal length wins, so a mount placed over another at the
    // same point is the one reported.
    if (IsBelow(path, m.mountPoint) && (!best || m.mountPoint.size() >= best->mountPoint.size())) best = m;
  }
  return best;
}

std::vector<ShareFinding> JudgeMount(const MountInfo& m) {
  const std::string item = "ファイルシステム";
  const std::string found = m.fsType + " (" + m.source + " を " + m.mountPoint + " に)";
  std::vector<ShareFinding> out;
  const bool cifs = m.fsType == "cifs" || m.fsType == "smb3";
  // Matches any type that begins with "nfs", so "nfs4" is included.
  const bool nfs = m.fsType.rfind("nfs", 0) == 0;
  if (m.fsType == "fuse" || m.fsType.rfind("fuse.", 0) == 0 || m.fsType == "fuseblk") {
    out.push_back(Warn(item, found + ": FUSE のマウントです",
                       "sshfs やデスクトップの仮想ファイルシステムはマシンの間でロックを渡しません: "
                       "cifs か nfs でマウントしてください（ロックの確かめには --peer を使う）"));
  } else if (cifs) {
    out.push_back(Ok(item, found));
    if (Option(m.options, "nobrl")) {
      out.push_back(
          Problem("マウントのオプション", "nobrl: ロックがサーバーに届きません", "nobrl を外してください"));
    }
    if (Option(m.options, "noserverino")) {
      out.push_back(Problem("マウントのオプション",
                            "noserverino: 開いたままのファイルが置き換えられても分かりません",
                            "noserverino を外してください（ロックを待っていた書き込みが、書き直された一覧の"
                            "古いファイルに入って失われます）"));
    }
    // For cifs only a cache time given in the options is judged; a mount that names none gets no
    // warning here, unlike nfs below.
    if (auto c = LongestCache(m.options, {"actimeo", "acregmax", "acdirmax"}); c && *c > 1) {
      out.push_back(
          Warn("属性のキャッシュ", Seconds(*c), "actimeo=1 にしてください（新着の見落としを防ぐ）"));
    }
  } else if (nfs) {
    out.push_back(Ok(item, found));
    if (Option(m.options, "nolock")) {
      out.push_back(
          Problem("マウントのオプション", "nolock: ロックがサーバーに届きません", "nolock を外してください"));
    }
    if (auto v = Option(m.options, "local_lock"); v && *v != "none") {
      out.push_back(Problem("マウントのオプション", "local_lock=" + *v + ": ロックがこのマシンだけのものです",
                            "local_lock=none にしてください"));
    }
    const auto c = LongestCache(m.options, {"actimeo", "acregmax", "acdirmax"});
    // Without any of these options nfs falls back to its long default, so a missing value is a
    // warning too. "noac" switches attribute caching off and settles the matter, and actimeo=1 is
    // just within the limit.
    if (!Option(m.options, "noac") && (!c || *c > 1)) {
      out.push_back(Warn("属性のキャッシュ", c ? Seconds(*c) : "既定（最長 60 秒）",
                         "actimeo=1 か noac を付けてください"));
    }
  } else {
    out.push_back(Ok(item, found + ": このマシンのファイルシステムです（ネットワークの共有ではありません）"));
  }
  return out;
}

std::vector<ShareFinding> CheckShare(Env& env, const std::string& dir, const ShareCheckOptions& options) {
  std::vector<ShareFinding> out;
  char real[PATH_MAX];
  // Resolving links first matters for FindMount, which compares the path with mount points as
  // plain text.
  if (!realpath(dir.c_str(), real))
    return {Problem("フォルダー", dir + " を開けません: " + Errno(errno), "")};
  const std::string root = real;
  if (auto mount = FindMount(ReadMountInfo(), root)) {
    auto judged = JudgeMount(*mount);
    out.insert(out.end(), judged.begin(), judged.end());
  }
  out.push_back(CheckSpace(env, root));
  auto noRights = [](const std::string& found, int err) {
    return Problem("権限", found + ": " + Errno(err),
                   err == EROFS ? "読み取り専用でなく、書き込めるようにマウントしてください"
                                : "事務所の全員に読み書きとフォルダーの作成を許してください");
  };
  int err = 0;
  if (env.Access(root, R_OK | W_OK | X_OK, err) < 0) {
    out.push_back(noRights("このユーザーは読み書きできません", err));
    return out;
  }
  // The process number keeps two checks running on this machine at once in separate folders. From
  // here on each return also cleans up, through the destructor.
  Scratch scratch(env, root + "/.share-check-" + std::to_string(getpid()));
  if (env.MakeDir(scratch.dir(), err) < 0) {
    out.push_back(noRights("フォルダーを作れません", err));
    return out;
  }
  out.push_back(Ok("権限", "読み書きとフォルダーの作成ができます"));
  out.push_back(CheckFileOperations(env, scratch));
  out.push_back(CheckCase(env, scratch));
  std::string peerDir;
  if (!options.peer.empty()) {
    char peerReal[PATH_MAX];
    if (!realpath(options.peer.c_str(), peerReal)) {
      out.push_back(Problem("もう一つのマウント", options.peer + " を開けません: " + Errno(errno), ""));
      return out;
    }
    // Moves the scratch folder's path over to the peer: with root "/mnt/a" and peer "/mnt/b",
    // "/mnt/a/.share-check-12" becomes "/mnt/b/.share-check-12". It stays empty without a peer,
    // which CheckLocks takes as a test on one mount.
    peerDir = std::string(peerReal) + scratch.dir().substr(root.size());
  }
  auto locks = CheckLocks(env, scratch, peerDir);
  out.insert(out.end(), locks.begin(), locks.end());
  out.push_back(CheckRenameOverLocked(env, scratch));
  if (!peerDir.empty()) {
    out.push_back(CheckPeerSees(env, scratch, peerDir));
    out.push_back(CheckReplacedWhileHeld(env, scratch, peerDir));
  }
  auto times = CheckTimes(env, scratch);
  out.insert(out.end(), times.begin(), times.end());
  out.push_back(CheckRoundTrip(env, scratch, options.roundTrips));
  return out;
}

bool IsFit(const std::vector<ShareFinding>& findings) {
  // Warnings do not count against the directory, and an empty list is fit.
  return std::none_of(findings.begin(), findings.end(),
                      [](const ShareFinding& f) { return f.verdict == Verdict::kProblem; });
}

}  // namespace yoriai
