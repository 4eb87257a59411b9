#include "store/ItemCounter.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "store/ListRecord.h"

namespace yoriai {
namespace {

// The item number `name` carries in one of `forms`; 0 when none.
int ItemNumberOf(const std::string& name, std::span<const ItemForm> forms) {
  if (name.size() < 7) return 0;
  std::string lower = name;
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  int number = 0;
  for (size_t i = 3; i < 7; ++i) {
    if (lower[i] < '0' || lower[i] > '9') return 0;
    number = number * 10 + (lower[i] - '0');
  }
  const std::string_view rest = std::string_view(lower).substr(7);
  for (const ItemForm& form : forms) {
    if (lower.compare(0, 3, form.prefix) != 0) continue;
    const bool anyExt = form.ext.empty() && (rest.empty() || rest[0] == '.');
    if (anyExt || rest == form.ext) return number;
  }
  return 0;
}

// Marks the numbers the records of the counter's list name; false when
// that list exists but cannot be read.
bool MarkListedNumbers(const SharedDir& dir, std::string_view directory, const ItemCounter& counter,
                       std::vector<bool>& used) {
  if (counter.listName.empty()) return true;
  SharedFile f = dir.OpenShared(dir.MakeUserPath(directory, counter.listName), kOpenRead);
  if (!f.ok()) return f.status().dos == kDosFileNotFound || f.status().dos == kDosPathNotFound;
  // One read of the whole list, never more than its readers take (and a
  // tail a crash left).
  std::vector<uint8_t> bytes;
  const bool read = f.ReadAll(bytes, kMaxListFileBytes).ok();
  (void)dir.CloseShared(f);
  if (!read) return false;
  const size_t at0 = counter.listOffset;
  for (size_t at = 0; at + kListRecordSize <= bytes.size(); at += kListRecordSize) {
    const int n = int16_t(uint16_t(bytes[at + at0] | bytes[at + at0 + 1] << 8));
    if (n >= 1 && n <= kMaxSerial) used[size_t(n)] = true;
  }
  return true;
}

}  // namespace

int NextSerial(const SharedDir& dir, std::string_view directory, const ItemCounter& counter,
               const std::function<bool(int)>& inUse) {
  // Created when missing and never truncated, so two copies that draw the
  // first number at once still get 1 and 2.
  SharedFile f = dir.OpenCreatingDirectory(dir.MakeUserPath(directory, counter.fileName), kOpenOrCreate);
  if (!f.ok()) return 0;
  uint8_t bytes[3] = {0, 0, 0};
  const int64_t got = f.ReadAt(0, bytes);
  if (got < 0) {
    // A counter that cannot be read keeps its value: starting again at 1
    // would hand out numbers of items that still exist.
    (void)dir.CloseShared(f);
    return 0;
  }
  // A counter cut short (or new) starts again, inUse guarding the items;
  // one that grew keeps its first two bytes.
  int last = got >= 2 ? int16_t(uint16_t(bytes[0] | bytes[1] << 8)) : 0;
  if (last < 0 || last > kMaxSerial) last = 0;
  int number = 0;
  for (int tries = 0; tries < kMaxSerial; ++tries) {
    int candidate = last % kMaxSerial + 1;
    last = candidate;
    if (!inUse || !inUse(candidate)) {
      number = candidate;
      break;
    }
  }
  if (number == 0) {
    (void)dir.CloseShared(f);
    return 0;
  }
  const uint8_t out[2] = {uint8_t(number & 0xFF), uint8_t(number >> 8)};
  Status w = f.WriteAt(0, out);
  if (w.ok() && got > 2) w = f.Truncate(2);
  if (!w.ok()) {
    // Still under the lock: a counter this draw created goes again (a
    // copy waiting for it opens it anew), one that held a number gets it
    // back, so a failed draw leaves no cut counter.
    int err;
    if (got == 0) {
      (void)dir.env().Unlink(f.path(), err);
    } else {
      (void)f.WriteAt(0, std::span<const uint8_t>(bytes, size_t(std::min<int64_t>(got, 2))));
    }
  }
  Status c = dir.CloseShared(f);
  return w.ok() && c.ok() ? number : 0;
}

int NextItemSerial(const SharedDir& dir, std::string_view directory, const ItemCounter& counter) {
  // One listing for all candidates; a directory that cannot be listed
  // holds no items yet (NextSerial creates it). The numbers the list's
  // records hold are in use too; a list that cannot be read could hold
  // any, so nothing is drawn.
  std::vector<bool> used(kMaxSerial + 1, false);
  if (!MarkListedNumbers(dir, directory, counter, used)) return 0;
  std::vector<std::string> names;
  int err;
  if (dir.env().ListDir(dir.Resolve(dir.MakeNetPath(directory)), names, err) == 0) {
    for (const std::string& name : names) {
      if (int n = ItemNumberOf(name, counter.forms); n >= 1 && n <= kMaxSerial) used[size_t(n)] = true;
    }
  }
  return NextSerial(dir, directory, counter, [&](int n) { return used[size_t(n)]; });
}

}  // namespace yoriai
