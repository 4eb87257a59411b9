#pragma once
// The launcher picture (yra.bmp) as the main window holds it: the decoded
// bitmap, the palette it is shown through and the selection rectangle the
// user drags out for a new region.
#include <vector>

#include "launcher/Dib.h"
#include "launcher/LauncherRegions.h"

namespace yoriai {

struct LauncherPicture {
  Dib dib;
  std::vector<RgbColour> palette;
  bool hasPalette = false;
  Rect selection;  // picture coordinates; empty when nothing is selected
};

// Forgets the picture, its palette and the selection.
void ReleasePicture(LauncherPicture& picture);

// Releases the old picture, then finds yra.bmp in `dirs` and reads it with
// its palette. On failure shows the warning that names the fault and
// returns false with the picture released.
bool LoadPictureFile(const SharedDir& dir, const LauncherDirs& dirs, LauncherPicture& picture);

}  // namespace yoriai
