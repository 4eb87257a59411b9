#pragma once
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace yoriai::test {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Whole-file helpers for fixtures; they bypass the layer under test.
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteFileText(const std::string& path, const std::string& text);
std::vector<uint8_t> ReadFileBytes(const std::string& path);
// The file's bytes as a string (empty when it cannot be read).
std::string ReadText(const std::string& path);
bool PathExists(const std::string& path);
void MakeDirs(const std::string& path);

#ifdef YORIAI_BUILT_CLI_PATH
// The yoriai-cli the tests run: the built one, or YORIAI_TEST_CLI (a
// wrapper that runs it as another machine would).
inline const char* CliPath() {
  const char* path = std::getenv("YORIAI_TEST_CLI");
  return path && *path ? path : YORIAI_BUILT_CLI_PATH;
}
#endif

}  // namespace yoriai::test
