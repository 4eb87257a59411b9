/*
 * Reads and edits text made of [section] and key=value lines. ProfileText keeps the bytes in one
 * buffer and describes each line by offset and size; an edit appends its new text to the buffer
 * and changes only the line table, and Serialize writes out what the table points at, so comments
 * and unknown lines pass through. Profile reads the file anew for each get, while Update reads,
 * edits and replaces it before closing the file it opened.
 */
#include "store/Profile.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/Cp932.h"

namespace yoriai {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// ASCII letters fold; a two-byte character must match exactly, so a trail
// byte that happens to be a letter is never folded.
bool NamesEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    // Both bytes are compared as they are and skipped together: 0x83 0x41 and 0x83 0x61 differ,
    // though 'A' and 'a' alone would be equal.
    if (IsSjisLeadByte(x)) {
      if (x != y || (i + 1 < a.size() && a[i + 1] != b[i + 1])) return false;
      ++i;
    } else if (FoldAscii(char(x)) != FoldAscii(char(y))) {
      return false;
    }
  }
  return true;
}

// The name of a section line, or nullopt for any other line.
std::optional<std::string_view> SectionOf(std::string_view line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  if (line.empty() || line.front() != '[') return std::nullopt;
  line.remove_prefix(1);
  // Without a ']' find gives npos and the rest of the line is the name, so "[abc" names abc. Text
  // after the ']' is ignored.
  return Trim(line.substr(0, line.find(']')));
}

struct KeyLine {
  std::string_view key;
  std::string_view value;
};

std::optional<KeyLine> KeyOf(std::string_view line) {
  line = Trim(line);
  if (line.empty() || line.front() == ';' || line.front() == '[') return std::nullopt;
  // The first '=' splits the line: "a=b=c" has the key a and the value "b=c".
  size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  std::string_view key = Trim(line.substr(0, eq));
  if (key.empty()) return std::nullopt;
  return KeyLine{key, Trim(line.substr(eq + 1))};
}

bool HasLineBreakOrNul(std::string_view s) {
  // The length is given because the literal holds a NUL, at which a view built without it would
  // end.
  return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Refuses what would not be read back as the same entry: a line break splits the line, a ']' ends
// the section name early, a '=' in the key moves the split, and a leading ';' or '[' makes the
// line something other than a key. The empty check comes first because front() needs a character.
bool Writable(std::string_view section, std::string_view key, std::string_view value) {
  return !Trim(section).empty() && !Trim(key).empty() && !HasLineBreakOrNul(section) &&
         !HasLineBreakOrNul(key) && !HasLineBreakOrNul(value) &&
         section.find(']') == std::string_view::npos && key.find('=') == std::string_view::npos &&
         Trim(key).front() != ';' && Trim(key).front() != '[';
}

// "/x/a.ini" gives "/x", "/a.ini" gives "/", and a bare "a.ini" gives ".".
std::string ParentOf(const std::string& path) {
  size_t cut = path.find_last_of('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : path.substr(0, cut);
}

}  // namespace

// ---- ProfileText ----------------------------------------------------------------

ProfileText ProfileText::Parse(std::string_view bytes) {
  ProfileText text;
  text.bytes_.assign(bytes);
  const size_t breaks = size_t(std::count(bytes.begin(), bytes.end(), '\n'));
  // A last line without a break counts too: "a\nb" has two lines, "a\n" one, an empty text none.
  text.lines_.resize(breaks + (bytes.empty() || bytes.back() == '\n' ? 0 : 1));
  size_t pos = 0;
  for (Line& line : text.lines_) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    line.offset = pos;
    // The '\r' of a CR LF is left out of the line: in "a\r\nb" the lines are offset 0 size 1 and
    // offset 3 size 1. Testing end > pos first keeps an empty first line from looking before the
    // text.
    line.size = end - pos - (end > pos && bytes[end - 1] == '\r' ? 1 : 0);
    pos = end + 1;
  }
  return text;
}

// The parts must not point into bytes_: appending one may move the buffer and leave the next
// dangling. Text that a line pointed at before stays in the buffer, unused.
ProfileText::Line ProfileText::Store(std::initializer_list<std::string_view> parts) {
  Line line{bytes_.size(), 0};
  for (std::string_view part : parts) bytes_.append(part);
  line.size = bytes_.size() - line.offset;
  return line;
}

