/*
 * Keeps a flat table from normal absolute path to a shared node, plus a table of descriptors that
 * share those same nodes. A path call first brings its path to normal form, then looks it up in
 * the table; Open adds the node to the descriptor table, and the calls that take a descriptor
 * reach the node from there. An open file thus outlives the removal or replacement of its name.
 * Failures return -1 with an errno value in `err`. Reset empties both tables between inputs and
 * keeps the freed nodes and entries for reuse.
 */
#pragma once
// An Env whose files live in memory, so a fuzz target reaches the real
// readers through the real shared-file layer without a system call per
// step. One process, one copy: every lock is granted. Paths are absolute
// and '/'-separated; "." and ".." are taken lexically. Lookups allocate
// nothing, so the sanitizers' bookkeeping of allocations stays with the
// code under test.
#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Env.h"

namespace yoriai::fuzz {

// Every key of nodes_ must be in normal form, since lookups compare keys byte by byte: a path goes
// through Normal before it reaches find, Insert or MakeNode.
class MemEnv final : public Env {
 public:
  // Everything goes but `root` and the directories above it, kept empty
  // under new identities so nothing remembered of the last input matches.
  void Reset(const std::string& root) {
    // Descriptors go first: Recycle keeps only a node nobody else holds, so a file still open here
    // would be freed instead of reused. Numbering also starts again at kFirstFd.
    fds_.clear();
    std::string buf;
    const std::string_view r = Normal(root, buf);
    for (auto it = nodes_.begin(); it != nodes_.end();) {
      // With root "/a/b", the entries "/a" and "/a/b" stay, while "/a/b/c" and "/x" go. Erase
      // hands back the following iterator, so the loop must not advance again after it.
      it = Same(it->first, r) || IsBelow(r, it->first) ? std::next(it) : Erase(it);
    }
    MakeDirs(r, true);
    for (auto& entry : nodes_) {
      // Recycling before NewNode lets the entry get its own node back, cleared and with a new
      // inode number.
      Recycle(std::move(entry.second));
      entry.second = NewNode(true);
    }
  }
  // Writes a file (and its missing directories) without going through the layer.
  void Put(const std::string& path, const uint8_t* data, size_t size) {
    std::string buf;
    const std::string_view p = Normal(path, buf);
    MakeDirs(p, false);
    // The name gets a new node rather than new bytes in the old one, so a descriptor opened
    // earlier still reads the earlier contents.
    MakeNode(p, false)->data.assign(data, data + size);
  }
  // Makes a directory and those above it that are missing.
  void PutDir(const std::string& path) {
    std::string buf;
    MakeDirs(Normal(path, buf), true);
  }

