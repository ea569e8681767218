// The file operations the program needs, behind an interface so that the
// logic runs on any platform and tests can inject failures. Paths are UTF-8.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"
#include "platform/locks.h"

namespace dz {

// What a look at a path found (links followed).
enum class PathKind {
  kMissing,  // the system says there is nothing at the path
  kFile,     // a regular file
  kFolder,
  kOther,    // a device, a FIFO, a socket: nothing the program reads
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Each operation that can fail returns what failed: its code, the path and
  // the system's reason. Reading fails with kCannotRead (kAccessDenied when
  // the system refused access), listing with kCannotList, every change
  // (writing, creating, removing, renaming, syncing) with kCannotWrite.
  // Reads a regular file whole. A folder fails with kCannotRead, a device,
  // FIFO or socket with kNotRegularFile, a file of more than `max_bytes`
  // with kFileTooLarge, each before anything is read.
  virtual Result<std::string> ReadAll(const std::string& path, uint64_t max_bytes) = 0;
  // Replaces the file's content (creating it when missing).
  virtual Failure WriteAll(const std::string& path, std::string_view bytes) = 0;
  // Adds the bytes at the end of the file (creating it when missing). A
  // failure may leave part of them written.
  virtual Failure Append(const std::string& path, std::string_view bytes) = 0;
  // Creates a new file; fails when the file exists already.
  virtual Failure CreateExclusive(const std::string& path, std::string_view bytes) = 0;
  virtual Failure Remove(const std::string& path) = 0;
  // Replaces `to` when it exists.
  virtual Failure Rename(const std::string& from, const std::string& to) = 0;
  // The names (not paths) of the entries of a folder.
  virtual Result<std::vector<std::string>> List(const std::string& folder) = 0;
  // Puts the file's content, or a folder's entries (which names it holds),
  // on the disk before it returns. A folder is synced where the system
  // allows it; elsewhere this does nothing for folders.
  virtual Failure Sync(const std::string& path) = 0;
  // Takes the lock on the lock file at `path` (see TryLockFile).
  virtual Result<std::unique_ptr<FileLock>> TryLock(const std::string& path) = 0;
  // What is at the path. kMissing only when the system answers that nothing
  // is there; a look that fails otherwise (an I/O error, no access to the
  // folder) is the failure kCannotCheck with the system's reason: a file that
  // could not be checked is never taken for absent.
  virtual Result<PathKind> Look(const std::string& path) = 0;
};

// The local file system of this machine.
FileSystem& LocalFileSystem();

}  // namespace dz
