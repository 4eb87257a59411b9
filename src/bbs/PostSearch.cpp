/*
 * Pairs a board's post list with a function that finds the body file belonging to a record.
 */
#include "bbs/PostSearch.h"

#include "bbs/PostCounter.h"
#include "bbs/PostList.h"
#include "store/ItemName.h"

namespace yoriai {

ListSearch PostSearch(const SharedDir& dir, std::string_view board) {
  const std::string directory(board);
  // The directory is captured as a copy, but `dir` by reference, so it must outlive the search.
  return {dir.MakeUserPath(directory, kBoardPosts.fileName), true, [&dir, directory](const ListRecord& rec) {
            return BodyOfEntry{MakeItemPath(dir, directory, rec.itemNumber, kPrefixBbs, kExtTxt), rec.flags};
          }};
}

}  // namespace yoriai
