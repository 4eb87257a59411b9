#pragma once
#include <QIcon>

namespace yoriai::ui {

// The program's icon at every size drawn (res/icons), from the resources.
QIcon ProgramIcon();

// The icon by the desktop's name for it ("yoriai", installed in the icon
// theme), so the tray draws it at its own size and scale; the resources'
// icon where no theme has it.
QIcon ThemeProgramIcon();

}  // namespace yoriai::ui
