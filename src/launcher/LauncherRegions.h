#pragma once
// The launcher's regions: rectangles of the picture that open a built-in
// function or start another program, and the machine-local launcher files
// that hold them.
//
// menu.yra: 10-byte records, no header; 16-bit little-endian signed fields
//   0 left  2 top  4 right  6 bottom  8 function number (the slot it fills)
// program.yra: 512-byte records, no header, one per program region in order
//   0 left  2 top  4 right  6 bottom  8 region number (101 + record index)
//   10 title, 21 bytes, zero-terminated (at most 20 bytes of Shift-JIS)
//   31 the program's file name or command, 256 bytes, zero-terminated
//   287 225 zero bytes
// Coordinates are picture pixels, origin at the picture's top left.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ProgramDirs.h"
#include "store/SharedDir.h"

namespace yoriai {

constexpr const char* kMenuFileName = "menu.yra";
constexpr const char* kProgramFileName = "program.yra";
constexpr const char* kPictureFileName = "yra.bmp";

constexpr size_t kMenuRecordSize = 10;
constexpr size_t kProgramRecordSize = 512;
constexpr int kRegionSlots = 20;
constexpr int kFirstProgramRegion = 101;
constexpr size_t kProgramTitleMax = 20;
constexpr size_t kProgramFileMax = 255;

// A rectangle as the window system keeps one: right and bottom are outside.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
  bool Contains(int x, int y) const { return left <= x && x < right && top <= y && y < bottom; }
  bool Intersects(const Rect& o) const;
  bool operator==(const Rect&) const = default;
};

// The rectangle spanned by two corners in either order.
Rect NormalizedRect(int x1, int y1, int x2, int y2);

struct FunctionSlot {
  Rect rect;
  int number = 0;
};

struct ProgramSlot {
  Rect rect;
  int number = 0;
  std::string title;  // Shift-JIS, at most 20 bytes
};

struct ProgramRecord {
  Rect rect;
  int number = 0;
  std::string title;     // Shift-JIS, at most 20 bytes
  std::string fileName;  // Shift-JIS, at most 255 bytes
};

// Function slots are indexed by function number; program slots are in file order.
struct LauncherRegions {
  std::array<FunctionSlot, kRegionSlots> functions{};
  std::array<ProgramSlot, kRegionSlots> programs{};
};

// Field by field; texts longer than their field are cut at a character boundary.
std::array<uint8_t, kMenuRecordSize> EncodeMenuRecord(const FunctionSlot& slot);
FunctionSlot DecodeMenuRecord(std::span<const uint8_t, kMenuRecordSize> bytes);
std::array<uint8_t, kProgramRecordSize> EncodeProgramRecord(const ProgramRecord& record);
ProgramRecord DecodeProgramRecord(std::span<const uint8_t, kProgramRecordSize> bytes);

// Where the launcher files are looked for.
using LauncherDirs = ProgramDirs;

// The path of the first `name` found in `dirs`; empty when there is none.
std::string FindLauncherFile(const SharedDir& dir, const LauncherDirs& dirs, std::string_view name);

// Fills the tables from menu.yra and program.yra. A function record goes
// into the slot of its number (numbers outside 0..19 are skipped; slots
// without a record keep what they had); program records fill the slots in
// order, at most 20, and the remaining slots are cleared. A file whose
// length is not a whole number of records shows "ファイルの形式が違います", a
// failed read "ファイルの入力に失敗しました"; either stops the loading there (a
// bad menu.yra leaves program.yra unread). A missing program.yra leaves the
// program slots as they were.
void LoadLauncherRegions(const SharedDir& dir, const LauncherDirs& dirs, LauncherRegions& regions);

// Reads the program.yra record of a program region (the record with index
// region number - 101): kMissing when there is no program.yra, kFailed after
// "ファイルの形式が違います" or "ファイルの入力に失敗しました" (also for a
// number that names no record).
enum class ProgramLookup { kFound, kMissing, kFailed };
ProgramLookup ReadProgramRegion(const SharedDir& dir, const LauncherDirs& dirs, int regionNumber,
                                ProgramRecord& record);

// The records of program.yra in file order; none when there is no file. A
// damaged file shows its message, as ReadProgramRegion does, and gives the
// records read before the fault.
std::vector<ProgramRecord> ReadProgramFile(const SharedDir& dir, const LauncherDirs& dirs);

// The number of the region under a picture point: function slots in order,
// then program slots in order, the first that contains it; -1 for none.
int RegionAt(const LauncherRegions& regions, int x, int y);

// True when `selection` overlaps no region of either table.
bool SelectionIsFree(const LauncherRegions& regions, const Rect& selection);

// Scroll bar maxima for a picture in a client area: what does not fit, at least 0.
struct ScrollRanges {
  int horizontalMax = 0;
  int verticalMax = 0;
  // A bar whose position now lies beyond its maximum: the whole client
  // area must be repainted.
  bool NeedRepaint(int horizontalPos, int verticalPos) const {
    return horizontalMax < horizontalPos || verticalMax < verticalPos;
  }
};
ScrollRanges ScrollRangesFor(int pictureWidth, int pictureHeight, int clientWidth, int clientHeight);

// How far one scroll request moves, for a client area `extent` pixels wide
// (or high): a line is a sixteenth, a page a half; backwards one pixel
// less (never forwards), forwards one pixel more.
enum class ScrollRequest { kLineBack, kLineForward, kPageBack, kPageForward };
int ScrollStep(ScrollRequest request, int extent);

// Sizes the main window so its client area shows the whole picture.
// `width` x `height` is the window size whose client area is the picture's
// size under a one-line menu bar; `resize(w, h)` sizes the window and
// returns the client height it then has. When the menu bar wraps, the
// window grows in up to five more steps of one more menu line each.
void FitWindowToPicture(int width, int height, int pictureHeight, int menuLineHeight,
                        const std::function<int(int, int)>& resize);

}  // namespace yoriai
