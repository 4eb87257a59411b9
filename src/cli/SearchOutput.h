#pragma once
// What the search commands print: each matching line of a list as LINE,
// TAB, the line as the list shows it.
#include <iostream>
#include <string>
#include <vector>

#include "cli/Session.h"
#include "store/ListSearch.h"

namespace yoriai::cli {

inline int PrintMatchingLines(Session& session, const ListSearch& search, const std::vector<ListLine>& lines,
                              const std::string& utf8Text) {
  for (int i : MatchingLines(session.dir(), search, lines, SearchText(utf8Text))) {
    std::cout << i << '\t' << Out(lines[size_t(i)].text, kLine) << '\n';
  }
  return std::cout.flush() ? kExitOk : kExitRefused;
}

}  // namespace yoriai::cli
