#include "conversion/data_area.h"

#include <algorithm>

#include "text/utf.h"

namespace dz {

namespace {

constexpr std::string_view kJournalHead = "dizidoviz journal 1";
constexpr std::string_view kJournalEnd = "end";
constexpr std::string_view kBackupPrefix = "dizidoviz.bak.";
constexpr std::string_view kNewPrefix = "dizidoviz.new.";

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

std::string JournalLine(bool write, bool existed, const std::string& target) {
  return std::string(write ? "W" : "D") + "\t" + (existed ? "1" : "0") + "\t" + target + "\n";
}

}  // namespace

bool IsBareFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || c == ':' || u < 0x20 || u == 0x7F) return false;
  }
  return true;
}

std::string DataAreaFolderPath(const Text& folder) {
  if (folder.empty()) return {};
  std::string path = ToUtf8(folder);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.back() != '/') path += '/';
  return path;
}

DataArea::DataArea(FileSystem& fs, const Text& folder) : fs_(fs), folder_(DataAreaFolderPath(folder)) {}

DataArea::~DataArea() { Unlock(); }

std::string DataArea::BackupName(size_t i) { return std::string(kBackupPrefix) + std::to_string(i); }
std::string DataArea::NewName(size_t i) { return std::string(kNewPrefix) + std::to_string(i); }

Failure DataArea::Failed(FailureCode code, const std::string& name, const std::string& reason) const {
  Failure failure;
  failure.code = code;
  failure.file = name.empty() ? folder_ : PathOf(name);
  failure.reason = reason;
  return failure;
}

Failure DataArea::Lock() {
  if (lock_) return {};
  if (folder_.empty()) return Failed(FailureCode::kNoDataArea, "", "");
  const Result<PathKind> folder = fs_.Look(folder_);
  if (!folder) return Failed(FailureCode::kCannotCheck, "", folder.failure.reason);
  if (folder.value != PathKind::kFolder) return Failed(FailureCode::kDataAreaMissing, "", "");
  Result<std::unique_ptr<FileLock>> lock = fs_.TryLock(PathOf(kLockName));
  if (lock.failure.code == FailureCode::kDataAreaInUse) return Failed(FailureCode::kDataAreaInUse, "", "");
  if (!lock) return Failed(FailureCode::kCannotLock, kLockName, lock.failure.reason);
  lock_ = std::move(lock.value);
  listed_ = false;
  if (Failure failure = Recover()) {
    Unlock();
    return failure;
  }
  return {};
}

void DataArea::Unlock() {
  if (!lock_) return;
  lock_->Release();
  lock_.reset();
}

Result<bool> DataArea::Present(const std::string& name) {
  const Result<PathKind> found = fs_.Look(PathOf(name));
  if (!found) return Failed(FailureCode::kCannotCheck, name, found.failure.reason);
  return found.value != PathKind::kMissing;
}

Result<std::string> DataArea::Resolve(const std::string& name) {
  const Result<bool> exact = Present(name);
  if (!exact) return exact.failure;
  if (exact.value) return name;
  if (!listed_) {
    Result<std::vector<std::string>> listing = fs_.List(folder_);
    if (!listing) return Failed(FailureCode::kCannotList, "", listing.failure.reason);
    listing_ = std::move(listing.value);
    std::sort(listing_.begin(), listing_.end());
    listed_ = true;
  }
  for (const std::string& candidate : listing_) {
    if (!EqualIgnoringCase(candidate, name)) continue;
    const Result<bool> present = Present(candidate);
    if (!present) return present.failure;
    if (present.value) return candidate;
  }
  return std::string();
}

Result<std::optional<std::string>> DataArea::Read(const std::string& name) {
  const Result<std::string> actual = Resolve(name);
  if (!actual) return actual.failure;
  if (actual.value.empty()) return std::optional<std::string>();
  Result<std::string> read = fs_.ReadAll(PathOf(actual.value), kMaxDataFileBytes);
  if (!read) {
    const FailureCode code = read.failure.code;
    const bool refused = code == FailureCode::kNotRegularFile || code == FailureCode::kFileTooLarge;
    return Failed(refused ? code : FailureCode::kCannotRead, actual.value, read.failure.reason);
  }
  return std::optional<std::string>(std::move(read.value));
}

DataFiles::Loader DataArea::Loader() {
  return [this](const std::string& name) { return Read(name); };
}

