// Runs GUI tests inside one QApplication. The platform comes from CTest's
// environment (offscreen); listing the tests needs no application.
#include <gtest/gtest.h>

#include <QApplication>

// Fontconfig keeps the fonts it looked up (fallbacks for characters a font
// lacks, fonts a PDF embeds) for the life of the process; in a sanitizer
// build the leak check would take that for a leak of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
