#pragma once
// The launcher menu settings: the names of the built-in functions, and the
// writers of the launcher files (formats in app/LauncherRegions.h). The
// files the user writes live in the config directory; the installed ones
// are never changed, a file written here takes their place.
#include <string>
#include <string_view>
#include <vector>

#include "launcher/LauncherRegions.h"

namespace yoriai {

// The built-in functions 0 to 11.
constexpr int kFunctionCount = 12;

// The name and label of a built-in function (UTF-8); nullptr outside 0..11.
const char* FunctionName(int number);

// True for the regions a click acts on: functions 0..11, programs 101..110.
bool RegionActs(int number);

// True when the last program slot is taken: no further program region fits.
bool ProgramSlotsFull(const LauncherRegions& regions);

// The label shown while the pointer is over a region (UTF-8): functions
// 0..11 their name, programs 101..110 the title of program slot number -
// 101; empty for any other number.
std::string RegionLabel(const LauncherRegions& regions, int number);

// A rectangle field as typed: its first 4 characters as a decimal integer,
// an optional sign first; no digits gives 0.
int ParseRectField(std::string_view text);

// Writes menu.yra whole: the slots 0..11 in order, each given its own slot
// number first. On failure shows "menu.yra ファイルを保存できません。" and
// leaves the old file.
bool WriteMenuFile(const SharedDir& config, const LauncherDirs& dirs, LauncherRegions& regions);

// Writes program.yra whole from `records` in order, numbered 101, 102, ...
// On failure shows "program.yra ファイルを保存できません。" and leaves the old file.
bool WriteProgramFile(const SharedDir& config, const LauncherDirs& dirs,
                      const std::vector<ProgramRecord>& records);

// Adds `record` after the records of the program.yra in use (the user's,
// else the installed one), numbered 101 + the records before it; a partial
// record a crash left at the end is dropped. The user's file is locked from
// reading to replacing, so two copies adding at once both land. The same
// message as WriteProgramFile on failure.
bool AppendProgramRegion(const SharedDir& config, const LauncherDirs& dirs, ProgramRecord record);

}  // namespace yoriai
