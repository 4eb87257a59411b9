// The launcher's menu.yra and program.yra of any content (the first byte
// says where the input is cut in two): loading fills at most the slots
// there are, never crashes, and a program region finds only a record the
// file holds.
#include <cstdlib>

#include "FuzzNetDir.h"
#include "launcher/LauncherRegions.h"

using namespace yoriai;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const fuzz::FuzzNetDir& net = fuzz::FuzzNetDir::Get();
  net.Clear();
  const size_t cut = std::min(size - 1, size_t(data[0]) * 16);
  net.Put("menu.yra", data + 1, cut);
  net.Put("program.yra", data + 1 + cut, size - 1 - cut);
  const LauncherDirs dirs{net.root(), ""};
  LauncherRegions regions;
  LoadLauncherRegions(net.dir(), dirs, regions);
  const std::vector<ProgramRecord> programs = ReadProgramFile(net.dir(), dirs);
  if (programs.size() > (size - 1 - cut) / kProgramRecordSize) std::abort();
  const int region = 101 + data[size - 1] % kRegionSlots;
  ProgramRecord record;
  const ProgramLookup found = ReadProgramRegion(net.dir(), dirs, region, record);
  if (found == ProgramLookup::kFound && size_t(region - 101) >= programs.size()) std::abort();
  (void)RegionAt(regions, data[0], data[size - 1]);
  (void)SelectionIsFree(regions, NormalizedRect(data[0], 0, data[size - 1], 40));
  return 0;
}
