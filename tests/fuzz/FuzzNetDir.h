#pragma once
// A network directory for fuzz targets, held in memory (MemEnv) so that
// each input costs no system call. Inputs are put into it as files
// (bypassing the layer, as a damaged or foreign copy would leave them) and
// read back through the real readers and the real shared-file layer.
#include <cstdint>
#include <string>
#include <string_view>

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
  // its directories; returns its path, good until the next Put.
  const std::string& Put(std::string_view rel, const uint8_t* data, size_t size) const {
    env_.Put(PathOf(rel), data, size);
    return path_;
  }
  // Makes the directory `rel` and those above it.
  void PutDir(std::string_view rel) const { env_.PutDir(PathOf(rel)); }
  // Removes everything the last input left.
  void Clear() const { env_.Reset(root_); }

 private:
  FuzzNetDir() : dir_(env_, prompt_, root_, SharedOptions{0}) { env_.Reset(root_); }

  // Into one buffer, so that a run allocates no path of its own.
  const std::string& PathOf(std::string_view rel) const {
    return path_.assign(root_).append("/").append(rel);
  }

  std::string root_ = "/n";
  mutable std::string path_;
  mutable MemEnv env_;
  SilentPrompt prompt_;
  SharedDir dir_;
};

}  // namespace yoriai::fuzz
