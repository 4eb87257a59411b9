#include "store/BodyFile.h"

#include <algorithm>
#include <vector>

namespace yoriai {

BodyView BodyViewOf(std::optional<std::span<const uint8_t>> bytes, int scrambleKind) {
  if (!bytes) return {};
  if (bytes->empty()) return {BodyView::Change::kKeep, {}};
  std::string text(bytes->begin(), std::find(bytes->begin(), bytes->end(), uint8_t{0}));
  if (scrambleKind >= 1 && scrambleKind <= 3) ScrambleText(text, -kScrambleShift);
  return {BodyView::Change::kSet, std::move(text)};
}

Status ShowBodyFile(const SharedDir& dir, const std::string& path, int scrambleKind, BodyView& view) {
  view = {};
  SharedFile f = dir.OpenShared(path, kOpenRead);
  if (!f.ok()) {
    const int dos = f.status().dos;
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
