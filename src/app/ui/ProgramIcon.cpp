/*
 * Gathers embedded PNGs of several sizes into one icon, which the theme lookup takes as its
 * fallback.
 */
#include "app/ui/ProgramIcon.h"

namespace yoriai::ui {

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128, 256})
    icon.addFile(QString(":/icons/yoriai-%1.png").arg(size), QSize(size, size));
  return icon;
}

QIcon ThemeProgramIcon() { return QIcon::fromTheme(QStringLiteral("yoriai"), ProgramIcon()); }

}  // namespace yoriai::ui
