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
//     journal. Each commit is a run with an id of its own: the new contents
//     are written beside the files under working names that carry the run's
//     id and put on the disk (a large new file's settled start is written
//     there while the conversion still runs, Stage: such working files are
//     only ever there without a journal, and whatever stops the conversion
//     before its commit removes them, or the next Lock does as it removes
//     every working file that no journal names); then the journal (the run's id, and for every
//     file what happens to it and the size and hash of its new content) is
//     put on the disk before any data file changes; the old files are kept as
//     backups (working names with the run's id), the new ones are put in
//     place and the folder is put on the disk; removing the journal is the
//     point of no return. Any failure before it restores the data area
//     exactly as it was. When the program or the machine stops in the
//     middle, the next Lock finds the journal and restores the data area.
//   - Recovery trusts a journal only when it has the shape the program writes,
//     names bare files of the data area (none of the program's own), and
//     belongs to a run cut short here: working files of its run are there and
//     every file it names is as its run can have left it (a new content
//     matches its size and hash). A journal whose run finished its swap and
//     left no working file is only removed: nothing is undone on its word.
//     Any other journal is refused with nothing touched. A journal cut off
//     while it was written, with no backup beside it, is dropped.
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
  // Removes what was staged and not committed, releases the lock and removes
  // the lock file.
  void Unlock();
  bool Locked() const { return lock_ != nullptr; }

  // Reads a file of the data area: nullopt (and no failure) when there is no
  // such file under any case of its name. The failure is kCannotList (file:
  // the folder) or kCannotRead (file: its path).
  Result<std::optional<std::string>> Read(const std::string& name);
  // Read, as the loader of DataFiles.
  DataFiles::Loader Loader();

  // Writes the start of a new content of the file `name` beside the files
  // (at `offset` of it: 0 begins it anew), for the commit to finish; needs
  // the lock. Fails with kCannotWrite (file: its path) or kLockLost.
  Failure Stage(const std::string& name, uint64_t offset, std::string_view bytes);
  // Stage, as the stager of DataFiles.
  DataFiles::Stager Stager();

  // Applies the changes in one step; a change with staged bytes is the
  // continuation of what Stage wrote. On failure the data area is as before
  // (kCannotRestore: as before once the next conversion has started), and
  // nothing staged is left either way.
  Failure Commit(const std::vector<DataFiles::Change>& changes);

  // Restores the data area after an interrupted commit and removes working
  // files left behind. Lock calls it; it needs the lock.
  Failure Recover();

  // What the next Lock will do about a journal left in the data area, found
  // without changing anything (and without the lock). Fails as Lock would
  // refuse (kJournalDamaged, kJournalForeign, kCannotCheck, kCannotRead).
  enum class PendingRecovery {
    kNone,            // no journal
    kDropUnfinished,  // a journal cut off while being written: nothing had changed
    kRestore,         // an interrupted conversion: the data area goes back to before it
    kKeepFinished,    // the conversion had swapped everything in: its journal goes
  };
  Result<PendingRecovery> Pending();

 private:
  struct Entry {
    std::string target;  // name in the data area
    bool write = false;  // false: the file is deleted
    bool existed = false;
    uint64_t size = 0;  // of the new content (written files)
    uint64_t hash = 0;  // of the new content (written files)
  };
  // What a whole journal says: its run and its entries.
  struct Journal {
    std::string run;
    std::vector<Entry> entries;
  };
  struct Plan {
    PendingRecovery action = PendingRecovery::kNone;
    Journal journal;
  };
  // A content begun by Stage: its working file is NewName of its index.
  struct Staged {
    std::string target;
    uint64_t size = 0;
    uint64_t hash = 0;  // of the bytes so far
  };
  // Removes the working files of `staged` (those certainly there).
  void RemoveStaged(const std::vector<Staged>& staged);
  std::string BackupName(size_t i) const;
  std::string NewName(size_t i) const;
  // The on-disk name of a file: the exact name, else a name equal without
  // regard to case; empty when there is none. Fails with kCannotList (file:
  // the folder) when the folder cannot be listed.
  Result<std::string> Resolve(const std::string& name);
  // Whether a file of the data area exists; kCannotCheck (file: its path)
  // when the system could not say.
  Result<bool> Present(const std::string& name);
  // Puts back what the run `run_` changed and removes its journal; keeps the
  // journal when anything could not be put back or checked.
  Failure Rollback(const std::vector<Entry>& entries);
  // Removes the new contents of the run `run_` that were not put in place.
  void RemoveNewFiles(const std::vector<Entry>& entries);
  Failure RemoveLeftovers(bool backups_too);
  // True when the folder holds backups of the run `run` (of any run when it
  // is empty).
  Result<bool> HasBackups(const std::string& run);
  // Reads and judges the journal; decides what recovery does.
  Result<Plan> PlanRecovery();
  // Whether the file `name` holds the new content of `entry` (its size and
  // hash).
  Result<bool> HoldsNewContent(const std::string& name, const Entry& entry);
  // The failure of a file of the data area (the folder when `name` is empty).
  Failure Failed(FailureCode code, const std::string& name, const std::string& reason) const;

  FileSystem& fs_;
  std::string folder_;
  std::unique_ptr<FileLock> lock_;
  std::string run_;  // the id of the commit being made or undone
  std::vector<Staged> staged_;
  bool listed_ = false;
  std::vector<std::string> listing_;
};

// At start-up: restores the data area when a conversion was interrupted (its
// journal is there); does nothing otherwise. Fails when the data area is in
// use or could not be restored.
Failure RecoverDataArea(FileSystem& fs, const Text& folder);

// A name the program itself writes into a journal: a bare file name of the
// data area (no separator, no "." or "..", no drive, no control character),
// none of the program's own files ("dizidoviz." and more).
bool IsBareFileName(std::string_view name);

// The data area folder of the settings as a UTF-8 folder path ending with "/"
// ("\" separators become "/"); empty when the setting is empty.
std::string DataAreaFolderPath(const Text& folder);

}  // namespace dz
