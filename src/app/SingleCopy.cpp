#include "app/SingleCopy.h"

#include <fcntl.h>

#include <cerrno>

namespace yoriai {
namespace {

bool HeldByOther(int err) { return err == EAGAIN || err == EACCES; }

}  // namespace

CopyPresence::~CopyPresence() {
  int err;
  if (fd_ >= 0) (void)env_.Close(fd_, err);
}

CopyPresence::Result CopyPresence::Join(const std::string& path, int& err) {
  fd_ = env_.Open(path, O_RDWR | O_CREAT, 0600, err);
  if (fd_ < 0) return Result::kFailed;
  Result result = Result::kAlone;
  if (env_.TryLock(fd_, 0, true, err) != 0) {
    if (!HeldByOther(err)) return Result::kFailed;
    result = Result::kOthersRunning;
  }
  // From exclusive to shared in one step, so no starting copy ever finds
  // the file unlocked while this one runs. A copy that holds it
  // exclusively only does so for that moment: wait it out.
  for (int attempt = 0; env_.TryLock(fd_, 0, false, err) != 0; ++attempt) {
    if (!HeldByOther(err) || attempt == 100) return Result::kFailed;
    env_.SleepMs(10);
  }
  err = 0;
  return result;
}

}  // namespace yoriai
