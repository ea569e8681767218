// What failed, for the user interfaces to word: a code, the file (or folder)
// concerned, the system's own reason and, where it matters, the line or record
// of the file. The core never words a failure for the user; the desktop
// program and the command line do, each in its way.
//
// A step that can fail returns a Failure (empty on success), or a Result that
// holds its value or the Failure. Both read the same way, `ok()` when the step
// succeeded and `failed()` when it did not, and neither converts to bool (a
// Failure that is "true" when something went wrong read backwards). Both are
// [[nodiscard]]: a step whose failure is of no consequence says so with
// IgnoreFailure.
//
// The codes of every layer are in this one list on purpose, though most are
// not the platform's: a Failure passes up through the layers (a file system's
// failure often is the conversion's or the load's), and the user interfaces
// word every code in one place (FailureMessage in messages.cpp, whose switch
// -Wall checks for completeness; the command line words a few itself and
// falls back on it). Codes split by layer would need a second dimension in
// Failure and would scatter that wording over the layers.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace dz {

enum class FailureCode {
  kNone,
  // No data area folder is set (nowdata.ini names none).
  kNoDataArea,
  // The data area folder does not exist (or is no folder). file: the folder.
  kDataAreaMissing,
  // Another conversion holds the data area. file: the data area folder.
  kDataAreaInUse,
  // The lock file of the data area could not be made or locked.
  kCannotLock,
  // The lock file's path is a symbolic link, a folder or anything but a
  // regular file; it is not followed or touched. file: the lock path.
  kLockNotFile,
  // The lock file was removed or replaced while this conversion held it; the
  // conversion stopped and changed nothing. file: the lock file.
  kLockLost,
  // The journal of an interrupted conversion is not one the program wrote
  // (damaged, or naming files outside the data area); nothing was touched.
  // line: the first line that is wrong.
  kJournalDamaged,
  // The journal of an interrupted conversion is well-formed but does not
  // belong to a run that was cut short in this data area (copied in, or left
  // from a finished run): no working file of its run is there, or a file it
  // names is not as its run left it. Nothing was touched. file: the journal;
  // reason: the file that does not match, when one does not.
  kJournalForeign,
  // Undoing an interrupted or failed conversion failed; the data area is
  // restored when the next conversion starts.
  kCannotRestore,
  kCannotRead,
  // Whether the file exists could not be checked (reason: the system's);
  // the step stopped and nothing was deleted on the strength of it.
  kCannotCheck,
  // The file is a device, a FIFO or a socket, not a regular file, or larger
  // than any file of its kind can be; it was not read.
  kNotRegularFile,
  kFileTooLarge,
  // The system refused access to the file (reading it).
  kAccessDenied,
  kCannotList,
  // A data file could not be written; the data area is as it was.
  kCannotWrite,
  // The project number is not from 1 to the last project number.
  kProjectNumberOutOfRange,
  // The document holds separate works and the second project's number would
  // pass the last project number.
  kSecondProjectNumberOutOfRange,
  // A data file holds as many records as it can take, so the conversion
  // cannot add its own; nothing was written. record: the records it holds.
  kFileFull,
  // A record the conversion updates is not in its data file; nothing was
  // written. record: its number; reason: what was to be updated.
  kNoSuchRecord,
  // The grid file (or its colours file) could not be read or written.
  kCannotReadGridFile,
  kCannotWriteGridFile,
  // The file is no grid file, or a line of it is damaged; the grid is as it
  // was. line: the line; reason: what is wrong with it.
  kGridFileMalformed,
  // A settings file could not be written; the setting holds until the
  // program ends.
  kCannotWriteSettings,
  // The design-document text to load is missing, is a folder, cannot be
  // opened for want of access, or cannot be read; the grid is as it was.
  kTextFileMissing,
  kTextFileIsFolder,
  kTextFileDenied,
  kCannotReadTextFile,
  // The file to load is no UTF-16 text (what it looks like is in the load's
  // result); the grid is as it was.
  kNotDocumentText,
  // Another program could not be started, or did not end by itself.
  kCannotRunProgram,
};

struct [[nodiscard]] Failure {
  FailureCode code = FailureCode::kNone;
  std::string file{};    // UTF-8 path; empty when no file is concerned
  std::string reason{};  // the system's reason; may be empty
  int64_t line = 0;      // the line of the file that is wrong; 0 when none
  int64_t record = 0;    // the record of the file concerned; 0 when none

  bool ok() const { return code == FailureCode::kNone; }
  bool failed() const { return !ok(); }
};

// For a step whose failure changes nothing for the caller (a best-effort
// clean-up whose own failure cannot be reported any better).
inline void IgnoreFailure(const Failure&) {}

// The value of a step, or why it failed (then `value` is of no use).
template <typename T>
struct [[nodiscard]] Result {
  Result(T v) : value(std::move(v)) {}  // NOLINT: a value converts implicitly
  Result(Failure f) : failure(std::move(f)) {}  // NOLINT: so does a failure

  T value{};
  Failure failure;

  bool ok() const { return failure.ok(); }
  bool failed() const { return failure.failed(); }
};

}  // namespace dz
