#include "bbs/PostSearch.h"

namespace yoriai {

ListSearch PostSearch(const SharedDir& dir, std::string_view board) {
  const std::string directory(board);
  return {dir.MakeUserPath(directory, ListFileName(kListPosts)), true,
          [&dir, directory](const ListRecord& rec) {
            return BodyOfEntry{dir.MakeItemPath(directory, rec.itemNumber, kPrefixBbs, kExtTxt), rec.flags};
          }};
}

}  // namespace yoriai
