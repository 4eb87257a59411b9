#pragma once
// The memo list (memo/MemoPad.h) as its window shows it, a line per memo,
// newest first: "%02d/%02d %02d:%02d" of its creation TAB title. Deleting
// a memo removes memn.txt, n its number; a text that is already missing or
// cannot be deleted is skipped.
#include "store/ListFile.h"

namespace yoriai {

extern const ListDescriptor kMemos;

}  // namespace yoriai
