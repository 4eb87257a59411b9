#include "store/ItemCounter.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "store/ListRecord.h"

namespace yoriai {
namespace {

// The file of item `number` in one form, in `directory`.
std::string FormPath(const SharedDir& dir, std::string_view directory, const ItemForm& form, int number) {
  char digits[12];
  std::snprintf(digits, sizeof digits, "%04d", number);
  return dir.MakeUserPath(directory, std::string(form.prefix) + digits + std::string(form.ext));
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
  int64_t got = 0;
  if (!f.ReadAt(0, bytes, got)) {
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
  // The numbers the list's records hold are in use; a list that cannot be
  // read could hold any, so nothing is drawn. A candidate's own files are
  // asked by stat, never by listing the directory, so a draw costs the
  // same beside ten thousand items as in an empty one.
  std::vector<bool> used(kMaxSerial + 1, false);
  if (!MarkListedNumbers(dir, directory, counter, used)) return 0;
  const int number = NextSerial(dir, directory, counter, [&](int n) {
    return used[size_t(n)] ||
           std::any_of(counter.forms.begin(), counter.forms.end(), [&](const ItemForm& form) {
             return dir.FileExistsByStat(FormPath(dir, directory, form, n));
           });
  });
  // The number is this copy's now: its files are created without a listing.
  if (number != 0) {
    for (const ItemForm& form : counter.forms) dir.Claim(FormPath(dir, directory, form, number));
  }
  return number;
}

}  // namespace yoriai