std::optional<ProfileText::SectionRange> ProfileText::FindSection(std::string_view section) const {
  section = Trim(section);
  for (size_t i = 0; i < lines_.size(); ++i) {
    auto name = SectionOf(LineText(i));
    if (!name || !NamesEqual(*name, section)) continue;
    // `end` is one past the section's last line. The first section of a name is the one used; a
    // later one with the same name is not looked at.
    size_t end = i + 1;
    while (end < lines_.size() && !SectionOf(LineText(end))) ++end;
    return SectionRange{i, end};
  }
  return std::nullopt;
}

std::optional<size_t> ProfileText::FindKeyLine(const SectionRange& range, std::string_view key) const {
  key = Trim(key);
  for (size_t i = range.header + 1; i < range.end; ++i) {
    auto kv = KeyOf(LineText(i));
    if (kv && NamesEqual(kv->key, key)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> ProfileText::Find(std::string_view section, std::string_view key) const {
  auto range = FindSection(section);
  if (!range) return std::nullopt;
  auto line = FindKeyLine(*range, key);
  if (!line) return std::nullopt;
  std::string_view value = KeyOf(LineText(*line))->value;
  // One pair of equal quotes around the value is dropped. The size test keeps a lone quote from
  // counting as both ends.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value);
}

std::string ProfileText::GetString(std::string_view section, std::string_view key, std::string_view def,
                                   size_t maxBytes) const {
  auto value = Find(section, key);
  return CutToBuffer(value ? std::string_view(*value) : def, maxBytes);
}

int ProfileText::GetInt(std::string_view section, std::string_view key, int def) const {
  auto value = Find(section, key);
  return value ? ParseProfileInt(*value, def) : def;
}

bool ProfileText::Set(std::string_view section, std::string_view key, std::string_view value) {
  if (!Writable(section, key, value)) return false;
  // Room for what any branch below adds, so the text grows once.
  bytes_.reserve(bytes_.size() + section.size() + key.size() + value.size() + 3);
  // A new section adds the most lines: a blank one, the header and the key. The 3 bytes above are
  // for '[', ']' and '='.
  lines_.reserve(lines_.size() + 3);
  auto range = FindSection(section);
  if (!range) {
    if (!lines_.empty() && !Trim(LineText(lines_.size() - 1)).empty()) lines_.emplace_back();
    lines_.push_back(Store({"[", Trim(section), "]"}));
    lines_.push_back(Store({Trim(key), "=", value}));
    return true;
  }
  if (auto at = FindKeyLine(*range, key)) {
    // The stored spelling of the key stays.
    const std::string stored(KeyOf(LineText(*at))->key);  // copied: Store may move the bytes
    lines_[*at] = Store({stored, "=", value});
    return true;
  }
  // A new key goes after the section's last line that is not blank, so the gap before the next
  // header stays. With the header at 0, a key at 1, a blank at 2 and the next header at 3, it is
  // inserted at 2.
  size_t at = range->end;
  while (at > range->header + 1 && Trim(LineText(at - 1)).empty()) --at;
  lines_.insert(lines_.begin() + std::ptrdiff_t(at), Store({Trim(key), "=", value}));
  return true;
}

bool ProfileText::Erase(std::string_view section, std::string_view key) {
  auto range = FindSection(section);
  if (!range) return false;
  bool erased = false;
  // Every line with the key in this section goes; if only the first did, the next would become the
  // value.
  while (auto at = FindKeyLine(*range, key)) {
    lines_.erase(lines_.begin() + std::ptrdiff_t(*at));
    // The range must shrink with the table, or the search would run on into the next section.
    --range->end;
    erased = true;
  }
  return erased;
}

std::string ProfileText::Serialize() const {
  size_t size = 0;
  for (const Line& line : lines_) size += line.size + 2;
  // Filled with '\n' beforehand, so only each text and its '\r' need writing: "a=1" takes 5 bytes.
  // Every line ends in CR LF, whatever it ended in when read.
  std::string out(size, '\n');
  char* at = out.data();
  for (const Line& line : lines_) {
    at = std::copy_n(bytes_.data() + line.offset, line.size, at);
    *at = '\r';
    at += 2;  // past the '\n' already there
  }
  return out;
}

// ---- value readers --------------------------------------------------------------

std::string CutToBuffer(std::string_view value, size_t maxBytes) {
  // `maxBytes` counts a closing NUL, so 4 leaves room for 3 bytes of text. Zero returns here
  // because maxBytes - 1 would wrap around.
  if (maxBytes == 0) return {};
  if (value.size() < maxBytes) return std::string(value);  // bytes kept as stored, even if invalid
  return std::string(value.substr(0, SjisPrefixLength(value, maxBytes - 1)));
}

// Reads an optional sign and the digits up to the first other character: "12abc" gives 12, while
// "abc" and "-" give `def`.
int ParseProfileInt(std::string_view value, int def) {
  value = Trim(value);
  bool negative = false;
  if (!value.empty() && (value.front() == '-' || value.front() == '+')) {
    negative = value.front() == '-';
    value.remove_prefix(1);
  }
  int64_t number = 0;
  size_t digits = 0;
  for (char c : value) {
    if (c < '0' || c > '9') break;
    number = number * 10 + (c - '0');
    // One more than the largest int may pass here, since it is valid after a '-'; without the sign
    // the check below turns it into `def`. Testing at each digit also keeps `number` from
    // overflowing.
    if (number > int64_t(std::numeric_limits<int>::max()) + 1) return def;
    ++digits;
  }
  if (digits == 0) return def;
  if (negative) number = -number;
  if (number > std::numeric_limits<int>::max()) return def;
  return int(number);
}

// ---- Profile ----------------------------------------------------------------------

ProfileText Profile::Read() const {
  // Checked first so a missing file (or network directory) reads as empty
  // without a message.
  if (!dir_->FileExists(path_)) return {};
  SharedFile f = dir_->OpenShared(path_, kOpenRead);
  if (!f.ok()) return {};
  std::vector<uint8_t> bytes;
  Status s = f.ReadAll(bytes, kProfileMaxBytes);
  (void)dir_->CloseShared(f);
  // A file that cannot be opened or read counts as an empty profile, so the getters return their
  // defaults.
  if (!s.ok()) return {};
  return ProfileText::Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string Profile::GetString(std::string_view section, std::string_view key, std::string_view def,
                               size_t maxBytes) const {
  return Read().GetString(section, key, def, maxBytes);
}

int Profile::GetInt(std::string_view section, std::string_view key, int def) const {
  return Read().GetInt(section, key, def);
}

Status Profile::Update(const std::function<bool(ProfileText&)>& edit) const {
  // Only the directory must exist; a missing file is created by the open below.
  if (!dir_->FileExists(ParentOf(path_))) return Status::Fail(kDosPathNotFound, path_);
  SharedFile f = dir_->OpenShared(path_, kOpenOrCreate);
  if (!f.ok()) return f.status();
  std::vector<uint8_t> bytes;
  Status s = f.ReadAll(bytes, kProfileMaxBytes);
  // After a failed read `edit` is not run, so incomplete content never replaces the file.
  if (s.ok()) {
    ProfileText text =
        ProfileText::Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // An `edit` that returns false changed nothing, and the file is not replaced.
    if (edit(text)) {
      std::string out = text.Serialize();
      // Replaced while our lock on the old file is held: a writer waiting
      // for it finds the new file and edits that.
      s = dir_->ReplaceFile(f.path(), std::span(reinterpret_cast<const uint8_t*>(out.data()), out.size()));
    }
  }
  Status c = dir_->CloseShared(f);
  // The first error is the one returned; the close's status counts only when all before it went
  // well.
  return s.ok() ? c : s;
}

Status Profile::WriteString(std::string_view section, std::string_view key, std::string_view value) const {
  // Checked here although Set checks it too: inside Update a refusal by Set would look like
  // "nothing to change" and return success.
  if (!Writable(section, key, value)) return Status::Fail(kDosGeneralFailure, path_);
  // A value already there is not written again (each start writes the version).
  return Update(
      [&](ProfileText& text) { return text.Find(section, key) != value && text.Set(section, key, value); });
}

Status Profile::WriteInt(std::string_view section, std::string_view key, int value) const {
  return WriteString(section, key, std::to_string(value));
}

Status Profile::DeleteKey(std::string_view section, std::string_view key) const {
  // Without a file there is no key to remove, and Update would create one.
  if (!dir_->FileExists(path_)) return Status::Ok();
  return Update([&](ProfileText& text) { return text.Erase(section, key); });
}

}  // namespace yoriai
