/*
 * Converts launcher records between bytes and structs, loads them into the region tables and
 * answers geometry questions about the picture. Reading goes through one path: find the file, open
 * it and check its length, then fetch records by index and decode them. The helpers on that path
 * show the message themselves, so their callers just stop. Hit tests and overlap tests rely on
 * cleared slots having empty rectangles, which contain no point and intersect nothing. The scroll
 * and window sizing helpers at the end are plain arithmetic and share no state with the tables.
 */
#include "launcher/LauncherRegions.h"

#include <algorithm>
#include <limits>

#include "platform/Cp932.h"
#include "store/RecordField.h"

namespace yoriai {
namespace {

constexpr size_t kTitleAt = 10;
// The field sizes include the terminating zero: 10 + 21 = 31 is where the file name starts, and 31
// + 256 = 287 is where the zero padding starts.
constexpr size_t kTitleField = kProgramTitleMax + 1;
constexpr size_t kFileNameAt = 31;
constexpr size_t kFileNameField = kProgramFileMax + 1;

constexpr const char* kBadLength = "ファイルの形式が違います";
constexpr const char* kReadFailed = "ファイルの入力に失敗しました";

// Coordinates outside 16 bits are stored clamped, never wrapped.
void Put16(std::span<uint8_t> b, size_t at, int v) {
  // For example 40000 is stored as 32767; wrapped it would read back as -25536 and move the edge
  // to the other side of the picture.
  PutInt16(b, at,
           std::clamp<int>(v, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max()));
}

int Get16(std::span<const uint8_t> b, size_t at) { return GetInt16(b, at); }

void PutRect(std::span<uint8_t> b, const Rect& r) {
  Put16(b, 0, r.left);
  Put16(b, 2, r.top);
  Put16(b, 4, r.right);
  Put16(b, 6, r.bottom);
}

Rect GetRect(std::span<const uint8_t> b) { return {Get16(b, 0), Get16(b, 2), Get16(b, 4), Get16(b, 6)}; }

// A zero-terminated field of which at most `field` - 1 bytes are text,
// never ending inside a two-byte character (also in a damaged record).
std::string GetFieldText(std::span<const uint8_t> b, size_t at, size_t field) {
  std::string text = GetText(b, at, field);
  // The limit is one less than the field, so a title without a terminator still comes out with at
  // most 20 bytes.
  text.resize(SjisPrefixLength(text, field - 1));
  return text;
}

// kFailed means the user has already been told; kMissing is silent, and callers treat it as a
// normal case.
enum class Opened { kOk, kMissing, kFailed };

// Opens a launcher file for reading and checks that it holds whole records.
Opened OpenRecordFile(const SharedDir& dir, const LauncherDirs& dirs, std::string_view name,
                      size_t recordSize, SharedFile& file, int64_t& records) {
  std::string path = FindLauncherFile(dir, dirs, name);
  if (path.empty()) return Opened::kMissing;
  file = dir.OpenShared(path, kOpenRead);
  // A file that exists but cannot be opened is handled like one that is absent, without a message.
  if (!file.ok()) return Opened::kMissing;
  int64_t size = 0;
  if (!file.Size(size)) {
    dir.prompt().ShowMessage(kReadFailed);
    return Opened::kFailed;
  }
  // An empty file passes with zero records, while 1030 bytes of 512-byte records leave 6 over and
  // are refused.
  if (size % int64_t(recordSize) != 0) {
    dir.prompt().ShowMessage(kBadLength);
    return Opened::kFailed;
  }
  records = size / int64_t(recordSize);
  return Opened::kOk;
}

bool ReadRecord(const SharedDir& dir, const SharedFile& file, int64_t index, std::span<uint8_t> out) {
  // The size of the buffer is the record size, so it sets both the offset and the expected length:
  // record 2 of program.yra starts at byte 1024. A short read counts as a failure even when the
  // status is good, as when the file shrank after its length was checked.
  if (int64_t got = 0; file.ReadAt(index * int64_t(out.size()), out, got).ok() && got == int64_t(out.size()))
    return true;
  dir.prompt().ShowMessage(kReadFailed);
  return false;
}

// Reads up to 20 program records into the slots and clears the rest; a
// failed read leaves the later slots as they were.
void LoadProgramSlots(const SharedDir& dir, const SharedFile& file, int64_t records,
                      LauncherRegions& regions) {
  std::array<uint8_t, kProgramRecordSize> bytes;
  size_t used = 0;
  for (; used < regions.programs.size() && int64_t(used) < records; ++used) {
    // Leaves before the fill below, which is why the slots from this one on keep their old
    // contents.
    if (!ReadRecord(dir, file, int64_t(used), bytes)) return;
    ProgramRecord record = DecodeProgramRecord(bytes);
    // The number comes from the record itself and not from its position; the file name is not
    // kept, and ReadProgramRegion fetches it when it is needed.
    regions.programs[used] = {record.rect, record.number, std::move(record.title)};
  }
  // With three records in the file, slots 3 to 19 are cleared, so regions deleted from the file
  // vanish from the picture.
  std::fill(regions.programs.begin() + ptrdiff_t(used), regions.programs.end(), ProgramSlot{});
}

}  // namespace

bool Rect::Intersects(const Rect& o) const {
  // Strict comparison, because right and bottom lie outside: 0..10 and 10..20 touch without
  // overlapping. An empty rectangle gives false even inside the other one.
  return std::max(left, o.left) < std::min(right, o.right) &&
         std::max(top, o.top) < std::min(bottom, o.bottom);
}

Rect NormalizedRect(int x1, int y1, int x2, int y2) {
  // Two equal corners, a click without a drag, give an empty rectangle.
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

std::array<uint8_t, kMenuRecordSize> EncodeMenuRecord(const FunctionSlot& slot) {
  std::array<uint8_t, kMenuRecordSize> b{};
  PutRect(b, slot.rect);
  Put16(b, 8, slot.number);
  return b;
}

FunctionSlot DecodeMenuRecord(std::span<const uint8_t, kMenuRecordSize> bytes) {
  return {GetRect(bytes), Get16(bytes, 8)};
}

std::array<uint8_t, kProgramRecordSize> EncodeProgramRecord(const ProgramRecord& record) {
  // Starts all zero, so the unused tail and the bytes after short texts do not carry stray memory
  // into the file.
  std::array<uint8_t, kProgramRecordSize> b{};
  PutRect(b, record.rect);
  Put16(b, 8, record.number);
  PutText(b, kTitleAt, kTitleField, record.title);
  PutText(b, kFileNameAt, kFileNameField, record.fileName);
  return b;
}

ProgramRecord DecodeProgramRecord(std::span<const uint8_t, kProgramRecordSize> bytes) {
  return {GetRect(bytes), Get16(bytes, 8), GetFieldText(bytes, kTitleAt, kTitleField),
          GetFieldText(bytes, kFileNameAt, kFileNameField)};
}

std::string FindLauncherFile(const SharedDir& dir, const LauncherDirs& dirs, std::string_view name) {
  // The config directory comes first, so a file the user has saved hides the installed one of the
  // same name.
  for (const std::string* base : {&dirs.configDir, &dirs.dataDir}) {
    // Needed before back() below, which must not be called on an empty string.
    if (base->empty()) continue;
    std::string path = *base + (base->back() == '/' ? "" : "/") + std::string(name);
    if (dir.FileExists(path)) return path;
  }
  return {};
}

void LoadLauncherRegions(const SharedDir& dir, const LauncherDirs& dirs, LauncherRegions& regions) {
  SharedFile file;
  int64_t records = 0;
  switch (OpenRecordFile(dir, dirs, kMenuFileName, kMenuRecordSize, file, records)) {
    case Opened::kFailed:
      return;
    case Opened::kMissing:
      // Without a menu.yra the function slots stay as they are and loading goes on with
      // program.yra.
      break;
    case Opened::kOk: {
      std::array<uint8_t, kMenuRecordSize> bytes;
      for (int64_t i = 0; i < records; ++i) {
        if (!ReadRecord(dir, file, i, bytes)) return;
        FunctionSlot slot = DecodeMenuRecord(bytes);
        // The number is used as an index, so this check keeps a damaged record from writing
        // outside the table. When two records have the same number, the later one wins.
        if (slot.number >= 0 && slot.number < kRegionSlots) regions.functions[size_t(slot.number)] = slot;
      }
    }
  }
  file = SharedFile{};
  if (OpenRecordFile(dir, dirs, kProgramFileName, kProgramRecordSize, file, records) == Opened::kOk) {
    LoadProgramSlots(dir, file, records, regions);
  }
}

ProgramLookup ReadProgramRegion(const SharedDir& dir, const LauncherDirs& dirs, int regionNumber,
                                ProgramRecord& record) {
  SharedFile file;
  int64_t records = 0;
  switch (OpenRecordFile(dir, dirs, kProgramFileName, kProgramRecordSize, file, records)) {
    case Opened::kMissing:
      return ProgramLookup::kMissing;
    case Opened::kFailed:
      return ProgramLookup::kFailed;
    case Opened::kOk:
      break;
  }
  // Widened before subtracting so that an extreme region number cannot overflow. Region 103 gives
  // index 2; the limit is the record count of the file, not the twenty slots of the table.
  const int64_t index = int64_t(regionNumber) - kFirstProgramRegion;
  if (index < 0 || index >= records) {
    dir.prompt().ShowMessage(kReadFailed);
    return ProgramLookup::kFailed;
  }
  std::array<uint8_t, kProgramRecordSize> bytes;
  if (!ReadRecord(dir, file, index, bytes)) return ProgramLookup::kFailed;
  // The caller's record is assigned here alone, so it is unchanged unless kFound is returned.
  record = DecodeProgramRecord(bytes);
  return ProgramLookup::kFound;
}

std::vector<ProgramRecord> ReadProgramFile(const SharedDir& dir, const LauncherDirs& dirs) {
  std::vector<ProgramRecord> out;
  SharedFile file;
  int64_t records = 0;
  if (OpenRecordFile(dir, dirs, kProgramFileName, kProgramRecordSize, file, records) != Opened::kOk)
    return out;
  std::array<uint8_t, kProgramRecordSize> bytes;
  // The read sits in the loop condition: the first failure ends the loop before its bytes are
  // decoded. Unlike the slot table, the list is not cut at twenty records.
  for (int64_t i = 0; i < records && ReadRecord(dir, file, i, bytes); ++i)
    out.push_back(DecodeProgramRecord(bytes));
  return out;
}

int RegionAt(const LauncherRegions& regions, int x, int y) {
  for (const FunctionSlot& s : regions.functions) {
    // Returns the stored number, which RegionActs may still reject. Where a function and a program
    // overlap, the function wins because its table is searched first.
    if (s.rect.Contains(x, y)) return s.number;
  }
  for (const ProgramSlot& s : regions.programs) {
    if (s.rect.Contains(x, y)) return s.number;
  }
  return -1;
}

bool SelectionIsFree(const LauncherRegions& regions, const Rect& selection) {
  // One generic lambda serves both slot types. An empty selection hits nothing and therefore
  // counts as free.
  auto hits = [&](const auto& slot) { return slot.rect.Intersects(selection); };
  return std::none_of(regions.functions.begin(), regions.functions.end(), hits) &&
         std::none_of(regions.programs.begin(), regions.programs.end(), hits);
}

ScrollRanges ScrollRangesFor(int pictureWidth, int pictureHeight, int clientWidth, int clientHeight) {
  return {std::max(0, pictureWidth - clientWidth), std::max(0, pictureHeight - clientHeight)};
}

int ScrollStep(ScrollRequest request, int extent) {
  switch (request) {
    // A client too small for a step back never moves forwards instead.
    case ScrollRequest::kLineBack:
      // With an extent of 320 a line back is 1 - 20 = -19 and a line forward 21. Below 16 the
      // division gives 0 and the sum would be +1, which the minimum turns into 0.
      return std::min(0, 1 - extent / 16);
    case ScrollRequest::kLineForward:
      return extent / 16 + 1;
    case ScrollRequest::kPageBack:
      return std::min(0, 1 - extent / 2);
    case ScrollRequest::kPageForward:
      return extent / 2 + 1;
  }
  return 0;
}

void FitWindowToPicture(int width, int height, int pictureHeight, int menuLineHeight,
                        const std::function<int(int, int)>& resize) {
  // The extra pixel in both directions is part of every attempt, and the returned client height
  // decides whether another one follows.
  int clientHeight = resize(width + 1, height + 1);
  for (int i = 2; i <= 6 && clientHeight < pictureHeight; ++i) {
    // With height 300 and menu lines of 20, the heights tried after 301 are 322, 343 and so on up
    // to 406. The loop ends as soon as the picture fits, and after the last step even if it does
    // not.
    clientHeight = resize(width + 1, height + i + (i - 1) * menuLineHeight);
  }
}

}  // namespace yoriai
