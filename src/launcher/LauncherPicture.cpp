#include "launcher/LauncherPicture.h"

#include <fcntl.h>

namespace yoriai {
namespace {

// More than any accepted picture needs: 4 bytes a pixel and room for the
// headers and a large colour table. The reader sees only this much.
constexpr int64_t kMaxPictureFileBytes = 4 * kMaxDibPixels + (int64_t(1) << 20);

// Reads the file whole with a plain open; the picture is not a shared file.
bool ReadWholeFile(Env& env, const std::string& path, std::vector<uint8_t>& out) {
  int err;
  int fd = env.Open(path, O_RDONLY, 0, err);
  if (fd < 0) return false;
  FileIdentity id;
  bool ok = env.FStat(fd, id, err) == 0 && !id.isDir;
  if (ok) {
    out.resize(size_t(std::min(id.size, kMaxPictureFileBytes)));
    size_t done = 0;
    while (ok && done < out.size()) {
      ssize_t n = env.PRead(fd, std::span(out).subspan(done), int64_t(done), err);
      ok = n >= 0;
      if (n <= 0) break;
      done += size_t(n);
    }
    out.resize(done);
  }
  env.Close(fd, err);
  return ok;
}

}  // namespace

void ReleasePicture(LauncherPicture& picture) { picture = LauncherPicture{}; }

bool LoadPictureFile(const SharedDir& dir, const LauncherDirs& dirs, LauncherPicture& picture) {
  ReleasePicture(picture);
  auto warn = [&](const std::string& text) {
    dir.prompt().ShowMessage(text, MessageIcon::kWarning);
    return false;
  };
  std::string path = FindLauncherFile(dir, dirs, kPictureFileName);
  std::vector<uint8_t> bytes;
  if (path.empty() || !ReadWholeFile(dir.env(), path, bytes)) {
    return warn(std::string("'") + kPictureFileName + "' ファイルを開けません。");
  }
  DibError error = ReadDib(bytes, picture.dib);
  if (error != DibError::kNone) return warn(DibErrorMessage(error, kPictureFileName));
  picture.palette = PicturePalette(picture.dib);
  picture.hasPalette = true;
  return true;
}

}  // namespace yoriai
