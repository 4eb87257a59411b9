#include "chat/ChatRoom.h"

#include <algorithm>

#include "store/Scramble.h"

namespace yoriai {
namespace {

// The most new conversation text one poll takes: the rest of a file that
// grew absurdly is skipped up to the start of a line.
constexpr int64_t kPollTextMax = 1 << 20;

std::span<const uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Appends `line` scrambled to the conversation, in one write under the
// lock; `lengthBefore` (when given) gets the file's length before it.
Status AppendConversationLine(const SharedDir& dir, std::string line, int64_t* lengthBefore = nullptr) {
  SharedFile f = dir.OpenAppend(ChatConversationPath(dir));
  if (!f.ok()) return f.status();
  int64_t size = 0;
  if (Status known = f.Size(size); !known) return known;
  if (lengthBefore) *lengthBefore = size;
  ScrambleText(line, kScrambleShift);
  Status s = f.WriteAt(size, Bytes(line));
  if (!s.ok()) (void)f.Truncate(size);  // a line that did not fit leaves no piece
  Status c = dir.CloseShared(f);
  return s.ok() ? c : s;
}

std::vector<ChatMember> DecodeMembers(const std::vector<uint8_t>& bytes) {
  std::vector<ChatMember> out;
  for (size_t at = 0; at + kChatMemberSize <= bytes.size(); at += kChatMemberSize) {
    out.push_back(
        DecodeChatMember(std::span<const uint8_t, kChatMemberSize>(bytes.data() + at, kChatMemberSize)));
  }
  return out;
}

bool Missing(const Status& s) { return s.dos == kDosFileNotFound || s.dos == kDosPathNotFound; }

std::string Unscrambled(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  ScrambleText(text, -kScrambleShift);
  return text;
}

// The whole file; a missing one (an empty room) is empty.
Status ReadChatFile(const SharedDir& dir, const std::string& path, std::vector<uint8_t>& bytes) {
  bytes.clear();
  SharedFile f = dir.OpenShared(path, kOpenRead);
  if (!f.ok()) return Missing(f.status()) ? Status::Ok() : f.status();
  Status s = f.ReadAll(bytes);
  (void)dir.CloseShared(f);
  if (!s.ok()) bytes.clear();
  return s;
}

// Deletes the member file while `members` (its open) still holds it, so a
// member entering meanwhile waits and then creates a new file.
Status DeleteHeld(const SharedDir& dir, SharedFile& members) {
  int err = 0;
  if (dir.env().Unlink(members.path(), err) != 0) {
    return Status::Fail(DosErrorFromErrno(err), members.path(), err);
  }
  return Status::Ok();
}

}  // namespace

namespace {

// Appends `me` to the member file unless a record of his is there already
// (an entering whose line could not be written, or a copy that ended without
// leaving), read and appended under one lock.
Status AddMember(const SharedDir& dir, const ChatMember& me) {
  SharedFile f = dir.OpenAppend(ChatMemberPath(dir));
  if (!f.ok()) return f.status();
  std::vector<uint8_t> bytes;
  Status s = f.ReadAll(bytes);
  const std::vector<ChatMember> present = s.ok() ? DecodeMembers(bytes) : std::vector<ChatMember>{};
  if (s.ok() && std::find(present.begin(), present.end(), me) == present.end()) {
    // A tail that is not a whole record was left by a writer that died.
    const int64_t end = int64_t(present.size() * kChatMemberSize);
    if (end != int64_t(bytes.size())) s = f.Truncate(end);
    if (s.ok()) s = f.WriteAt(end, EncodeChatMember(me));
    if (!s.ok()) (void)f.Truncate(end);
  }
  Status c = dir.CloseShared(f);
  return s.ok() ? c : s;
}

}  // namespace

Status EnterChat(const SharedDir& dir, const ChatMember& me, int64_t& shownLength) {
  if (Status s = AddMember(dir, me); !s.ok()) return s;
  return AppendConversationLine(dir, ChatEnteringLine(me.handle), &shownLength);
}

Status SayLine(const SharedDir& dir, std::string_view handle, std::string_view text) {
  if (text.empty()) return Status::Ok();
  return AppendConversationLine(dir, ChatSaidLine(handle, text));
}

Status LeaveChat(const SharedDir& dir, const ChatMember& me) {
  SharedFile members = dir.OpenShared(ChatMemberPath(dir), kOpenReadWrite);
  if (!members.ok()) return members.status();
  std::vector<uint8_t> bytes;
  if (Status s = members.ReadAll(bytes); !s.ok()) return s;
  std::vector<uint8_t> kept;
  for (size_t at = 0; at + kChatMemberSize <= bytes.size(); at += kChatMemberSize) {
    std::span<const uint8_t, kChatMemberSize> rec(bytes.data() + at, kChatMemberSize);
    if (DecodeChatMember(rec).number != me.number) kept.insert(kept.end(), rec.begin(), rec.end());
  }
  if (kept.empty()) {
    // The last one out empties the room. The conversation goes first, while
    // nobody can enter: an entering line written now would be lost with it.
    Status gone = dir.DeleteShared(ChatConversationPath(dir));
    if (!gone.ok() && !Missing(gone)) return gone;
    Status s = DeleteHeld(dir, members);
    Status c = dir.CloseShared(members);
    return s.ok() ? c : s;
  }
  Status s = dir.ReplaceFile(members.path(), kept);
  Status c = dir.CloseShared(members);
  if (!s.ok()) return s;
  if (!c.ok()) return c;
  return AppendConversationLine(dir, ChatLeavingLine(me.handle));
}

std::string PollConversation(const SharedDir& dir, int64_t& shownLength) {
  // Looked up first without a word, so a lost network directory is not
  // reported at every tick.
  const std::string path = ChatConversationPath(dir);
  if (!dir.Existence(path).ok()) return {};  // missing, or no network directory
  SharedFile f = dir.OpenShared(path, kOpenRead);
  if (!f.ok()) return {};
  int64_t length = 0;
  if (!f.Size(length) || length == shownLength) return {};
  const int64_t shownBefore = shownLength;
  const int64_t from = std::max(shownBefore, length - kPollTextMax);
  std::vector<uint8_t> fresh(size_t(std::max<int64_t>(0, length - from)));
  int64_t got = 0;
  const Status read = fresh.empty() ? Status::Ok() : f.ReadAt(from, fresh, got);
  (void)dir.CloseShared(f);
  if (!read) return {};  // tried again at the next poll
  shownLength = length;
  fresh.resize(size_t(got));
  std::string text = Unscrambled(fresh.data(), fresh.size());
  if (from > shownBefore) text.erase(0, std::min(text.size(), text.find('\n') + 1));
  return text;
}

Status ReadChatMembers(const SharedDir& dir, std::vector<ChatMember>& out) {
  std::vector<uint8_t> bytes;
  Status s = ReadChatFile(dir, ChatMemberPath(dir), bytes);
  out = DecodeMembers(bytes);
  return s;
}

Status PollMembers(const SharedDir& dir, std::vector<ChatMember>& shown, bool& changed) {
  changed = false;
  // Looked up first without a word, so a lost network directory is not
  // reported at every tick.
  Status there = dir.Existence(ChatMemberPath(dir));
  if (!there.ok() && !Missing(there)) return there;
  std::vector<ChatMember> present;
  if (Status s = ReadChatMembers(dir, present); !s.ok()) return s;
  changed = present != shown;
  if (changed) shown = std::move(present);
  return Status::Ok();
}

ChatPoll::News ChatPoll::Poll(const SharedDir& dir) {
  if (path_.empty()) path_ = ChatConversationPath(dir);
  if (watch_.Unchanged(dir, path_)) return {};
  const FileIdentity* seen = watch_.Taken();
  const int64_t seenSize = seen ? seen->size : -1;
  News news;
  news.text = PollConversation(dir, shownLength_);
  bool changed = false;
  const bool membersRead = PollMembers(dir, shownMembers_, changed).ok();
  if (changed) news.members = shownMembers_;
  // Trusted from here only when everything up to what the stat saw was read.
  if (membersRead && seen && shownLength_ == seenSize) watch_.Keep();
  // Another copy's spelling, or no file: looked up again for the next stat.
  if (!seen) path_ = dir.Resolve(ChatConversationPath(dir));
  return news;
}

Status ReadConversation(const SharedDir& dir, std::string& text) {
  std::vector<uint8_t> bytes;
  Status s = ReadChatFile(dir, ChatConversationPath(dir), bytes);
  text = Unscrambled(bytes.data(), bytes.size());
  return s;
}

bool ChatPollCounter::Tick(int chatCheckSec) {
  const bool poll = counter_ == 0;
  counter_ = chatCheckSec != 0 ? (counter_ + 1) % chatCheckSec : 1;
  return poll;
}

}  // namespace yoriai
