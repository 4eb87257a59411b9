// Runs GUI tests inside one QApplication on the offscreen platform, with a
// pinned locale and time zone whatever the shell says; listing the tests
// needs no application.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <ctime>

#include "TimeZone.h"

// Fontconfig keeps the fonts it looked up (fallbacks for characters a font
// lacks, fonts a PDF embeds) for the life of the process; in a sanitizer
// build the leak check would take that for a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  yoriai::test::TimeZone zone("Asia/Tokyo");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
