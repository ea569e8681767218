// The estimating system's data area on disk, reached through the FileSystem
// interface. A conversion works on in-memory images of the files (DataFiles)
// and changes the data area only in one step at its end:
//
//   - Lock: the system's lock on the lock file marks the data area as taken
//     for the whole conversion; a second conversion refuses while a running
//     program holds it. The system releases it when the holder ends, however
//     it ends, so a lock file left behind (empty, or from an older program)
//     never blocks. A conversion that finds its lock file removed or replaced
//     stops before it changes anything, or undoes what it changed.
//   - Read: files are found by their exact name, else by a name that differs
//     only in the case of its letters (data areas are copied from systems that
//     ignore case). Files are written with the exact names given.
//   - Commit: every changed, created or deleted file is applied behind a
//     journal. The journal is on the disk before any data file changes; the
//     new contents are written beside the files and put on the disk, the old
//     files are kept as backups, then the new ones are put in place and the
//     folder is put on the disk; removing the journal is the point of no
//     return. Any failure before it restores the data area exactly as it was.
//     When the program or the machine stops in the middle, the next Lock finds
//     the journal and restores the data area.
//   - Recovery trusts a journal only when it has the shape the program writes
//     and names bare files of the data area; any other journal is refused
//     with nothing touched.
//
// The program's working files in the data area all begin with "dizidoviz.".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/data_files.h"
#include "platform/failure.h"
#include "platform/file_system.h"
#include "text/strings.h"

namespace dz {

class DataArea {
 public:
  static constexpr const char* kLockName = "dizidoviz.lock";
  static constexpr const char* kJournalName = "dizidoviz.journal";
  // The largest data file read, and the largest journal obeyed (a journal
  // names a few dozen files).
  static constexpr uint64_t kMaxDataFileBytes = uint64_t{1} << 30;
  static constexpr uint64_t kMaxJournalBytes = uint64_t{1} << 20;

  // `folder` is the data area folder as the settings give it (it may use "\"
  // as its separator).
  DataArea(FileSystem& fs, const Text& folder);
  ~DataArea();
  DataArea(const DataArea&) = delete;
  DataArea& operator=(const DataArea&) = delete;

  // The folder as a UTF-8 path ending with "/".
  const std::string& Folder() const { return folder_; }
  std::string PathOf(const std::string& name) const { return folder_ + name; }

  // Takes the data area, then restores it if an earlier commit was
  // interrupted. Fails when another conversion holds it (kDataAreaInUse),
  // its journal is damaged or a file operation fails; the lock is then not
  // held.
  Failure Lock();
  // Releases the lock and removes the lock file.
  void Unlock();
  bool Locked() const { return lock_ != nullptr; }

  // Reads a file of the data area: nullopt (and no failure) when there is no
  // such file under any case of its name. The failure is kCannotList (file:
  // the folder) or kCannotRead (file: its path).
  Result<std::optional<std::string>> Read(const std::string& name);
  // Read, as the loader of DataFiles.
  DataFiles::Loader Loader();

  // Applies the changes in one step. On failure the data area is as before
  // (kCannotRestore: as before once the next conversion has started).
  Failure Commit(const std::vector<DataFiles::Change>& changes);

  // Restores the data area after an interrupted commit and removes working
  // files left behind. Lock calls it; it needs the lock.
  Failure Recover();

 private:
  struct Entry {
    std::string target;  // name in the data area
    bool write = false;  // false: the file is deleted
    bool existed = false;
  };
  static std::string BackupName(size_t i);
  static std::string NewName(size_t i);
  // The on-disk name of a file: the exact name, else a name equal without
  // regard to case; empty when there is none. Fails with kCannotList (file:
  // the folder) when the folder cannot be listed.
  Result<std::string> Resolve(const std::string& name);
  // Whether a file of the data area exists; kCannotCheck (file: its path)
  // when the system could not say.
  Result<bool> Present(const std::string& name);
  Failure Rollback(const std::vector<Entry>& entries);
  Failure RemoveLeftovers(bool backups_too);
  // True when the folder holds working files of a commit.
  Result<bool> HasWorkingFiles();
  // The failure of a file of the data area (the folder when `name` is empty).
  Failure Failed(FailureCode code, const std::string& name, const std::string& reason) const;

  FileSystem& fs_;
  std::string folder_;
  std::unique_ptr<FileLock> lock_;
  bool listed_ = false;
  std::vector<std::string> listing_;
};

// At start-up: restores the data area when a conversion was interrupted (its
// journal is there); does nothing otherwise. Fails when the data area is in
// use or could not be restored.
Failure RecoverDataArea(FileSystem& fs, const Text& folder);

// A name the program itself writes into a journal: a bare file name of the
// data area (no separator, no "." or "..", no drive, no control character).
bool IsBareFileName(std::string_view name);

// The data area folder of the settings as a UTF-8 folder path ending with "/"
// ("\" separators become "/"); empty when the setting is empty.
std::string DataAreaFolderPath(const Text& folder);

}  // namespace dz
