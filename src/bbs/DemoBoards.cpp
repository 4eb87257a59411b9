#include "bbs/DemoBoards.h"

#include <vector>

#include "bbs/BoardList.h"
#include "bbs/Posts.h"
#include "platform/Cp932.h"
#include "users/UserRegistry.h"

namespace yoriai {
namespace {

std::span<const uint8_t> BytesOf(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// The board list holds one board, number 1; the system never writes it,
// so the demo writes it as an administrator would.
Status WriteBoardList(const SharedDir& dir) {
  ListRecord board;
  board.kind = kKindPost;
  board.senderSerial = 1;
  board.title = ProgramTextSjis("総務");
  return dir.ReplaceFile(dir.MakeUserPath(kBoardRootDir, kBoardTitlesFile), EncodeListRecord(board));
}

}  // namespace

Status AddDemoBoards(const SharedDir& dir) {
  std::vector<UserRecord> users;
  if (Status s = ReadUserRegistry(dir, users); !s.ok()) return s;
  if (users.size() < 2) return Status::Ok();  // too few to post
  if (Status s = dir.MakeDirectory(dir.MakeNetPath(kBoardRootDir)); !s.ok()) return s;
  auto poster = [&](size_t i) { return Poster{users[i].number, users[i].name}; };
  if (Status s = dir.ReplaceFile(dir.MakeUserPath(kBoardRootDir, kDefaultBoardTitleFile),
                                 BytesOf(ProgramTextSjis("全社掲示板")));
      !s.ok()) {
    return s;
  }
  if (Status s = WriteBoardList(dir); !s.ok()) return s;
  // The attached file stands where a poster's own file would; it is
  // removed once its copy is stored.
  const std::string source = dir.MakeUserPath(users[1].numberText, "demo-map.txt");
  if (Status s = dir.ReplaceFile(source, BytesOf(ProgramTextSjis("駅から徒歩5分、2階の会議室です。\r\n")));
      !s.ok())
    return s;
  struct DemoPost {
    std::string board;
    size_t poster;
    PostContent post;
  };
  const DemoPost posts[] = {
      {"bbs",
       0,
       {ProgramTextSjis("年末の大掃除"), ProgramTextSjis("28日の午後に全員で大掃除を行います。\r\n"), {}}},
      {"bbs",
       1,
       {ProgramTextSjis("新年会の会場"),
        ProgramTextSjis("新年会の会場の地図を添付します。\r\n"),
        {{source, ProgramTextSjis("C:\\書類\\地図.txt"), ProgramTextSjis("会場の地図")}}}},
      {BoardDirectoryOf("001"),
       0,
       {ProgramTextSjis("備品の注文"),
        ProgramTextSjis("コピー用紙は金曜までに申し込んでください。\r\n"),
        {}}},
  };
  Status result = Status::Ok();
  for (const DemoPost& p : posts) {
    int serial = 0;
    if (!AddPost(dir, p.board, poster(p.poster), p.post, serial))
      result = Status::Fail(kDosGeneralFailure, p.board);
  }
  (void)dir.DeleteShared(source);
  return result;
}

}  // namespace yoriai