Failure DataArea::Commit(const std::vector<DataFiles::Change>& changes) {
  if (changes.empty()) return {};
  if (!lock_ || !lock_->StillHeld()) return Failed(FailureCode::kLockLost, kLockName, "");
  // What is to happen to which file, decided before anything changes.
  std::vector<Entry> entries;
  std::vector<const std::string*> contents;
  for (const DataFiles::Change& change : changes) {
    if (!IsBareFileName(change.name)) return Failed(FailureCode::kCannotWrite, change.name, "not a file name");
    Entry entry;
    entry.write = !change.deleted;
    if (entry.write) {
      entry.target = change.name;
      const Result<bool> present = Present(change.name);
      if (!present) return present.failure;
      entry.existed = present.value;
      Result<std::string> actual = entry.existed ? Result<std::string>(std::string()) : Resolve(change.name);
      if (!actual) return actual.failure;
      if (!actual.value.empty()) {
        // The file was read under another case of its name: the one written
        // with the exact name takes its place.
        entries.push_back({std::move(actual.value), false, true});
        contents.push_back(&change.bytes);
      }
    } else {
      Result<std::string> actual = Resolve(change.name);
      if (!actual) return actual.failure;
      entry.target = std::move(actual.value);
      if (entry.target.empty()) continue;  // gone already
      entry.existed = true;
    }
    entries.push_back(entry);
    contents.push_back(&change.bytes);
  }
  if (entries.empty()) return {};

  std::string journal = std::string(kJournalHead) + "\n";
  for (const Entry& e : entries) journal += JournalLine(e.write, e.existed, e.target);
  journal += std::string(kJournalEnd) + "\n";
  const std::string journal_path = PathOf(kJournalName);
  const Result<bool> journal_there = Present(kJournalName);
  if (!journal_there) return journal_there.failure;
  if (journal_there.value) return Failed(FailureCode::kCannotWrite, kJournalName, "File exists");
  if (const Failure created = fs_.CreateExclusive(journal_path, journal)) {
    fs_.Remove(journal_path);  // ours, partly written: it restores nothing
    return Failed(FailureCode::kCannotWrite, kJournalName, created.reason);
  }

  auto fail = [&](FailureCode code, const std::string& name, const std::string& why) {
    Failure rollback_failure = Rollback(entries);
    return rollback_failure ? rollback_failure : Failed(code, name, why);
  };

  // The journal is on the disk before any data file changes.
  if (const Failure f = fs_.Sync(journal_path)) return fail(FailureCode::kCannotWrite, kJournalName, f.reason);
  if (const Failure f = fs_.Sync(folder_)) return fail(FailureCode::kCannotWrite, kJournalName, f.reason);

  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].write) continue;
    Failure f = fs_.WriteAll(PathOf(NewName(i)), *contents[i]);
    if (!f) f = fs_.Sync(PathOf(NewName(i)));
    if (f) return fail(FailureCode::kCannotWrite, entries[i].target, f.reason);
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].existed) continue;
    if (const Failure f = fs_.Rename(PathOf(entries[i].target), PathOf(BackupName(i))))
      return fail(FailureCode::kCannotWrite, entries[i].target, f.reason);
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].write) continue;
    if (const Failure f = fs_.Rename(PathOf(NewName(i)), PathOf(entries[i].target)))
      return fail(FailureCode::kCannotWrite, entries[i].target, f.reason);
  }
  // Every file is in place on the disk before the journal goes.
  if (const Failure f = fs_.Sync(folder_)) return fail(FailureCode::kCannotWrite, "", f.reason);
  if (!lock_->StillHeld()) return fail(FailureCode::kLockLost, kLockName, "");
  if (const Failure f = fs_.Remove(journal_path)) return fail(FailureCode::kCannotWrite, kJournalName, f.reason);

  // Done. The backups go only once the journal is gone from the disk too;
  // those that cannot be removed now are removed by the next Lock.
  listed_ = false;
  if (fs_.Sync(folder_)) return {};
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].existed) fs_.Remove(PathOf(BackupName(i)));
  }
  return {};
}

Failure DataArea::Rollback(const std::vector<Entry>& entries) {
  Failure failure;
  // Keeps going after a failure, so that as much as possible is back; the
  // last failure is the one reported.
  auto note = [&](const Failure& f, const std::string& name) {
    if (f) failure = Failed(FailureCode::kCannotRestore, name, f.reason);
  };
  // A file that could not be checked is left as it is (and the journal with
  // it): nothing is renamed over or removed on the strength of a failed look.
  auto present = [&](const std::string& name) {
    const Result<bool> there = Present(name);
    if (!there) note(there.failure, name);
    return there && there.value;
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    const std::string target = PathOf(e.target);
    if (e.existed) {
      if (present(BackupName(i))) note(fs_.Rename(PathOf(BackupName(i)), target), e.target);
    } else if (present(e.target)) {
      note(fs_.Remove(target), e.target);
    }
    if (present(NewName(i))) note(fs_.Remove(PathOf(NewName(i))), NewName(i));
  }
  // The journal goes only when everything is back (and on the disk), so that
  // the next start can finish the work.
  if (!failure) note(fs_.Sync(folder_), "");
  if (!failure) note(fs_.Remove(PathOf(kJournalName)), kJournalName);
  listed_ = false;
  return failure;
}

