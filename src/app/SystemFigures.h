#pragma once
// What the version dialog shows of this machine: the memory available to
// programs, and the share of memory and of this process's file handles
// still free (the closest honest figures Linux has for the free-resource
// lines).
#include <cstdint>
#include <string_view>

#include "platform/Env.h"

namespace yoriai {

struct SystemFigures {
  uint64_t availableKb = 0;
  int memoryFreePercent = 0;
  int handlesFreePercent = 0;
};

// From /proc through `env`; 0 for a figure it cannot read.
SystemFigures ReadSystemFigures(Env& env);
// From the text of /proc/meminfo; 0 for a figure it lacks.
void ParseMeminfo(std::string_view text, uint64_t& totalKb, uint64_t& availableKb);

}  // namespace yoriai
