#pragma once
// Tab stops for list lines made of tab-separated columns: each tab moves
// the text on to the next stop, given in dialog units (a quarter of the
// font's average character width), as the list files' lines expect.
#include <QFontMetrics>
#include <QListWidget>
#include <QStringList>
#include <span>
#include <vector>

namespace yoriai::ui {

// Pixels of `dialogUnits` horizontal dialog units in the widget's font.
int DialogUnitsToPixels(const QWidget* widget, int dialogUnits);

// Where each column of a tab-separated line starts: the first at 0, each
// further one at the first stop (in pixels, left to right) beyond the end
// of the text before it; past the last stop, one average character on.
std::vector<int> ColumnOffsets(const QStringList& columns, std::span<const int> stopPixels,
                               const QFontMetrics& fm);

// Draws the list's lines with the tab stops (left to right; a tab past the
// last stop moves on by one average character).
void SetTabStops(QListWidget* list, std::span<const int> dialogUnits);

}  // namespace yoriai::ui
