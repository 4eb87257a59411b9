#pragma once
#include <QIcon>

namespace yoriai::ui {

// The program's icon at every size drawn (res/icons), from the resources.
QIcon ProgramIcon();

}  // namespace yoriai::ui
