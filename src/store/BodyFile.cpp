/*
 * Stores and loads the text bodies of items. Kinds 1 to 3 are shifted by kScrambleShift on writing
 * and back by the same amount on reading, other kinds are stored as given, so reader and writer
 * must use the same kind.
 */
#include "store/BodyFile.h"

#include <algorithm>
#include <cerrno>
#include <vector>

namespace yoriai {

BodyView BodyViewOf(std::optional<std::span<const uint8_t>> bytes, int scrambleKind) {
  if (!bytes) return {};
  // No bytes give a default view and an empty file gives kKeep, but a file that begins with a zero
  // byte gives kSet with an empty text.
  if (bytes->empty()) return {BodyView::Change::kKeep, {}};
  // The text ends at the first zero byte as stored, so the cut comes before the shift is undone.
  std::string text(bytes->begin(), std::find(bytes->begin(), bytes->end(), uint8_t{0}));
  if (scrambleKind >= 1 && scrambleKind <= 3) ScrambleText(text, -kScrambleShift);
  return {BodyView::Change::kSet, std::move(text)};
}

Status WriteBodyFile(const SharedDir& dir, std::string_view directory, std::string_view text, int itemNumber,
                     std::string_view prefix, int scrambleKind) {
  const std::string path = MakeItemPath(dir, directory, itemNumber, prefix, kExtTxt);
  // Refused before the file is opened, so an existing body stays as it was.
  if (int64_t(text.size()) > kMaxBodyBytes) {
    Status tooLarge = Status::Fail(kDosGeneralFailure, path, EFBIG);
    dir.prompt().ShowMessage(RefusalMessage(tooLarge), MessageIcon::kWarning);
    return tooLarge;
  }
  std::string body(text);
  if (scrambleKind >= 1 && scrambleKind <= 3) ScrambleText(body, kScrambleShift);
  SharedFile f = dir.OpenShared(path, kOpenCreate | kOpenWrite);
  if (!f.ok()) return f.status();
  Status s = f.WriteAt(0, std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
  Status c = dir.CloseShared(f);
  // The file is closed even after a failed write, and the write's error is reported ahead of the
  // close's.
  return s.ok() ? c : s;
}

Status ReplaceBodyFile(const SharedDir& dir, std::string_view directory, std::string_view text,
                       int itemNumber, std::string_view prefix, int scrambleKind) {
  std::string body(text);
  if (scrambleKind >= 1 && scrambleKind <= 3) ScrambleText(body, kScrambleShift);
  const std::string path = MakeItemPath(dir, directory, itemNumber, prefix, kExtTxt);
  // No reader would show a longer one.
  if (int64_t(body.size()) > kMaxSharedFileBytes) return Status::Fail(kDosGeneralFailure, path, EFBIG);
  return dir.ReplaceFile(path, std::span(reinterpret_cast<const uint8_t*>(body.data()), body.size()));
}

Status ShowBodyFile(const SharedDir& dir, const std::string& path, int scrambleKind, BodyView& view) {
  // Cleared first, so a caller who reuses a view does not see the previous body after a failure.
  view = {};
  SharedFile f = dir.OpenShared(path, kOpenRead);
  if (!f.ok()) {
    const int dos = f.status().dos;
    // A missing file or directory is no error: the view just stays at its default.
    return dos == kDosFileNotFound || dos == kDosPathNotFound ? Status::Ok() : f.status();
  }
  std::vector<uint8_t> bytes;
  Status s = f.ReadAll(bytes);
  (void)dir.CloseShared(f);
  if (!s.ok()) return s;
  view = BodyViewOf(std::span<const uint8_t>(bytes), scrambleKind);
  return Status::Ok();
}

}  // namespace yoriai