Result<bool> DataArea::HasWorkingFiles() {
  const Result<std::vector<std::string>> names = fs_.List(folder_);
  if (!names) return Failed(FailureCode::kCannotList, "", names.failure.reason);
  return std::any_of(names.value.begin(), names.value.end(), [](const std::string& name) {
    return name.starts_with(kNewPrefix) || name.starts_with(kBackupPrefix);
  });
}

Failure DataArea::RemoveLeftovers(bool backups_too) {
  const Result<std::vector<std::string>> names = fs_.List(folder_);
  if (!names) return Failed(FailureCode::kCannotList, "", names.failure.reason);
  for (const std::string& name : names.value) {
    bool leftover = name.starts_with(kNewPrefix) || (backups_too && name.starts_with(kBackupPrefix));
    if (!leftover) continue;
    if (const Failure f = fs_.Remove(PathOf(name))) return Failed(FailureCode::kCannotRestore, name, f.reason);
  }
  listed_ = false;
  return {};
}

namespace {

// The entries of a journal that has the shape the program writes: its head,
// one line per file ("W" or "D", "1" or "0", a bare name, tab-separated) and
// its end. `finished` false when the text stops before its end line (the
// program stopped while writing it); else `bad_line` is the number of the
// first line that is wrong.
bool ParseJournal(std::string_view text, std::vector<std::string_view>& lines, bool& finished, int64_t& bad_line) {
  finished = text.ends_with("\n" + std::string(kJournalEnd) + "\n");
  lines.clear();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (!finished) return true;
  if (lines.front() != kJournalHead) {
    bad_line = 1;
    return false;
  }
  lines.pop_back();  // the end line
  lines.erase(lines.begin());
  for (size_t k = 0; k < lines.size(); ++k) {
    std::string_view line = lines[k];
    bool shaped = line.size() >= 5 && line[1] == '\t' && line[3] == '\t' &&
                  (line.substr(0, 3) == "W\t0" || line.substr(0, 3) == "W\t1" || line.substr(0, 3) == "D\t1");
    if (!shaped || !IsBareFileName(line.substr(4))) {
      bad_line = static_cast<int64_t>(k + 2);
      return false;
    }
  }
  return true;
}

}  // namespace

Failure DataArea::Recover() {
  const std::string journal_path = PathOf(kJournalName);
  // The backups go only when the journal is certainly gone.
  const Result<bool> journal_there = Present(kJournalName);
  if (!journal_there) return journal_there.failure;
  if (!journal_there.value) return RemoveLeftovers(true);

  const Result<std::string> read = fs_.ReadAll(journal_path, kMaxJournalBytes);
  if (!read) return Failed(FailureCode::kCannotRead, kJournalName, read.failure.reason);
  const std::string& journal = read.value;
  std::vector<std::string_view> lines;
  bool finished = false;
  int64_t bad_line = 0;
  if (!ParseJournal(journal, lines, finished, bad_line)) {
    Failure damaged = Failed(FailureCode::kJournalDamaged, kJournalName, "");
    damaged.line = bad_line;
    return damaged;
  }
  if (!finished) {
    // A journal is complete on the disk before the first working file is
    // written: with none there, the program stopped while writing it and
    // nothing was changed. With working files, it was damaged afterwards.
    const Result<bool> working = HasWorkingFiles();
    if (!working) return working.failure;
    if (working.value) {
      Failure damaged = Failed(FailureCode::kJournalDamaged, kJournalName, "");
      damaged.line = static_cast<int64_t>(lines.size());
      return damaged;
    }
    if (const Failure f = fs_.Remove(journal_path)) return Failed(FailureCode::kCannotRestore, kJournalName, f.reason);
    return {};
  }
  std::vector<Entry> entries;
  for (std::string_view line : lines) entries.push_back({std::string(line.substr(4)), line[0] == 'W', line[2] == '1'});
  if (Failure failure = Rollback(entries)) return failure;
  return RemoveLeftovers(false);
}

Failure RecoverDataArea(FileSystem& fs, const Text& folder) {
  if (folder.empty()) return {};
  DataArea area(fs, folder);
  const Result<PathKind> journal = fs.Look(area.PathOf(DataArea::kJournalName));
  if (!journal) return Failure{FailureCode::kCannotCheck, journal.failure.file, journal.failure.reason};
  if (journal.value == PathKind::kMissing) return {};
  return area.Lock();  // restores; the destructor unlocks
}

}  // namespace dz
