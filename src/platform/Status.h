#pragma once
// A failure as it travels through the core: the DOS error code that callers
// of the shared-file layer reason about, the path it concerns and the errno
// that caused it. The text a user sees is chosen at the edge.
#include <string>

namespace yoriai {

// DOS error codes of the file-open status block.
enum DosError : int {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosAccessDenied = 5,
  kDosInvalidDrive = 15,  // the network directory itself is gone
  kDosGeneralFailure = 31,
  kDosSharingViolation = 32,  // another copy holds the file
  kDosNetPathNotFound = 53,
  kDosFileExists = 80,  // a name to be created is taken
};

struct [[nodiscard]] Status {
  int dos = kDosOk;
  int sysErrno = 0;
  std::string path;

  bool ok() const { return dos == kDosOk; }
  explicit operator bool() const { return ok(); }
  static Status Ok() { return {}; }
  static Status Fail(int dosCode, std::string p, int err = 0) { return Status{dosCode, err, std::move(p)}; }
};

// Maps an errno of open/stat/mkdir to the DOS code the callers expect.
int DosErrorFromErrno(int err);

}  // namespace yoriai
