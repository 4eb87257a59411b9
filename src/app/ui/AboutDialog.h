#pragma once
#include <QWidget>

namespace yoriai::ui {

// The version information dialog (200); ends with 0.
int RunAboutDialog(QWidget* owner);

}  // namespace yoriai::ui
