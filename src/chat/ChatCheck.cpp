/*
 * Gathers the problems of the chat room's two files in one FileChecker. A missing room gives none,
 * and a file not found or not read is passed over here.
 */
#include "chat/ChatCheck.h"

#include "chat/ChatFiles.h"
#include "store/Scramble.h"

namespace yoriai {

std::vector<FileProblem> CheckChatFiles(const SharedDir& dir) {
  FileChecker c(dir);
  const std::string room = c.Find("", "cha");
  if (room.empty() || !c.IsDir(room)) return {};
  std::vector<uint8_t> bytes;
  if (auto rel = c.Find(room, "user.yra"); !rel.empty() && c.Read(rel, bytes))
    c.CheckPersonRecords(rel, bytes, true);
  if (auto rel = c.Find(room, "chat.yra"); !rel.empty() && c.Read(rel, bytes)) {
    std::string text(bytes.begin(), bytes.end());
    // One pass undoes lines that were scrambled singly.
    ScrambleText(text, -kScrambleShift);
    c.CheckSjis(rel, text, "会話");
    if (!text.empty() && !text.ends_with("\r\n"))
      c.Report(rel, "最後の行が CR LF で終わっていません（書きかけの行）");
  }
  return c.Take();
}

}  // namespace yoriai
