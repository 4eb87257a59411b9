#pragma once
// A network directory for fuzz targets: one per process, removed when it ends.
// Inputs are written into it as files (bypassing the layer, as a damaged
// or foreign copy would leave them) and read back through the real readers.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Prompt.h"
#include "store/SharedDir.h"

namespace yoriai::fuzz {

class FuzzNetDir {
 public:
  static FuzzNetDir& Get() {
    static FuzzNetDir instance;
    return instance;
  }
  const SharedDir& dir() const { return dir_; }

  // Writes `data` as the file `rel` (relative, '/' separated), creating
  // its directory.
  std::string Put(const std::string& rel, const uint8_t* data, size_t size) const {
    std::filesystem::path path = std::filesystem::path(root_) / rel;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    if (!out) std::abort();
    return path.string();
  }
  // Removes everything the last input left.
  void Clear() const {
    for (const auto& entry : std::filesystem::directory_iterator(root_)) {
      std::filesystem::remove_all(entry.path());
    }
  }

 private:
  FuzzNetDir() : root_(MakeRoot()), dir_(DefaultEnv(), prompt_, root_, SharedOptions{0}) {}
  ~FuzzNetDir() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  static std::string MakeRoot() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "yoriai-fuzz-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) std::abort();
    return tmpl;
  }

  std::string root_;
  SilentPrompt prompt_;
  SharedDir dir_;
};

}  // namespace yoriai::fuzz
