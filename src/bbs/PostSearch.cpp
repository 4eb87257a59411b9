#include "bbs/PostSearch.h"

#include "store/ItemName.h"

namespace yoriai {

ListSearch PostSearch(const SharedDir& dir, std::string_view board) {
  const std::string directory(board);
  return {dir.MakeUserPath(directory, ListFileName(kListPosts)), true,
          [&dir, directory](const ListRecord& rec) {
            return BodyOfEntry{MakeItemPath(dir, directory, rec.itemNumber, kPrefixBbs, kExtTxt), rec.flags};
          }};
}

}  // namespace yoriai
