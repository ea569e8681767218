// The file operations the program needs, behind an interface so that the
// logic runs on any platform and tests can inject failures. Paths are UTF-8.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/locks.h"

namespace dz {

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Each operation returns false and fills `error` with the system's reason
  // on failure.
  virtual bool ReadAll(const std::string& path, std::string& bytes, std::string& error) = 0;
  // Replaces the file's content (creating it when missing).
  virtual bool WriteAll(const std::string& path, std::string_view bytes, std::string& error) = 0;
  // Creates a new file; fails when the file exists already.
  virtual bool CreateExclusive(const std::string& path, std::string_view bytes, std::string& error) = 0;
  virtual bool Remove(const std::string& path, std::string& error) = 0;
  // Replaces `to` when it exists.
  virtual bool Rename(const std::string& from, const std::string& to, std::string& error) = 0;
  // The names (not paths) of the entries of a folder.
  virtual bool List(const std::string& folder, std::vector<std::string>& names, std::string& error) = 0;
  // Puts the file's content, or a folder's entries (which names it holds),
  // on the disk before it returns. A folder is synced where the system
  // allows it; elsewhere this does nothing for folders.
  virtual bool Sync(const std::string& path, std::string& error) = 0;
  // Takes the lock on the lock file at `path` (see TryLockFile).
  virtual LockAttempt TryLock(const std::string& path, std::unique_ptr<FileLock>& lock, std::string& error) = 0;
  virtual bool Exists(const std::string& path) = 0;
  virtual bool IsDirectory(const std::string& path) = 0;
};

// The local file system of this machine.
FileSystem& LocalFileSystem();

}  // namespace dz
