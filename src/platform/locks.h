// The data-area lock: the operating system's lock on an open lock file. The
// system releases it when the process ends, however it ends, so a lock file
// left behind never blocks anyone: only a running holder does.
#pragma once

#include <memory>
#include <string>

#include "platform/failure.h"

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

// Takes the lock on the file at `path`, making the file when it is missing;
// never waits. Fails with kDataAreaInUse while another holder has it,
// kLockNotFile when the path is a symbolic link (never followed), a folder or
// anything but a regular file, or kCannotLock (with the system's reason) when
// the lock file could not be made or locked.
Result<std::unique_ptr<FileLock>> TryLockFile(const std::string& path);

}  // namespace dz
