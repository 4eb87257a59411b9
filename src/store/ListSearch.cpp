#include "store/ListSearch.h"

#include <map>

#include "store/BodyFile.h"

namespace yoriai {

std::vector<int> MatchingLines(const SharedDir& shown, const ListSearch& search,
                               const std::vector<ListLine>& lines, const SearchText& text) {
  // The list's damage was told when its lines were read; a search that
  // runs at every typed character does not tell it again.
  SilentPrompt quiet;
  std::map<int, ListRecord> byIndex;
  (void)ForEachListRecord(SharedDir(shown, quiet), search.listPath,
                          [&byIndex](const ListRecord& rec, int index) { byIndex.emplace(index, rec); });
  std::vector<int> found;
  for (int i = 0; i < int(lines.size()); ++i) {
    const auto it = byIndex.find(lines[size_t(i)].index);
    if (it == byIndex.end() || EntryIdentity::Of(it->second) != lines[size_t(i)].identity) continue;
    const ListRecord& rec = it->second;
    bool match = text.FoundIn(rec.PlainTitle()) || (search.names && text.FoundIn(rec.name));
    if (!match && search.body) {
      const BodyOfEntry body = search.body(rec);
      BodyView view;
      if (!body.path.empty() && ShowBodyFile(shown, body.path, body.scrambleKind, view).ok()) {
        match = view.change == BodyView::Change::kSet && text.FoundIn(view.text);
      }
    }
    if (match) found.push_back(i);
  }
  return found;
}

}  // namespace yoriai
