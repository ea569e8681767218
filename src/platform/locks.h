// The data-area lock: the operating system's lock on an open lock file. The
// system releases it when the process ends, however it ends, so a lock file
// left behind never blocks anyone: only a running holder does.
#pragma once

#include <memory>
#include <string>

namespace dz {

class FileLock {
 public:
  virtual ~FileLock() = default;
  // False once the lock file at the path is no longer the file this lock
  // holds (removed or replaced from outside).
  virtual bool StillHeld() = 0;
  // Removes the lock file, while it is still the one held, and releases the
  // lock. The destructor releases without removing.
  virtual void Release() = 0;
};

enum class LockAttempt {
  kTaken,
  kBusy,    // another holder has it
  kFailed,  // the lock file could not be made or locked; see `error`
};

// Takes the lock on the file at `path`, making the file when it is missing;
// never waits.
LockAttempt TryLockFile(const std::string& path, std::unique_ptr<FileLock>& lock, std::string& error);

}  // namespace dz