  int Open(const std::string& path, int flags, mode_t, int& err) override {
    std::string buf;
    const std::string_view p = Normal(path, buf);
    auto it = nodes_.find(p);
    if (it == nodes_.end()) {
      if (!(flags & O_CREAT)) return Fail(ENOENT, err);
      auto parent = nodes_.find(Parent(p));
      if (parent == nodes_.end()) return Fail(ENOENT, err);
      if (!parent->second->dir) return Fail(ENOTDIR, err);
      it = Insert(p, NewNode(false));
    } else if ((flags & O_CREAT) && (flags & O_EXCL)) {
      return Fail(EEXIST, err);
    }
    const auto& node = it->second;
    if ((flags & O_DIRECTORY) && !node->dir) return Fail(ENOTDIR, err);
    if (node->dir && (flags & O_ACCMODE) != O_RDONLY) return Fail(EISDIR, err);
    // The copied pointer keeps the node alive for this descriptor. Slots are only appended, so the
    // first Open returns 3 and a closed number is not handed out again before Reset.
    fds_.push_back(node);
    err = 0;
    return int(fds_.size()) + kFirstFd - 1;
  }
  // No symbolic links in memory: only a way out needs refusing.
  int OpenBeneath(const std::string& root, const std::string& rel, int flags, mode_t mode,
                  int& err) override {
    if (!rel.empty() && rel[0] == '/') return Fail(EXDEV, err);
    // `next` is clamped to the length, so the last component is checked too. Any ".." is refused,
    // even in "a/../b", which would stay inside; a name such as "..x" passes.
    for (size_t pos = 0; pos <= rel.size();) {
      size_t next = std::min(rel.find('/', pos), rel.size());
      if (Same(std::string_view(rel).substr(pos, next - pos), "..")) return Fail(EXDEV, err);
      pos = next + 1;
    }
    joined_.assign(root).append("/").append(rel);
    return Open(joined_, flags, mode, err);
  }
  int Close(int fd, int& err) override {
    if (!Of(fd)) return Fail(EBADF, err);
    // The slot is emptied but not removed, because a descriptor's number is its position in the
    // table.
    fds_[size_t(fd - kFirstFd)].reset();
    err = 0;
    return 0;
  }
  ssize_t PRead(int fd, std::span<uint8_t> buf, int64_t offset, int& err) override {
    Node* n = Of(fd);
    if (!n || n->dir) return Fail(n ? EISDIR : EBADF, err);
    if (offset < 0) return Fail(EINVAL, err);
    err = 0;
    // Must come before the subtraction below, which would wrap for an offset past the end. Reading
    // 16 bytes at offset 8 of a 10-byte file gives 2.
    if (offset >= int64_t(n->data.size())) return 0;
    size_t count = std::min(buf.size(), n->data.size() - size_t(offset));
    std::copy_n(n->data.begin() + offset, count, buf.begin());
    return ssize_t(count);
  }
  ssize_t PWrite(int fd, std::span<const uint8_t> buf, int64_t offset, int& err) override {
    Node* n = Of(fd);
    if (!n || n->dir) return Fail(n ? EISDIR : EBADF, err);
    if (offset < 0) return Fail(EINVAL, err);
    if (offset + int64_t(buf.size()) > kMaxBytes) return Fail(ENOSPC, err);
    // Growth fills any gap with zeros: 4 bytes written at offset 10 of a 6-byte file make it 14
    // long, with bytes 6 to 9 zero.
    if (n->data.size() < size_t(offset) + buf.size()) n->data.resize(size_t(offset) + buf.size());
    std::copy(buf.begin(), buf.end(), n->data.begin() + offset);
    err = 0;
    return ssize_t(buf.size());
  }
  int Truncate(int fd, int64_t length, int& err) override {
    Node* n = Of(fd);
    if (!n || n->dir || length < 0 || length > kMaxBytes) return Fail(n ? EINVAL : EBADF, err);
    n->data.resize(size_t(length));
    err = 0;
    return 0;
  }
  int Sync(int fd, int& err) override { return Of(fd) ? Ok(err) : Fail(EBADF, err); }
  int FStat(int fd, FileIdentity& out, int& err) override {
    Node* n = Of(fd);
    if (!n) return Fail(EBADF, err);
    out = IdentityOf(*n);
    return Ok(err);
  }
  int Stat(const std::string& path, FileIdentity& out, int& err) override {
    std::string buf;
    auto it = nodes_.find(Normal(path, buf));
    if (it == nodes_.end()) return Fail(ENOENT, err);
    out = IdentityOf(*it->second);
    return Ok(err);
  }
  int TryLock(int fd, int64_t, bool, int& err) override { return Of(fd) ? Ok(err) : Fail(EBADF, err); }
  int Unlink(const std::string& path, int& err) override {
    std::string buf;
    auto it = nodes_.find(Normal(path, buf));
    if (it == nodes_.end()) return Fail(ENOENT, err);
    if (it->second->dir) return Fail(EISDIR, err);
    // Counted down on the node itself, since another name or an open descriptor may still hold it,
    // and FStat there must show one link fewer.
    --it->second->links;
    Erase(it);
    return Ok(err);
  }
  int Link(const std::string& from, const std::string& to, int& err) override {
    std::string fromBuf, toBuf;
    const std::string_view target = Normal(to, toBuf);
    auto it = nodes_.find(Normal(from, fromBuf));
    if (it == nodes_.end()) return Fail(ENOENT, err);
    if (it->second->dir) return Fail(EPERM, err);
    if (nodes_.find(target) != nodes_.end()) return Fail(EEXIST, err);
    if (nodes_.find(Parent(target)) == nodes_.end()) return Fail(ENOENT, err);
    // Both names share one node, so they show the same inode number and contents.
    ++it->second->links;
    Insert(target, it->second);
    return Ok(err);
  }
  int Rename(const std::string& from, const std::string& to, int& err) override {
    std::string fromBuf, toBuf;
    const std::string_view target = Normal(to, toBuf);
    auto it = nodes_.find(Normal(from, fromBuf));
    if (it == nodes_.end()) return Fail(ENOENT, err);
    if (nodes_.find(Parent(target)) == nodes_.end()) return Fail(ENOENT, err);
    auto node = std::move(it->second);
    // The old entry goes before the target is looked up, so renaming a path to itself finds no
    // target and puts the node back. The entry's pointer is already moved out, and Recycle ignores
    // the null left in it.
    Erase(it);
    auto slot = nodes_.find(target);
    if (slot == nodes_.end()) slot = Insert(target, nullptr);
    // An open descriptor may still hold the replaced node, so its link count drops before it is
    // let go.
    if (slot->second) --slot->second->links;
    Recycle(std::exchange(slot->second, std::move(node)));
    return Ok(err);
  }
  int MakeDir(const std::string& path, int& err) override {
    std::string buf;
    const std::string_view p = Normal(path, buf);
    if (nodes_.find(p) != nodes_.end()) return Fail(EEXIST, err);
    if (nodes_.find(Parent(p)) == nodes_.end()) return Fail(ENOENT, err);
    MakeNode(p, true);
    return Ok(err);
  }
  int RemoveDir(const std::string& path, int& err) override {
    std::string buf;
    const std::string_view p = Normal(path, buf);
    auto it = nodes_.find(p);
    if (it == nodes_.end()) return Fail(ENOENT, err);
    if (!it->second->dir) return Fail(ENOTDIR, err);
    // The table is flat and knows no children, so finding one means scanning it.
    for (const auto& entry : nodes_) {
      if (IsBelow(entry.first, p)) return Fail(ENOTEMPTY, err);
    }
    Erase(it);
    return Ok(err);
  }
  int ListDir(const std::string& path, std::vector<std::string>& names, int& err) override {
    std::string buf;
    const std::string_view p = Normal(path, buf);
    auto it = nodes_.find(p);
    if (it == nodes_.end()) return Fail(ENOENT, err);
    if (!it->second->dir) return Fail(ENOTDIR, err);
    names.clear();
    // Where the child's own name starts. Listing "/a" skips 3 characters: "/a/b" gives "b", while
    // "/a/b/c" has a further slash and is left out.
    const size_t skip = p == "/" ? 1 : p.size() + 1;
    auto isEntry = [&](const std::string& child) {
      return IsBelow(child, p) && child.find('/', skip) == std::string::npos;
    };
    // Counted first, so the list is allocated once.
    names.reserve(
        size_t(std::count_if(nodes_.begin(), nodes_.end(), [&](const auto& n) { return isEntry(n.first); })));
    for (const auto& [child, node] : nodes_) {
      if (isEntry(child)) names.emplace_back(child, skip);
    }
    std::sort(names.begin(), names.end());  // the same order whatever the table's history
    return Ok(err);
  }
  int SpaceOf(const std::string&, SpaceInfo& out, int& err) override {
    out.totalBytes = out.freeBytes = uint64_t(1) << 30;
    return Ok(err);
  }
  int SetModTime(int fd, time_t mtime, int& err) override {
    Node* n = Of(fd);
    if (!n) return Fail(EBADF, err);
    n->mtime = mtime;
    return Ok(err);
  }
  // Fixed, and equal to the mtime a new node starts with.
  time_t Now() override { return 1767225600; }
  void SleepMs(int) override {}
  uint32_t Random(uint32_t bound) override {
    seed_ = seed_ * 1103515245u + 12345u;
    // The low bits of such a generator repeat soonest, so 8 are dropped. A bound of 0 gives 0
    // instead of a division by zero.
    return bound ? (seed_ >> 8) % bound : 0;
  }

