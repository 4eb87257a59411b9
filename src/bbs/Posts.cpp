#include "bbs/Posts.h"

#include <algorithm>
#include <memory>

#include "bbs/PostCounter.h"
#include "bbs/PostList.h"
#include "bbs/ReadBitmap.h"
#include "bbs/ReadLog.h"
#include "platform/Cp932.h"
#include "store/BodyFile.h"
#include "store/ItemName.h"
#include "store/ListDelete.h"
#include "store/Scramble.h"

namespace yoriai {
namespace {

// What FindPost reads at a time: 4,096 records.
constexpr int64_t kFindPieceBytes = int64_t(4096) * int64_t(kListRecordSize);

std::string PostListPath(const SharedDir& dir, std::string_view board) {
  return dir.MakeUserPath(board, kBoardPosts.fileName);
}

// The read log first: a reader whose mark is set is in the log. One whose
// mark could not be set after his record went in is not logged again when
// he opens the post the next time.
Status MarkPostRead(const SharedDir& dir, std::string_view board, int reader, int serial) {
  bool logged = false;
  (void)ReadLogHas(dir, board, serial, reader, logged);  // a log that cannot be read is appended to
  if (!logged) {
    const Status s = AppendReadLog(dir, board, serial, {reader, LocalDateTime(dir.env().Now())});
    if (!s.ok()) return s;
  }
  return ReadBitmap::MarkRead(dir, board, reader, serial);
}

void SayNotStored(const SharedDir& dir, const Status& s) {
  dir.prompt().ShowMessage(std::string(kPostNotStored) + "\n" + s.path, MessageIcon::kWarning);
}

// Offset of the newest record of `bytes` (whole records) shown with
// `shown`, compared on the raw bytes; npos when there is none.
size_t NewestRecordOf(std::span<const uint8_t> bytes, const EntryIdentity& shown) {
  for (size_t off = bytes.size() - bytes.size() % kListRecordSize; off >= kListRecordSize;) {
    off -= kListRecordSize;
    if (EntryIdentity::Of(bytes.subspan(off).first<kListRecordSize>()) == shown) return off;
  }
  return std::string::npos;
}

// Removes what a post that was never listed left.
void RemovePostFiles(const SharedDir& dir, std::string_view board, int serial) {
  (void)dir.DeleteShared(MakeItemPath(dir, board, serial, kPrefixBbs, kExtTxt));
  (void)DeleteAttachments(dir, board, serial);
}

// The stored copies of the attachments listed for `serial`.
std::vector<ListedAttachment> StoredCopies(const SharedDir& dir, std::string_view board, int serial) {
  std::optional<std::vector<ListedAttachment>> listed;  // none from a list that cannot be read
  (void)ReadAttachmentList(dir, MakeItemPath(dir, board, serial, kPrefixFil, kExtLst), board, listed);
  return listed.value_or(std::vector<ListedAttachment>{});
}

// An attachment whose source file has gone is taken from its old stored
// copy, so changing the post does not lose it.
std::vector<OutgoingAttachment> WithSurvivingCopies(const SharedDir& dir,
                                                    std::vector<OutgoingAttachment> list,
                                                    const std::vector<ListedAttachment>& old) {
  for (OutgoingAttachment& a : list) {
    if (dir.FileExists(a.file)) continue;
    for (const ListedAttachment& o : old) {
      if (o.entry.sourcePath == a.sourcePath && !o.file.empty() && dir.FileExists(o.file)) {
        a.file = o.file;
        break;
      }
    }
  }
  return list;
}

// Deletes an attachment list; a post without one is no failure.
Status DropList(const SharedDir& dir, const std::string& listPath) {
  Status s = dir.DeleteShared(listPath);
  return s.dos == kDosFileNotFound ? Status::Ok() : s;
}

// Scrambles the plain record shown with `shown` (flags 0 become 2, the
// title stored scrambled): the list is replaced whole under its hold, so
// posts appended meanwhile stay and a failure leaves the list as it was.
Status ScrambleRecord(const SharedDir& dir, std::string_view board, const EntryIdentity& shown) {
  SharedFile f = dir.OpenShared(PostListPath(dir, board), kOpenReadWrite);
  if (!f.ok()) return f.status();
  std::vector<uint8_t> bytes;
  Status s = f.ReadAll(bytes);
  const size_t off = s.ok() ? NewestRecordOf(bytes, shown) : std::string::npos;
  if (s.ok() && off == std::string::npos) s = Status::Fail(kDosFileNotFound, f.path());
  if (off != std::string::npos) {
    auto raw = std::span<uint8_t>(bytes).subspan(off).first<kListRecordSize>();
    ListRecord rec = DecodeListRecord(raw);
    if (rec.flags == 0) {
      rec.flags = kPostFlagsScrambled;
      ScrambleText(rec.title, kScrambleShift);
      const auto encoded = EncodeListRecord(rec);
      std::copy(encoded.begin(), encoded.end(), raw.begin());
      s = dir.ReplaceFile(f.path(), bytes);
    }
  }
  (void)dir.CloseShared(f);  // nothing was written through it
  return s;
}

// A plain post's body as stored, for storing it again scrambled when its
// record becomes scrambled; empty when it has none.
Status PlainBody(const SharedDir& dir, std::string_view board, int serial, std::string& text) {
  BodyView view;
  Status s = ShowBodyFile(dir, MakeItemPath(dir, board, serial, kPrefixBbs, kExtTxt), 0, view);
  text = view.change == BodyView::Change::kSet ? view.text : std::string();
  return s;
}

// ChangePost without its message. Each file is replaced whole, so a change
// that fails part way leaves the post whole, and doing it again finishes it.
Status ChangeStoredPost(const SharedDir& dir, std::string_view board, const EntryIdentity& shown,
                        const std::string& body, const std::vector<OutgoingAttachment>& attachments) {
  std::optional<ListRecord> rec;
  // A list that cannot be read (said) leaves the post as unfound as a gone one.
  if (!FindPost(dir, board, shown, rec) || !rec)
    return Status::Fail(kDosFileNotFound, PostListPath(dir, board));
  const int serial = rec->itemNumber;
  // The body the post keeps is stored scrambled before its record says so.
  std::string text = body;
  if (text.empty() && rec->flags == 0) {
    if (Status s = PlainBody(dir, board, serial, text); !s.ok()) return s;
  }
  if (!text.empty()) {
    if (Status s = ReplaceBodyFile(dir, board, text, serial, kPrefixBbs, kPostFlagsScrambled); !s.ok())
      return s;
  }
  if (rec->flags == 0) {
    if (Status s = ScrambleRecord(dir, board, shown); !s.ok()) return s;
  }
  const std::string listPath = MakeItemPath(dir, board, serial, kPrefixFil, kExtLst);
  const std::vector<ListedAttachment> old = StoredCopies(dir, board, serial);
  if (body.empty() && attachments.empty()) return DropList(dir, listPath);
  // The new copies are made, and listed, before the old ones go: a change
  // that fails keeps the old copies, and an attachment can be taken from
  // its old copy.
  Status s = attachments.empty()
                 ? DropList(dir, listPath)
                 : StoreAttachments(dir, board, serial, WithSurvivingCopies(dir, attachments, old));
  if (!s.ok()) return s;
  // Changed: an old copy left behind is only a leftover, said as such.
  bool removed = true;
  for (const ListedAttachment& o : old) {
    if (o.file.empty()) continue;
    const Status d = dir.DeleteShared(o.file);
    removed = (d.ok() || d.dos == kDosFileNotFound) && removed;
  }
  if (!removed) dir.prompt().ShowMessage(kOldCopiesNotDeleted, MessageIcon::kWarning);
  return s;
}

}  // namespace

Status AddPost(const SharedDir& dir, std::string_view board, const Poster& poster, const PostContent& post,
               int& serial) {
  serial = 0;
  std::string title = post.title.substr(0, SjisPrefixLength(post.title, kPostTitleMax));
  if (title.empty()) {
    dir.prompt().ShowMessage(kNoPostTitle, MessageIcon::kInformation);
    return Status::Fail(kDosGeneralFailure, PostListPath(dir, board));
  }
  // A serial is in use while any file of the post exists (its read log
  // from its posting until its deletion).
  const int drawn = NextItemSerial(dir, board, kPostCounter);
  if (drawn == 0) {
    const Status s = Status::Fail(kDosGeneralFailure, dir.MakeUserPath(board, kPostCounter.fileName));
    SayNotStored(dir, s);
    return s;
  }
  // The files go first and the record last: a reader never finds a listed
  // post without them, and a post that failed leaves nothing.
  Status s = post.body.empty() ? Status::Ok()
                               : WriteBodyFile(dir, board, post.body, drawn, kPrefixBbs, kPostFlagsScrambled);
  if (s.ok() && !post.attachments.empty()) s = StoreAttachments(dir, board, drawn, post.attachments);
  ListRecord rec;
  rec.kind = kKindPost;
  rec.flags = kPostFlagsScrambled;
  rec.partner = poster.number;
  rec.name = poster.name;
  rec.senderSerial = rec.itemNumber = drawn;
  rec.date = LocalDateTime(dir.env().Now());
  ScrambleText(title, kScrambleShift);
  rec.title = title;
  if (s.ok()) s = dir.AppendRecord(PostListPath(dir, board), EncodeListRecord(rec));
  if (!s.ok()) {
    RemovePostFiles(dir, board, drawn);
    SayNotStored(dir, s);
    return s;
  }
  serial = drawn;
  // Posted: what fails now is only the poster's own mark.
  if (Status marked = MarkPostRead(dir, board, poster.number, serial); !marked.ok()) {
    dir.prompt().ShowMessage(std::string(kPostNotMarked) + "\n" + marked.path, MessageIcon::kWarning);
  }
  return Status::Ok();
}

Status FindPost(const SharedDir& dir, std::string_view board, const EntryIdentity& shown,
                std::optional<ListRecord>& found) {
  found.reset();
  const std::string path = PostListPath(dir, board);
  SharedFile f = dir.OpenShared(path, kOpenRead);
  auto fail = [&](const char* message) {
    (void)dir.CloseShared(f);  // read-only: nothing to lose
    dir.prompt().ShowMessage(message, MessageIcon::kWarning);
    return f.status().ok() ? Status::Fail(kDosGeneralFailure, path) : f.status();
  };
  if (!f.ok()) {
    const int dos = f.status().dos;
    if (dos == kDosFileNotFound || dos == kDosPathNotFound) return Status::Ok();
    return fail("ファイルの入力に失敗しました");
  }
  int64_t size = 0;
  if (!f.Size(size)) return fail("ファイルの入力に失敗しました");
  if (size % int64_t(kListRecordSize) != 0 || size / int64_t(kListRecordSize) > kMaxListRecords)
    return fail("ファイルの形式が違います");
  // Backwards in large pieces, stopping at the match: the newest posts are
  // the ones opened most, and only the match is decoded. Not zero-filled:
  // every byte looked at is read over.
  const int64_t pieceBytes = std::min(size, kFindPieceBytes);
  const std::unique_ptr<uint8_t[]> piece(new uint8_t[size_t(pieceBytes)]);
  for (int64_t end = size; end > 0;) {
    const int64_t begin = std::max<int64_t>(0, end - pieceBytes);
    const std::span<const uint8_t> bytes(piece.get(), size_t(end - begin));
    if (int64_t got = 0;
        !f.ReadAt(begin, std::span<uint8_t>(piece.get(), bytes.size()), got) || got != int64_t(bytes.size()))
      return fail("ファイルの入力に失敗しました");
    if (const size_t off = NewestRecordOf(bytes, shown); off != std::string::npos) {
      (void)dir.CloseShared(f);
      found = DecodeListRecord(bytes.subspan(off).first<kListRecordSize>());
      return Status::Ok();
    }
    end = begin;
  }
  (void)dir.CloseShared(f);
  return Status::Ok();
}

Status ChangePost(const SharedDir& dir, std::string_view board, const EntryIdentity& shown,
                  const std::string& body, const std::vector<OutgoingAttachment>& attachments) {
  Status s = ChangeStoredPost(dir, board, shown, body, attachments);
  if (!s.ok()) SayNotStored(dir, s);
  return s;
}

PostView OpenPost(const SharedDir& dir, std::string_view board, int reader, const ListRecord& record) {
  PostView v;
  v.record = record;
  const int serial = record.itemNumber;
  v.bodyStatus =
      ShowBodyFile(dir, MakeItemPath(dir, board, serial, kPrefixBbs, kExtTxt), record.flags, v.body);
  if (!ReadBitmap::Load(dir, board, reader).IsRead(serial)) {
    v.readStatus = MarkPostRead(dir, board, reader, serial);
    v.marked = v.readStatus.ok();
    if (!v.marked) return v;
  }
  // A list that cannot be read shows no attachment, as a post without one.
  (void)ReadAttachmentList(dir, MakeItemPath(dir, board, serial, kPrefixFil, kExtLst), board, v.attachments);
  return v;
}

Status DeleteOwnPost(const SharedDir& dir, std::string_view board, int user,
                     const std::vector<ListLine>& lines, int line) {
  const Status stays = Status::Fail(kDosGeneralFailure, PostListPath(dir, board));
  if (line < 0 || size_t(line) >= lines.size()) return stays;
  const EntryIdentity shown = lines[size_t(line)].identity;
  std::optional<ListRecord> rec;
  if (Status found = FindPost(dir, board, shown, rec); !found) return found;
  if (!rec || rec->partner != user) return stays;
  bool removed = false;
  (void)DeleteEntry(dir, board, kBoardPosts, int(lines.size()), line, shown, removed);  // said what stays
  return removed ? Status::Ok() : stays;
}

int FindNextUnread(const std::vector<std::string>& rows, int selected) {
  static const std::string unread = Utf8ToSjis("未読").value();
  for (size_t i = size_t(std::max(selected, 0)); i < rows.size(); ++i) {
    if (rows[i].substr(0, rows[i].find('\t')) == unread) return int(i);
  }
  return -1;
}

}  // namespace yoriai
