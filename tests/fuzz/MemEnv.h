#pragma once
// An Env whose files live in memory, so a fuzz target reaches the real
// readers through the real shared-file layer without a system call per
// step. One process, one copy: every lock is granted. Paths are absolute
// and '/'-separated; "." and ".." are taken lexically.
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Env.h"

namespace yoriai::fuzz {

class MemEnv final : public Env {
 public:
  // Everything goes but `root`, an empty directory.
  void Reset(const std::string& root) {
    nodes_.clear();
    fds_.clear();
    nextFd_ = 3;
    for (size_t cut = root.find('/', 1); cut != std::string::npos; cut = root.find('/', cut + 1)) {
      MakeNode(Normal(root.substr(0, cut)), true);
    }
    MakeNode(Normal(root), true);
  }
  // Writes a file (and its missing directories) without going through the layer.
  void Put(const std::string& path, const uint8_t* data, size_t size) {
    const std::string p = Normal(path);
    for (size_t cut = p.find('/', 1); cut != std::string::npos; cut = p.find('/', cut + 1)) {
      if (!nodes_.count(p.substr(0, cut))) MakeNode(p.substr(0, cut), true);
    }
    MakeNode(p, false)->data.assign(data, data + size);
  }

  int Open(const std::string& path, int flags, mode_t, int& err) override {
    const std::string p = Normal(path);
    auto it = nodes_.find(p);
    if (it == nodes_.end()) {
      if (!(flags & O_CREAT)) return Fail(ENOENT, err);
      auto parent = nodes_.find(Parent(p));
      if (parent == nodes_.end()) return Fail(ENOENT, err);
      if (!parent->second->dir) return Fail(ENOTDIR, err);
      it = nodes_.emplace(p, NewNode(false)).first;
    } else if ((flags & O_CREAT) && (flags & O_EXCL)) {
      return Fail(EEXIST, err);
    }
    const auto& node = it->second;
    if ((flags & O_DIRECTORY) && !node->dir) return Fail(ENOTDIR, err);
    if (node->dir && (flags & O_ACCMODE) != O_RDONLY) return Fail(EISDIR, err);
    int fd = nextFd_++;
    fds_[fd] = node;
    err = 0;
    return fd;
  }
  // No links in memory: only a way out needs refusing.
  int OpenBeneath(const std::string& root, const std::string& rel, int flags, mode_t mode, int& err) override {
    if (!rel.empty() && rel[0] == '/') return Fail(EXDEV, err);
    for (size_t pos = 0; pos <= rel.size();) {
      size_t next = std::min(rel.find('/', pos), rel.size());
      if (rel.compare(pos, next - pos, "..") == 0) return Fail(EXDEV, err);
      pos = next + 1;
    }
    return Open(root + "/" + rel, flags, mode, err);
  }
  int Close(int fd, int& err) override {
    if (!fds_.erase(fd)) return Fail(EBADF, err);
    err = 0;
    return 0;
  }
  ssize_t PRead(int fd, std::span<uint8_t> buf, int64_t offset, int& err) override {
    Node* n = Of(fd);
    if (!n || n->dir) return Fail(n ? EISDIR : EBADF, err);
    err = 0;
    if (offset >= int64_t(n->data.size())) return 0;
    size_t count = std::min(buf.size(), n->data.size() - size_t(offset));
    std::copy_n(n->data.begin() + offset, count, buf.begin());
    return ssize_t(count);
  }
  ssize_t PWrite(int fd, std::span<const uint8_t> buf, int64_t offset, int& err) override {
    Node* n = Of(fd);
    if (!n || n->dir) return Fail(n ? EISDIR : EBADF, err);
    if (offset + int64_t(buf.size()) > kMaxBytes) return Fail(ENOSPC, err);
    if (n->data.size() < size_t(offset) + buf.size()) n->data.resize(size_t(offset) + buf.size());
    std::copy(buf.begin(), buf.end(), n->data.begin() + offset);
    err = 0;
    return ssize_t(buf.size());
  }
  int Truncate(int fd, int64_t length, int& err) override {
    Node* n = Of(fd);
    if (!n || n->dir || length > kMaxBytes) return Fail(n ? EINVAL : EBADF, err);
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
    auto it = nodes_.find(Normal(path));
    if (it == nodes_.end()) return Fail(ENOENT, err);
    out = IdentityOf(*it->second);
    return Ok(err);
  }
  int TryLock(int fd, int64_t, bool, int& err) override { return Of(fd) ? Ok(err) : Fail(EBADF, err); }
  int Unlink(const std::string& path, int& err) override {
    auto it = nodes_.find(Normal(path));
    if (it == nodes_.end()) return Fail(ENOENT, err);
    if (it->second->dir) return Fail(EISDIR, err);
    it->second->links = 0;
    nodes_.erase(it);
    return Ok(err);
  }
  int Rename(const std::string& from, const std::string& to, int& err) override {
    auto it = nodes_.find(Normal(from));
    if (it == nodes_.end()) return Fail(ENOENT, err);
    if (!nodes_.count(Parent(Normal(to)))) return Fail(ENOENT, err);
    auto node = it->second;
    nodes_.erase(it);
    auto& slot = nodes_[Normal(to)];
    if (slot) slot->links = 0;
    slot = node;
    return Ok(err);
  }
  int MakeDir(const std::string& path, int& err) override {
    const std::string p = Normal(path);
    if (nodes_.count(p)) return Fail(EEXIST, err);
    if (!nodes_.count(Parent(p))) return Fail(ENOENT, err);
    MakeNode(p, true);
    return Ok(err);
  }
  int RemoveDir(const std::string& path, int& err) override {
    const std::string p = Normal(path);
    std::vector<std::string> children;
    if (ListDir(p, children, err) != 0) return -1;
    if (!children.empty()) return Fail(ENOTEMPTY, err);
    nodes_.erase(p);
    return Ok(err);
  }
  int ListDir(const std::string& path, std::vector<std::string>& names, int& err) override {
    const std::string p = Normal(path);
    auto it = nodes_.find(p);
    if (it == nodes_.end()) return Fail(ENOENT, err);
    if (!it->second->dir) return Fail(ENOTDIR, err);
    names.clear();
    const std::string prefix = p == "/" ? "/" : p + "/";
    for (auto child = nodes_.upper_bound(prefix); child != nodes_.end(); ++child) {
      if (child->first.compare(0, prefix.size(), prefix) != 0) break;
      if (child->first.find('/', prefix.size()) == std::string::npos) names.push_back(child->first.substr(prefix.size()));
    }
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
  time_t Now() override { return 1767225600; }
  void SleepMs(int) override {}
  uint32_t Random(uint32_t bound) override {
    seed_ = seed_ * 1103515245u + 12345u;
    return bound ? (seed_ >> 8) % bound : 0;
  }

 private:
  // Larger writes fail as a full disk would, so no input can exhaust memory.
  static constexpr int64_t kMaxBytes = int64_t(16) << 20;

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
  static std::string Parent(const std::string& p) {
    size_t cut = p.find_last_of('/');
    return cut == 0 || cut == std::string::npos ? "/" : p.substr(0, cut);
  }
  static std::string Normal(const std::string& path) {
    if (path.size() > 1 && path[0] == '/' && path.back() != '/' && path.find("//") == std::string::npos &&
        path.find("/.") == std::string::npos) {
      return path;  // the usual case, already normal
    }
    std::vector<std::string> parts;
    size_t pos = 0;
    while (pos <= path.size()) {
      size_t next = path.find('/', pos);
      if (next == std::string::npos) next = path.size();
      std::string part = path.substr(pos, next - pos);
      pos = next + 1;
      if (part.empty() || part == ".") continue;
      if (part == "..") {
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
  std::shared_ptr<Node> NewNode(bool dir) {
    auto n = std::make_shared<Node>();
    n->dir = dir;
    n->ino = ++lastIno_;
    return n;
  }
  Node* MakeNode(const std::string& p, bool dir) { return (nodes_[p] = NewNode(dir)).get(); }
  Node* Of(int fd) {
    auto it = fds_.find(fd);
    return it == fds_.end() ? nullptr : it->second.get();
  }

  std::map<std::string, std::shared_ptr<Node>> nodes_;
  std::map<int, std::shared_ptr<Node>> fds_;
  int nextFd_ = 3;
  ino_t lastIno_ = 0;
  uint32_t seed_ = 12345;
};

}  // namespace yoriai::fuzz
