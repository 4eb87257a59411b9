/*
 * Supplies the generic list code with what is special to posts, gathered in kBoardPosts: how a
 * line is built, how a reader's marks are found and what is deleted along with a post.
 */
#include "bbs/PostList.h"

#include "bbs/PostCounter.h"
#include "bbs/ReadBitmap.h"
#include "platform/Cp932.h"
#include "store/ItemName.h"
#include "store/ListDelete.h"
#include "store/ListLine.h"

namespace yoriai {
namespace {

constexpr int kTabStops[] = {20, 40, 66};

void AppendPostLine(std::string& line, const ListRecord& rec, int, const ReadMarks& read) {
  static const std::string unread = Utf8ToSjis("未読").value();
  // Without a mark function every post shows as unread.
  if (!read || !read(rec.itemNumber)) line += unread;
  line += '\t';
  AppendMonthDay(line, rec.date, ' ');
  line += '\t';
  AppendShownText(line, rec.name);
  line += '\t';
  AppendTitle(line, rec);
}

// The bitmap is loaded once and kept in the returned function, so drawing lines reads no file;
// posts marked later show as read only through a new call.
ReadMarks ReaderMarks(const SharedDir& dir, std::string_view board, int reader) {
  return [bitmap = ReadBitmap::Load(dir, board, reader)](int post) { return bitmap.IsRead(post); };
}

ItemRemoval RemovePost(const SharedDir& dir, std::string_view board, const ListRecord& kept) {
  const int n = kept.itemNumber;
  const bool body = DeleteItemFile(dir, board, n, kPrefixBbs, kExtTxt).ok();
  const bool log = DeleteItemFile(dir, board, n, kPrefixBbs, kExtChk).ok();
  // DeleteAttachments stands first because && stops at the first false: behind `body` it would be
  // skipped when the body could not be deleted.
  if (DeleteAttachments(dir, board, n) && body && log) return ItemRemoval::kDone;
  dir.prompt().ShowMessage(kPostFilesNotDeleted, MessageIcon::kWarning);
  return ItemRemoval::kPartly;
}

}  // namespace

const ListDescriptor kBoardPosts = {.fileName = kPostListName,
                                    .tabStops = kTabStops,
                                    .appendLine = AppendPostLine,
                                    .readMarks = ReaderMarks,
                                    .removeItem = RemovePost,
                                    .items = &kPostCounter};

}  // namespace yoriai
