#pragma once
// The launcher menu settings: what their dialogs do to the region tables,
// and the writers of the launcher files (formats in LauncherRegions.h).
// The files the user writes live in the config directory; the installed
// ones are never changed, a file written here takes their place.
#include <string>
#include <string_view>
#include <vector>

#include "launcher/LauncherFunctions.h"
#include "launcher/LauncherRegions.h"

namespace yoriai {

// True when the last program slot is taken: no further program region fits.
bool ProgramSlotsFull(const LauncherRegions& regions);

// The label shown while the pointer is over a region (UTF-8): functions
// 0..11 their name, programs 101..110 the title of program slot number -
// 101; empty for any other number.
std::string RegionLabel(const LauncherRegions& regions, int number);

// A rectangle field as typed: its first 4 characters as a decimal integer,
// an optional sign first; no digits gives 0.
int ParseRectField(std::string_view text);

// Function slot `slot` (0..11) takes `rect` and its own number, replacing
// what it held: a typed rectangle, a rectangle bound on the picture, or no
// rectangle at all when the slot is cleared.
void SetFunctionRegion(LauncherRegions& regions, int slot, const Rect& rect = {});

// What a rectangle dragged out on the picture is bound to: a function
// 0..11, or a program with its title and file name (Shift-JIS); neither
// binds nothing.
struct RegionBinding {
  int function = -1;
  bool program = false;
  std::string title;
  std::string fileName;
};

// Binds `selection` as `binding` says, writes the launcher file that holds
// it and reloads the tables. A program needs a title, then a file name:
// without one nothing changes and it fails (kDosGeneralFailure, no path)
// with the text to show in `refusal` ("タイトルを入力してください",
// "ファイル名を入力してください"). A file that could not be written fails
// with an empty `refusal` (the writer told it), and the tables hold what
// the files hold.
Status BindSelection(const SharedDir& config, const LauncherDirs& dirs, LauncherRegions& regions,
                     const Rect& selection, const RegionBinding& binding, std::string& refusal);

// The launcher menu settings confirmed: writes menu.yra from the function
// slots and program.yra from `programs`, then reloads the tables. Fails
// when either could not be written (told as WriteMenuFile and
// WriteProgramFile tell it); the tables then keep what was set.
Status SaveLauncherMenu(const SharedDir& config, const LauncherDirs& dirs, LauncherRegions& regions,
                        const std::vector<ProgramRecord>& programs);

// Writes menu.yra whole: the slots 0..11 in order, each given its own slot
// number first. On failure shows "menu.yra ファイルを保存できません。" and
// leaves the old file.
Status WriteMenuFile(const SharedDir& config, const LauncherDirs& dirs, LauncherRegions& regions);

// Writes program.yra whole from `records` in order, numbered 101, 102, ...
// On failure shows "program.yra ファイルを保存できません。" and leaves the old file.
Status WriteProgramFile(const SharedDir& config, const LauncherDirs& dirs,
                        const std::vector<ProgramRecord>& records);

// Adds `record` after the records of the program.yra in use (the user's,
// else the installed one), numbered 101 + the records before it; a partial
// record a crash left at the end is dropped. The user's file is locked from
// reading to replacing, so two copies adding at once both land. The same
// message as WriteProgramFile on failure.
Status AppendProgramRegion(const SharedDir& config, const LauncherDirs& dirs, ProgramRecord record);

}  // namespace yoriai
