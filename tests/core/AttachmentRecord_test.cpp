/*
 * Checks, over a table of stored paths, that StoredAttachmentName gives a file name only for an
 * attachment lying directly in the directory asked for.
 */
#include "store/AttachmentRecord.h"

#include <gtest/gtest.h>

#include "Bytes.h"

using namespace yoriai;

// Case and the kind of slash do not matter, but the whole directory must match: "bbs\\001" takes a
// path in BBS\001, while "bbs" refuses it. The digits must be exactly four, so att042 and att00420
// both fail.
TEST(AttachmentRecord, StoredPathCountsOnlyForAnAttachmentOfItsOwnDirectory) {
  struct Case {
    const char* stored;
    const char* directory;
    const char* name;  // nullptr: not an attachment of that directory
  } cases[] = {
      {"Z:\\office\\005\\att0042.doc", "005", "att0042.doc"},
      {"/mnt/office/005/ATT0001", "005", "ATT0001"},
      {"Z:\\office\\BBS\\001\\att0007.txt", "bbs\\001", "att0007.txt"},
      {"Z:\\office\\bbs\\att0007.txt", "bbs", "att0007.txt"},
      {"Z:\\office\\bbs\\att0007.txt", "bbs\\001", nullptr},
      {"Z:\\office\\bbs\\001\\att0007.txt", "bbs", nullptr},
      {"Z:\\office\\006\\att0042.doc", "005", nullptr},
      {"Z:\\office\\005\\yra.yra", "005", nullptr},
      {"Z:\\office\\005\\att042.doc", "005", nullptr},
      {"Z:\\office\\005\\att00420.doc", "005", nullptr},
      {"Z:\\office\\005\\att0042.tar.gz", "005", nullptr},
      {"Z:\\office\\005\\att0042.d\toc", "005", nullptr},
      {"Z:\\office\\005\\", "005", nullptr},
      {"att0042.doc", "005", nullptr},
      {"", "005", nullptr},
  };
  for (const Case& c : cases) {
    test::Bytes rec(kAttachmentRecordSize);
    rec.Text(kStoredPathOffset, c.stored);
    auto name = StoredAttachmentName(rec.data(), c.directory);
    // Compared as booleans first, so a wrong acceptance fails as well as a wrong refusal.
    EXPECT_EQ(name.has_value(), c.name != nullptr) << c.stored << " in " << c.directory;
    if (name && c.name) {
      EXPECT_EQ(*name, c.name);
    }
  }
}
