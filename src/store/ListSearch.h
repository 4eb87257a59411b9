#pragma once
// Searching a list as its window shows it: the lines whose record's title,
// name or body holds a text (platform/SearchText.h). Each room says where
// an entry's body is; the bodies are read only for entries whose title and
// name do not match.
#include <functional>
#include <string>
#include <vector>

#include "platform/SearchText.h"
#include "store/ListFile.h"
#include "store/SharedDir.h"

namespace yoriai {

struct BodyOfEntry {
  std::string path;  // empty: the entry has no body
  int scrambleKind = 0;
};

struct ListSearch {
  std::string listPath;  // the list file the lines were read from
  bool names = true;     // the name field is searched too
  std::function<BodyOfEntry(const ListRecord&)> body;
};

// The indexes into `lines` (as LoadListBox gave them) of the lines that
// match `text`; a line whose record another copy removed meanwhile never
// matches. Damaged or unreadable lists and bodies are searched as far as
// they can be read, without a message (their reading told it).
std::vector<int> MatchingLines(const SharedDir& dir, const ListSearch& search,
                               const std::vector<ListLine>& lines, const SearchText& text);

}  // namespace yoriai
