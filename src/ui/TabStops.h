#pragma once
// Tab stops for list lines made of tab-separated columns: each tab moves
// the text on to the next stop, given in dialog units (a quarter of the
// font's average character width), as the list files' lines expect.
#include <QListWidget>
#include <span>

namespace yoriai::ui {

// Pixels of `dialogUnits` horizontal dialog units in the widget's font.
int DialogUnitsToPixels(const QWidget* widget, int dialogUnits);

// Draws the list's lines with the tab stops (left to right; a tab past the
// last stop moves on by one average character).
void SetTabStops(QListWidget* list, std::span<const int> dialogUnits);

}  // namespace yoriai::ui
