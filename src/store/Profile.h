#pragma once
// Private profile (INI) files: the local settings file and the per-user
// settings file in the mailbox directory.
//
// Format, as every copy reads and writes it:
//   [Section]
//   Key=Value
// Lines end in CR LF when we write them; LF alone is accepted. Section and
// key names match without regard to case (ASCII letters; a two-byte
// Shift-JIS character is compared as it stands). Spaces and tabs around
// names and values are not part of them; a value enclosed in a matching
// pair of double or single quotes loses the quotes. Lines starting with ';'
// are comments; lines before the first section, and lines without '=', are
// not keys. Only the first section of a name counts, and in it the first
// line of a key. Values are Shift-JIS bytes, kept as they are.
//
// A write is one read-modify-write under the file's exclusive lock: the new
// text replaces the file (SharedDir::ReplaceFile) while the lock is held, so
// two copies writing different keys of one file at once both land, and
// everything else of the file (other sections and keys, comments, order)
// stays as it was.
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Status.h"
#include "store/SharedDir.h"

namespace yoriai {

// Far more than any settings file holds (the profile functions of the
// system this stands in for stopped at 64 KB); a larger file is damage and
// is refused rather than read into memory.
constexpr int64_t kProfileMaxBytes = 1024 * 1024;

// The lines of one profile file and the lookups and edits on them.
class ProfileText {
 public:
  static ProfileText Parse(std::string_view bytes);

  // The value of the first `key` line of the first `section`; nullopt when
  // there is none.
  std::optional<std::string> Find(std::string_view section, std::string_view key) const;
  // The readers of Profile, on this text.
  std::string GetString(std::string_view section, std::string_view key, std::string_view def,
                        size_t maxBytes) const;
  int GetInt(std::string_view section, std::string_view key, int def) const;
  // Replaces the first `key` line of `section`, or adds the key at the end
  // of the section, or the section with the key at the end of the text.
  // Refuses (false, nothing changed) names and values that would change
  // other lines: CR, LF or NUL anywhere, '=' in a key, ']' in a section.
  bool Set(std::string_view section, std::string_view key, std::string_view value);
  // Removes every `key` line of the first `section`; false when there was none.
  bool Erase(std::string_view section, std::string_view key);
  // CR LF after every line.
  std::string Serialize() const;

 private:
  struct SectionRange {
    size_t header;  // index of the section line
    size_t end;     // index after its last line
  };
  // A line's bytes, where they lie in bytes_.
  struct Line {
    size_t offset = 0;
    size_t size = 0;
  };
  std::optional<SectionRange> FindSection(std::string_view section) const;
  std::optional<size_t> FindKeyLine(const SectionRange& range, std::string_view key) const;
  std::string_view LineText(size_t i) const { return {bytes_.data() + lines_[i].offset, lines_[i].size}; }
  // `parts` one after the other, kept as a new line's bytes.
  Line Store(std::initializer_list<std::string_view> parts);

  // The file's bytes as read, then the bytes of lines added or changed
  // since; lines_ says which of them make the text, in order. One buffer,
  // not a string per line: a text is parsed at every read of a setting.
  std::string bytes_;
  std::vector<Line> lines_;
};

// The value as a reader with a buffer of `maxBytes` gets it: at most
// maxBytes - 1 bytes; a longer value is cut so that it never ends inside a
// two-byte character.
std::string CutToBuffer(std::string_view value, size_t maxBytes);
// The integer reader: optional spaces, an optional sign and the leading
// digits ("12abc" is 12); no digits, or a number outside int, gives `def`.
int ParseProfileInt(std::string_view value, int def);

class Profile {
 public:
  Profile(const SharedDir& dir, std::string path) : dir_(&dir), path_(std::move(path)) {}
  const std::string& path() const { return path_; }

  // The file as it is now; a missing or unreadable file reads as empty.
  ProfileText Read() const;
  std::string GetString(std::string_view section, std::string_view key, std::string_view def,
                        size_t maxBytes) const;
  int GetInt(std::string_view section, std::string_view key, int def) const;

  // What Set refuses fails with kDosGeneralFailure. A missing directory
  // fails silently (kDosPathNotFound): the caller keeps the value in memory.
  Status WriteString(std::string_view section, std::string_view key, std::string_view value) const;
  Status WriteInt(std::string_view section, std::string_view key, int value) const;
  Status DeleteKey(std::string_view section, std::string_view key) const;
  // One locked read-modify-write for several edits; `edit` returns whether
  // it changed anything, and only then is the file replaced. A file that
  // cannot be read is left alone.
  Status Update(const std::function<bool(ProfileText&)>& edit) const;

 private:
  const SharedDir* dir_;
  std::string path_;
};

}  // namespace yoriai
