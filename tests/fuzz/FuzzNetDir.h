#pragma once
// A network directory for fuzz targets, held in memory (MemEnv) so that
// each input costs no system call. Inputs are put into it as files
// (bypassing the layer, as a damaged or foreign copy would leave them) and
// read back through the real readers and the real shared-file layer.
#include <cstdint>
#include <string>

#include "MemEnv.h"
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
  const std::string& root() const { return root_; }

  // Writes `data` as the file `rel` (relative, '/' separated), creating
  // its directories; returns its path.
  std::string Put(const std::string& rel, const uint8_t* data, size_t size) const {
    const std::string path = root_ + "/" + rel;
    env_.Put(path, data, size);
    return path;
  }
  // Removes everything the last input left.
  void Clear() const { env_.Reset(root_); }

 private:
  FuzzNetDir() : dir_(env_, prompt_, root_, SharedOptions{0}) { env_.Reset(root_); }

  std::string root_ = "/yoriai-fuzz/net";
  mutable MemEnv env_;
  SilentPrompt prompt_;
  SharedDir dir_;
};

}  // namespace yoriai::fuzz