 private:
  // Larger writes fail as a full disk would, so no input can exhaust memory.
  static constexpr int64_t kMaxBytes = int64_t(16) << 20;

  // Held by its table entries and open descriptors together. `links` counts names only, and
  // writing leaves `mtime` alone: SetModTime changes it.
  struct Node {
    bool dir = false;
    ino_t ino = 0;
    nlink_t links = 1;
    time_t mtime = 1767225600;
    std::vector<uint8_t> data;
  };

  static int Fail(int e, int& err) {
    err = e;
    return -1;
  }
  static int Ok(int& err) {
    err = 0;
    return 0;
  }
  static std::string_view Parent(std::string_view p) {
    size_t cut = p.find_last_of('/');
    return cut == 0 || cut == std::string_view::npos ? "/" : p.substr(0, cut);
  }
  // Byte by byte rather than through memcmp, whose interception would hand
  // every path comparison to the fuzzer as if it were the reader's.
  static bool Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  // Being transparent, this and PathEqual let find take a string_view without building a string;
  // the table needs both to be so.
  struct PathHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct PathEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return Same(a, b); }
  };
  using Nodes = std::unordered_map<std::string, std::shared_ptr<Node>, PathHash, PathEqual>;

  static bool IsBelow(std::string_view path, std::string_view dir) {
    if (Same(dir, "/")) return path.size() > 1 && path[0] == '/';
    // The slash test keeps "/ab" from counting as below "/a". A directory is not below itself.
    return path.size() > dir.size() && Same(path.substr(0, dir.size()), dir) && path[dir.size()] == '/';
  }
  static bool IsNormal(std::string_view path) {
    if (path.size() < 2 || path[0] != '/' || path.back() == '/') return false;
    for (size_t i = 0; i + 1 < path.size(); ++i) {
      // Stricter than needed: "/a/.x" is normal but fails here, and merely takes the slower way
      // through NormalForm to the same text.
      if (path[i] == '/' && (path[i + 1] == '/' || path[i + 1] == '.')) return false;
    }
    return true;
  }
  // `path` itself when it is already normal (the usual case), else its
  // normal form written into `buf`.
  static std::string_view Normal(const std::string& path, std::string& buf) {
    // The view points into `path` or `buf`, so both must outlive it, and two paths in use at once
    // need two buffers.
    if (IsNormal(path)) return path;
    buf = NormalForm(path);
    return buf;
  }
  static std::string NormalForm(const std::string& path) {
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= path.size()) {
      size_t next = path.find('/', pos);
      if (next == std::string::npos) next = path.size();
      std::string part = path.substr(pos, next - pos);
      pos = next + 1;
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        // At the top there is nothing to drop, so "/../a" becomes "/a". A relative "a" becomes
        // "/a" as well.
        if (!parts.empty()) parts.pop_back();
      } else {
        parts.push_back(std::move(part));
      }
    }
    std::string out;
    for (const auto& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
  }
  static FileIdentity IdentityOf(const Node& n) {
    FileIdentity id;
    id.dev = 1;
    id.ino = n.ino;
    id.links = n.links;
    id.size = int64_t(n.data.size());
    id.mtime = n.mtime;
    id.isDir = n.dir;
    id.kind = n.dir ? FileKind::kDirectory : FileKind::kRegular;
    return id;
  }
  // Nodes and map entries are used again once let go, so a run after the
  // first allocates nothing for the files it puts and replaces.
  std::shared_ptr<Node> NewNode(bool dir) {
    std::shared_ptr<Node> n;
    if (spareNodes_.empty()) {
      n = std::make_shared<Node>();
    } else {
      n = std::move(spareNodes_.back());
      spareNodes_.pop_back();
      // A reused node still carries its last file's state. A field added to Node must be reset
      // here too; clear() keeps the buffer's capacity for the next contents.
      n->links = 1;
      n->mtime = Node{}.mtime;
      n->data.clear();
    }
    n->dir = dir;
    // Counts on across Reset, which is what keeps a reused node from looking like the file it was
    // before.
    n->ino = ++lastIno_;
    return n;
  }
  void Recycle(std::shared_ptr<Node> n) {
    // The caller must move its pointer in: a copy left behind makes the count 2, and the node is
    // not kept.
    if (n && n.use_count() == 1) spareNodes_.push_back(std::move(n));
  }
  Nodes::iterator Insert(std::string_view p, std::shared_ptr<Node> node) {
    // `p` must not be in the table yet, so callers look it up first.
    if (spareEntries_.empty()) return nodes_.emplace(std::string(p), std::move(node)).first;
    Nodes::node_type entry = std::move(spareEntries_.back());
    spareEntries_.pop_back();
    entry.key().assign(p);
    entry.mapped() = std::move(node);
    return nodes_.insert(std::move(entry)).position;
  }
  Nodes::iterator Erase(Nodes::iterator it) {
    // Taken before extract, which invalidates `it` but no other iterator.
    auto next = std::next(it);
    Nodes::node_type entry = nodes_.extract(it);
    Recycle(std::move(entry.mapped()));
    spareEntries_.push_back(std::move(entry));
    return next;
  }
  Node* MakeNode(std::string_view p, bool dir) {
    auto it = nodes_.find(p);
    if (it == nodes_.end()) it = Insert(p, nullptr);
    // NewNode runs before the old node is recycled, so the two are never the same node.
    Recycle(std::exchange(it->second, NewNode(dir)));
    return it->second.get();
  }
  // The directories above `p` that are missing, and `p` itself when `self`.
  void MakeDirs(std::string_view p, bool self) {
    // For "/n/005/x" this makes "/n" and "/n/005", then "/n/005/x" only with `self`. Starting at 1
    // passes over the leading slash.
    for (size_t cut = p.find('/', 1);; cut = p.find('/', cut + 1)) {
      const std::string_view dir = cut == std::string_view::npos ? p : p.substr(0, cut);
      if ((cut != std::string_view::npos || self) && nodes_.find(dir) == nodes_.end()) MakeNode(dir, true);
      if (cut == std::string_view::npos) return;
    }
  }
  Node* Of(int fd) {
    // Wraps to a huge value for a descriptor below kFirstFd; the test of `fd` on the next line
    // rejects it before the slot is used.
    const size_t slot = size_t(fd - kFirstFd);
    return fd >= kFirstFd && slot < fds_.size() ? fds_[slot].get() : nullptr;
  }

  static constexpr int kFirstFd = 3;
  Nodes nodes_;
  std::vector<std::shared_ptr<Node>> fds_;  // descriptor kFirstFd + i; empty once closed
  std::vector<std::shared_ptr<Node>> spareNodes_;
  std::vector<Nodes::node_type> spareEntries_;
  std::string joined_;  // scratch, kept to spare allocations
  ino_t lastIno_ = 0;
  uint32_t seed_ = 12345;
};

}  // namespace yoriai::fuzz
