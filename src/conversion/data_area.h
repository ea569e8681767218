// The estimating system's data area on disk, reached through the FileSystem
// interface. A conversion works on in-memory images of the files (DataFiles)
// and changes the data area only in one step at its end:
//
//   - Lock: a lock file marks the data area as taken for the whole conversion;
//     a second conversion refuses while it is there. A lock left behind by a
//     process that no longer runs is taken over.
//   - Read: files are found by their exact name, else by a name that differs
//     only in the case of its letters (data areas are copied from systems that
//     ignore case). Files are written with the exact names given.
//   - Commit: every changed, created or deleted file is applied behind a
//     journal. The new contents are first written beside the files, the old
//     files are kept as backups, then the new ones are put in place; removing
//     the journal is the point of no return. Any failure before it restores
//     the data area exactly as it was. When the program dies in the middle,
//     the next Lock finds the journal and restores the data area.
//
// The program's working files in the data area all begin with "dizidoviz.".
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "conversion/data_files.h"
#include "platform/file_system.h"
#include "text/strings.h"

namespace dz {

class DataArea {
 public:
  static constexpr const char* kLockName = "dizidoviz.lock";
  static constexpr const char* kJournalName = "dizidoviz.journal";

  // Tells whether the process with this id still runs (used to take over a
  // lock left behind by a program that died).
  using ProcessAlive = std::function<bool(long pid)>;

  // `folder` is the data area folder as the settings give it (it may use "\"
  // as its separator).
  DataArea(FileSystem& fs, const Text& folder, ProcessAlive process_alive = {});
  ~DataArea();
  DataArea(const DataArea&) = delete;
  DataArea& operator=(const DataArea&) = delete;

  // The folder as a UTF-8 path ending with "/".
  const std::string& Folder() const { return folder_; }
  std::string PathOf(const std::string& name) const { return folder_ + name; }

  // Takes the data area, then restores it if an earlier commit was
  // interrupted. False with a message when another conversion holds it or a
  // file operation fails (the lock is then not held).
  bool Lock(std::string& error);
  // Releases the lock. False with a message when the lock file could not be
  // removed.
  bool Unlock(std::string& error);
  bool Locked() const { return locked_; }

  // Reads a file of the data area. `exists` false (and true returned) when
  // there is no such file under any case of its name.
  bool Read(const std::string& name, std::string& bytes, bool& exists, std::string& error);
  // Read, as the loader of DataFiles.
  DataFiles::Loader Loader();

  // Applies the changes in one step. On failure the data area is as before
  // and `error` names the file and the system's reason.
  bool Commit(const std::vector<DataFiles::Change>& changes, std::string& error);

  // Restores the data area after an interrupted commit and removes working
  // files left behind. Lock calls it; it needs the lock.
  bool Recover(std::string& error);

 private:
  struct Entry {
    std::string target;  // name in the data area
    bool write = false;  // false: the file is deleted
    bool existed = false;
  };
  static std::string BackupName(size_t i);
  static std::string NewName(size_t i);
  // The on-disk name of a file: the exact name, else a name equal without
  // regard to case; empty when there is none. False when the folder cannot be
  // listed.
  bool Resolve(const std::string& name, std::string& actual, std::string& error);
  bool Rollback(const std::vector<Entry>& entries, std::string& error);
  bool RemoveLeftovers(bool backups_too, std::string& error);
  std::string Describe(const std::string& action, const std::string& name, const std::string& reason) const;

  FileSystem& fs_;
  std::string folder_;
  ProcessAlive process_alive_;
  bool locked_ = false;
  bool listed_ = false;
  std::vector<std::string> listing_;
};

// At start-up: restores the data area when a conversion was interrupted (its
// journal is there); does nothing otherwise. False with a message when the
// data area is in use or could not be restored.
bool RecoverDataArea(FileSystem& fs, const Text& folder, std::string& error);

// The data area folder of the settings as a UTF-8 folder path ending with "/"
// ("\" separators become "/"); empty when the setting is empty.
std::string DataAreaFolderPath(const Text& folder);

}  // namespace dz
