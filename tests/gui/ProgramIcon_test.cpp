// The tray's icon goes by the icon theme's name where the theme has it, so
// the desktop's tray draws the installed icon; else by the built-in one.
#include "app/ui/ProgramIcon.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QIcon>

#include "TempDir.h"

// Q_INIT_RESOURCE declares the resources' function, which lives outside every namespace.
static void InitResources() { Q_INIT_RESOURCE(yoriai); }

namespace yoriai::test {
namespace {

TEST(ProgramIconTest, ThemeNameWhereInstalledBuiltInOtherwise) {
  InitResources();
  TempDir themes;
  QIcon::setThemeSearchPaths({QString::fromStdString(themes.path())});
  QIcon::setThemeName("hicolor");
  QIcon::setFallbackThemeName("hicolor");
  EXPECT_TRUE(ui::ThemeProgramIcon().name().isEmpty());
  EXPECT_FALSE(ui::ThemeProgramIcon().pixmap(48).isNull());

  MakeDirs(themes / "hicolor/48x48/apps");
  WriteFileText(themes / "hicolor/index.theme",
                "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
  ASSERT_TRUE(
      QFile::copy(":/icons/yoriai-48.png", QString::fromStdString(themes / "hicolor/48x48/apps/yoriai.png")));
  QIcon::setThemeSearchPaths({QString::fromStdString(themes.path())});  // looked at again
  EXPECT_EQ(ui::ThemeProgramIcon().name(), "yoriai");
}

}  // namespace
}  // namespace yoriai::test
