// What failed, for the user interfaces to word: a code, the file (or folder)
// concerned and the system's own reason. The core never words a failure for
// the user; the desktop program and the command line do, each in its way.
#pragma once

#include <string>

namespace dz {

enum class FailureCode {
  kNone,
  // No data area folder is set (nowdata.ini names none).
  kNoDataArea,
  // Another conversion holds the data area. file: the data area folder.
  kDataAreaInUse,
  // The lock file of the data area could not be made or locked.
  kCannotLock,
  // The lock file was removed or replaced while this conversion held it; the
  // conversion stopped and changed nothing. file: the lock file.
  kLockLost,
  // The journal of an interrupted conversion is not one the program wrote
  // (damaged, or naming files outside the data area); nothing was touched.
  // reason: what is wrong with it.
  kJournalDamaged,
  // Undoing an interrupted or failed conversion failed; the data area is
  // restored when the next conversion starts.
  kCannotRestore,
  kCannotRead,
  kCannotList,
  // A data file could not be written; the data area is as it was.
  kCannotWrite,
  // The project number is not from 1 to the last project number.
  kProjectNumberOutOfRange,
  // The document holds separate works and the second project's number would
  // pass the last project number.
  kSecondProjectNumberOutOfRange,
  // The conversion of the grid stopped; nothing was written. reason: why.
  kConversionStopped,
};

struct Failure {
  FailureCode code = FailureCode::kNone;
  std::string file;    // UTF-8 path; empty when no file is concerned
  std::string reason;  // the system's reason; may be empty

  explicit operator bool() const { return code != FailureCode::kNone; }
};

}  // namespace dz
