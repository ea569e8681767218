#include "platform/locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dz {

namespace {

// True when the path itself (not a link's target) names the file open as `fd`.
bool SameFile(int fd, const std::string& path) {
  struct stat open_file {};
  struct stat at_path {};
  if (fstat(fd, &open_file) != 0 || lstat(path.c_str(), &at_path) != 0) return false;
  return open_file.st_dev == at_path.st_dev && open_file.st_ino == at_path.st_ino;
}

// flock: the lock belongs to the open file, so two opens conflict even in
// one process, and it goes with the process.
class FlockLock final : public FileLock {
 public:
  FlockLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  ~FlockLock() override {
    if (fd_ >= 0) close(fd_);
  }

  bool StillHeld() override { return fd_ >= 0 && SameFile(fd_, path_); }

  void Release() override {
    if (fd_ < 0) return;
    // Removed while still locked: whoever opened it meanwhile finds, once it
    // has the lock, that the path no longer names its file and tries again.
    if (SameFile(fd_, path_)) unlink(path_.c_str());
    close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
  std::string path_;
};

}  // namespace

Result<std::unique_ptr<FileLock>> TryLockFile(const std::string& path) {
  const Failure busy{FailureCode::kDataAreaInUse, path};
  // A holder removes the file as it lets go; the file opened just before that
  // is then locked in vain, and the lock is taken again on the new file.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // A link is not followed (nothing outside the data area is made or
    // locked), nor is a FIFO waited for; only a regular file is taken.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) {
      const int e = errno;
      if (e == ELOOP) return Failure{FailureCode::kLockNotFile, path, "is a symbolic link"};
      if (e == EISDIR) return Failure{FailureCode::kLockNotFile, path, "is a folder"};
      return Failure{FailureCode::kCannotLock, path, std::strerror(e)};
    }
    struct stat info {};
    if (fstat(fd, &info) != 0) {
      const int e = errno;
      close(fd);
      return Failure{FailureCode::kCannotLock, path, std::strerror(e)};
    }
    if (!S_ISREG(info.st_mode)) {
      close(fd);
      return Failure{FailureCode::kLockNotFile, path, "is not a regular file"};
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int e = errno;
      close(fd);
      if (e == EWOULDBLOCK) return busy;
      return Failure{FailureCode::kCannotLock, path, std::strerror(e)};
    }
    if (SameFile(fd, path)) return std::unique_ptr<FileLock>(std::make_unique<FlockLock>(fd, path));
    close(fd);
  }
  return busy;
}

}  // namespace dz
