#include "store/ListFile.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace yoriai {
namespace {

// Room for the longest usual line, so building one allocates once.
constexpr size_t kLineReserve = 160;
// Records read per call: 4 MB, so a damaged or absurd length cannot make
// a load take all memory at once.
constexpr int64_t kReadChunkRecords = 16384;

}  // namespace

std::string FormatListLine(const ListDescriptor& list, const ListRecord& rec, int index,
                           const ReadMarks& read) {
  std::string line;
  line.reserve(kLineReserve);
  list.appendLine(line, rec, index, read);
  return line;
}

namespace {

// Opens the list at `path` for reading and checks its length into
// `count`: 0 for a missing file. A failure is said and leaves the file
// closed again.
Status OpenList(const SharedDir& dir, const std::string& path, SharedFile& f, int64_t& count) {
  count = 0;
  f = dir.OpenShared(path, kOpenRead);
  if (!f.ok()) {
    const int dos = f.status().dos;
    if (dos == kDosFileNotFound || dos == kDosPathNotFound) return Status::Ok();
    dir.prompt().ShowMessage("ファイルの入力に失敗しました", MessageIcon::kWarning);
    return f.status();
  }
  int64_t size = -1;
  (void)f.Size(size);  // -1 when it cannot be told
  if (size < 0 || size % int64_t(kListRecordSize) != 0 || size / int64_t(kListRecordSize) > kMaxListRecords) {
    (void)dir.CloseShared(f);
    dir.prompt().ShowMessage(size < 0 ? "ファイルの入力に失敗しました" : "ファイルの形式が違います",
                             MessageIcon::kWarning);
    return Status::Fail(kDosGeneralFailure, path);
  }
  count = size / int64_t(kListRecordSize);
  return Status::Ok();
}

Status ReadFailed(const SharedDir& dir, SharedFile& f) {
  (void)dir.CloseShared(f);
  dir.prompt().ShowMessage("ファイルの入力に失敗しました", MessageIcon::kWarning);
  return Status::Fail(kDosGeneralFailure, f.path());
}

}  // namespace

Status ForEachListRecord(const SharedDir& dir, const std::string& path,
                         const std::function<void(const ListRecord&, int)>& visit) {
  SharedFile f;
  int64_t count = 0;
  if (Status opened = OpenList(dir, path, f, count); !opened || count == 0) return opened;
  // Newest first, read in as few calls as the bound allows (one for any
  // list of usual size) while the shared lock is held. Not zero-filled:
  // every byte used is read over.
  const int64_t chunk = std::min(count, kReadChunkRecords);
  const std::unique_ptr<uint8_t[]> buffer(new uint8_t[size_t(chunk) * kListRecordSize]);
  ListRecord rec;  // one record decoded over and over
  for (int64_t end = count; end > 0;) {
    const int64_t begin = std::max<int64_t>(0, end - chunk);
    const std::span<uint8_t> bytes(buffer.get(), size_t(end - begin) * kListRecordSize);
    int64_t got = 0;
    if (!f.ReadAt(begin * int64_t(kListRecordSize), bytes, got) || got != int64_t(bytes.size()))
      return ReadFailed(dir, f);
    for (int64_t n = end - 1; n >= begin; --n) {
      DecodeListRecordInto(std::span<const uint8_t, kListRecordSize>(
                               bytes.data() + size_t(n - begin) * kListRecordSize, kListRecordSize),
                           rec);
      visit(rec, int(n));
    }
    end = begin;
  }
  (void)dir.CloseShared(f);  // read-only: nothing to lose
  return Status::Ok();
}

Status ReadListBytes(const SharedDir& dir, const std::string& path, std::vector<uint8_t>& bytes) {
  SharedFile f;
  int64_t count = 0;
  if (Status opened = OpenList(dir, path, f, count); !opened || count == 0) {
    bytes.clear();
    return opened;
  }
  bytes.resize(size_t(count) * kListRecordSize);  // a kept buffer is not filled again
  if (int64_t got = 0; !f.ReadAt(0, bytes, got) || got != int64_t(bytes.size())) {
    bytes.clear();
    return ReadFailed(dir, f);
  }
  (void)dir.CloseShared(f);
  return Status::Ok();
}

Status ReadListRecords(const SharedDir& dir, const std::string& path, std::vector<ListRecord>& newestFirst) {
  newestFirst.clear();
  return ForEachListRecord(dir, path, [&](const ListRecord& rec, int) { newestFirst.push_back(rec); });
}

Status LoadListBox(const SharedDir& dir, std::string_view directory, const ListDescriptor& list, int reader,
                   std::vector<ListLine>& lines) {
  lines.clear();
  const ReadMarks read = list.readMarks ? list.readMarks(dir, directory, reader) : ReadMarks();
  return ForEachListRecord(
      dir, dir.MakeUserPath(directory, list.fileName), [&](const ListRecord& rec, int n) {
        if (lines.empty())
          lines.reserve(size_t(n) + 1);  // the newest comes first: its index is the count - 1
        if (list.shows && !list.shows(rec)) return;
        lines.push_back({FormatListLine(list, rec, n, read), n, EntryIdentity::Of(rec)});
      });
}

int64_t SelectedRecordOffset(int lineCount, int selection) {
  if (selection < 0 || selection >= lineCount) return -1;
  return int64_t(lineCount - selection - 1) * int64_t(kListRecordSize);
}

size_t ColumnStart(std::string_view line, int n) {
  const int tabs = n < 1 ? 1 : n;
  int seen = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\t' && ++seen == tabs) return i + 1;
  }
  return line.size() + 1;
}

}  // namespace yoriai
