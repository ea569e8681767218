#include "conversion/data_area.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "text/utf.h"

namespace dz {

namespace {

// The journal: its head with the run's id, one line per file, its end.
//   W <existed 0|1> <size> <hash> <name>   a file written (tab-separated)
//   D 1 <name>                             a file deleted
constexpr std::string_view kJournalHead = "dizidoviz journal 2 ";
constexpr std::string_view kJournalEnd = "end";
constexpr std::string_view kOwnPrefix = "dizidoviz.";
constexpr std::string_view kBackupPrefix = "dizidoviz.bak.";
constexpr std::string_view kNewPrefix = "dizidoviz.new.";
// A run's id: this many hexadecimal digits.
constexpr size_t kRunIdDigits = 16;

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

// FNV-1a (64 bits): enough to tell a run's new content from any other file;
// the journal is no defence against a forger, only against mistakes.
// A content written in parts is hashed part after part from the hash so far.
constexpr uint64_t kEmptyHash = 0xcbf29ce484222325ull;
uint64_t ContentHash(std::string_view bytes, uint64_t hash = kEmptyHash) {
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::string Hex(uint64_t value, size_t digits) {
  std::string text(digits, '0');
  for (size_t i = digits; i-- > 0; value >>= 4) text[i] = "0123456789abcdef"[value & 0xF];
  return text;
}

// Runs of one data area must not meet: the system's random source, with the
// clock mixed in where that source is weak.
std::string NewRunId() {
  std::random_device random;
  const uint64_t clock = static_cast<uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
  const uint64_t id = ((static_cast<uint64_t>(random()) << 32) ^ random()) ^ (clock * 0x9e3779b97f4a7c15ull);
  return Hex(id, kRunIdDigits);
}

bool IsHex(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

bool IsDigits(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

std::string JournalLine(const std::string& target, bool write, bool existed, uint64_t size, uint64_t hash) {
  if (!write) return "D\t1\t" + target + "\n";
  return std::string("W\t") + (existed ? "1" : "0") + "\t" + std::to_string(size) + "\t" + Hex(hash, 16) + "\t" +
         target + "\n";
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    pieces.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

// What one entry line of a journal says (JournalLine writes it).
struct EntryLine {
  bool write = false;  // false: the file is deleted
  bool existed = false;
  uint64_t size = 0;  // of the new content (written files)
  uint64_t hash = 0;  // of the new content (written files)
  std::string_view name;
};

// The entry of a whole journal line; nothing when the line is not one the
// program writes.
std::optional<EntryLine> ParseEntryLine(std::string_view line) {
  const std::vector<std::string_view> fields = Split(line, '\t');
  EntryLine entry;
  if (fields.size() == 3 && fields[0] == "D" && fields[1] == "1") {
    entry.write = false;
    entry.existed = true;
    entry.name = fields[2];
  } else if (fields.size() == 5 && fields[0] == "W" && (fields[1] == "0" || fields[1] == "1") &&
             IsDigits(fields[2]) && fields[2].size() <= 19 && IsHex(fields[3]) && fields[3].size() == 16) {
    entry.write = true;
    entry.existed = fields[1] == "1";
    entry.size = std::stoull(std::string(fields[2]));
    entry.hash = std::stoull(std::string(fields[3]), nullptr, 16);
    entry.name = fields[4];
  } else {
    return std::nullopt;
  }
  if (!IsBareFileName(entry.name)) return std::nullopt;
  return entry;
}

// True when `part` can begin a line the program writes (the head when
// `head`): what a journal cut off in the middle of a line ends with.
bool CanBeginLine(std::string_view part, bool head) {
  if (head) {
    if (part.size() <= kJournalHead.size()) return kJournalHead.starts_with(part);
    const std::string_view id = part.substr(kJournalHead.size());
    return part.starts_with(kJournalHead) && id.size() <= kRunIdDigits && IsHex(id);
  }
  if (kJournalEnd.starts_with(part)) return true;
  const std::vector<std::string_view> fields = Split(part, '\t');
  // Every field but the last is whole; the last may be cut anywhere.
  auto whole = [&](size_t k) { return k + 1 < fields.size(); };
  auto fits = [&](size_t k, bool ok_whole, bool ok_cut) { return whole(k) ? ok_whole : ok_cut; };
  const std::string_view op = fields[0];
  if (!fits(0, op == "W" || op == "D", op.empty() || op == "W" || op == "D")) return false;
  const bool write = op == "W";
  const size_t count = write ? 5 : 3;
  if (fields.size() > count || (fields.size() > 1 && op.empty())) return false;
  for (size_t k = 1; k < fields.size(); ++k) {
    const std::string_view f = fields[k];
    const size_t field = write || k < 2 ? k : count - 1;  // a deletion has no size and hash
    bool ok_whole = false;
    bool ok_cut = false;
    if (field == 1) {
      ok_whole = write ? (f == "0" || f == "1") : f == "1";
      ok_cut = f.empty() || ok_whole;
    } else if (field == count - 1) {  // the name
      ok_whole = IsBareFileName(f);
      ok_cut = f.find_first_of("/\\:") == std::string_view::npos;
      for (char c : f) ok_cut = ok_cut && static_cast<unsigned char>(c) >= 0x20 && c != 0x7F;
    } else if (field == 2) {  // size
      ok_whole = IsDigits(f) && f.size() <= 19;
      ok_cut = f.empty() || ok_whole;
    } else {  // hash
      ok_whole = IsHex(f) && f.size() == 16;
      ok_cut = f.empty() || (IsHex(f) && f.size() <= 16);
    }
    if (!fits(k, ok_whole, ok_cut)) return false;
  }
  return true;
}

}  // namespace

bool IsBareFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.size() >= kOwnPrefix.size() && EqualIgnoringCase(name.substr(0, kOwnPrefix.size()), kOwnPrefix))
    return false;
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

std::string DataArea::BackupName(size_t i) const { return std::string(kBackupPrefix) + run_ + "." + std::to_string(i); }
std::string DataArea::NewName(size_t i) const { return std::string(kNewPrefix) + run_ + "." + std::to_string(i); }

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
  if (folder.failed()) return Failed(FailureCode::kCannotCheck, "", folder.failure.reason);
  if (folder.value != PathKind::kFolder) return Failed(FailureCode::kDataAreaMissing, "", "");
  Result<std::unique_ptr<FileLock>> lock = fs_.TryLock(PathOf(kLockName));
  if (lock.failure.code == FailureCode::kDataAreaInUse) return Failed(FailureCode::kDataAreaInUse, "", "");
  if (lock.failed()) {
    const bool not_file = lock.failure.code == FailureCode::kLockNotFile;
    return Failed(not_file ? FailureCode::kLockNotFile : FailureCode::kCannotLock, kLockName, lock.failure.reason);
  }
  lock_ = std::move(lock.value);
  listed_ = false;
  if (Failure failure = Recover(); failure.failed()) {
    Unlock();
    return failure;
  }
  return {};
}

void DataArea::Unlock() {
  if (!lock_) return;
  RemoveStaged(std::exchange(staged_, {}));
  lock_->Release();
  lock_.reset();
}

Result<bool> DataArea::Present(const std::string& name) {
  const Result<PathKind> found = fs_.Look(PathOf(name));
  if (found.failed()) return Failed(FailureCode::kCannotCheck, name, found.failure.reason);
  return found.value != PathKind::kMissing;
}

Result<std::string> DataArea::Resolve(const std::string& name) {
  const Result<bool> exact = Present(name);
  if (exact.failed()) return exact.failure;
  if (exact.value) return name;
  if (!listed_) {
    Result<std::vector<std::string>> listing = fs_.List(folder_);
    if (listing.failed()) return Failed(FailureCode::kCannotList, "", listing.failure.reason);
    listing_ = std::move(listing.value);
    std::sort(listing_.begin(), listing_.end());
    listed_ = true;
  }
  for (const std::string& candidate : listing_) {
    if (!EqualIgnoringCase(candidate, name)) continue;
    const Result<bool> present = Present(candidate);
    if (present.failed()) return present.failure;
    if (present.value) return candidate;
  }
  return std::string();
}

Result<std::optional<std::string>> DataArea::Read(const std::string& name) {
  const Result<std::string> actual = Resolve(name);
  if (actual.failed()) return actual.failure;
  if (actual.value.empty()) return std::optional<std::string>();
  Result<std::string> read = fs_.ReadAll(PathOf(actual.value), kMaxDataFileBytes);
  if (read.failed()) {
    const FailureCode code = read.failure.code;
    const bool refused = code == FailureCode::kNotRegularFile || code == FailureCode::kFileTooLarge;
    return Failed(refused ? code : FailureCode::kCannotRead, actual.value, read.failure.reason);
  }
  return std::optional<std::string>(std::move(read.value));
}

DataFiles::Loader DataArea::Loader() {
  return [this](const std::string& name) { return Read(name); };
}

Failure DataArea::Stage(const std::string& name, uint64_t offset, std::string_view bytes) {
  if (!lock_ || !lock_->StillHeld()) return Failed(FailureCode::kLockLost, kLockName, "");
  if (!IsBareFileName(name)) return Failed(FailureCode::kCannotWrite, name, "not a file name");
  if (staged_.empty()) run_ = NewRunId();
  size_t i = 0;
  while (i < staged_.size() && staged_[i].target != name) ++i;
  if (i == staged_.size()) staged_.push_back({name, 0, kEmptyHash});
  Staged& staged = staged_[i];
  if (offset != 0 && offset != staged.size) return Failed(FailureCode::kCannotWrite, name, "staged out of order");
  if (offset == 0) staged = {name, 0, kEmptyHash};
  const std::string path = PathOf(NewName(i));
  if (const Failure f = offset == 0 ? fs_.WriteAll(path, bytes) : fs_.Append(path, bytes); f.failed()) {
    // What the file holds is unknown now: nothing more goes into it.
    staged.size = UINT64_MAX;
    return Failed(FailureCode::kCannotWrite, name, f.reason);
  }
  staged.size += bytes.size();
  staged.hash = ContentHash(bytes, staged.hash);
  return {};
}

DataFiles::Stager DataArea::Stager() {
  return [this](const std::string& name, uint64_t offset, std::string_view bytes) {
    return Stage(name, offset, bytes);
  };
}

void DataArea::RemoveStaged(const std::vector<Staged>& staged) {
  for (size_t i = 0; i < staged.size(); ++i) {
    const Result<bool> there = Present(NewName(i));
    if (there.ok() && there.value) IgnoreFailure(fs_.Remove(PathOf(NewName(i))));
  }
  listed_ = false;
}

Failure DataArea::Commit(const std::vector<DataFiles::Change>& changes) {
  // What was staged is finished here or removed, whatever happens.
  const std::vector<Staged> staged = std::exchange(staged_, {});
  auto drop = [&](Failure failure) {
    RemoveStaged(staged);
    return failure;
  };
  if (changes.empty()) return drop({});
  if (!lock_ || !lock_->StillHeld()) return drop(Failed(FailureCode::kLockLost, kLockName, ""));
  // The changes that continue a staged content come first, each at the index
  // of its working file unless a staged content before it went unused.
  std::vector<const DataFiles::Change*> ordered;
  std::vector<size_t> staged_index;  // per entry of `ordered`: its working file, or SIZE_MAX
  std::vector<bool> used(staged.size(), false);
  for (size_t k = 0; k < staged.size(); ++k) {
    for (const DataFiles::Change& change : changes) {
      if (change.deleted || change.staged == 0 || change.name != staged[k].target) continue;
      if (change.staged != staged[k].size) return drop(Failed(FailureCode::kCannotWrite, change.name, "staged content lost"));
      ordered.push_back(&change);
      staged_index.push_back(k);
      used[k] = true;
    }
  }
  for (const DataFiles::Change& change : changes) {
    if (change.deleted || change.staged == 0) {
      ordered.push_back(&change);
      staged_index.push_back(SIZE_MAX);
    } else if (std::find(ordered.begin(), ordered.end(), &change) == ordered.end()) {
      return drop(Failed(FailureCode::kCannotWrite, change.name, "staged content lost"));
    }
  }
  // A staged content no change continues goes before the others move down.
  for (size_t k = 0; k < staged.size(); ++k) {
    if (used[k]) continue;
    const Result<bool> there = Present(NewName(k));
    if (there.failed()) return drop(there.failure);
    if (there.value) {
      if (const Failure f = fs_.Remove(PathOf(NewName(k))); f.failed())
        return drop(Failed(FailureCode::kCannotWrite, staged[k].target, f.reason));
    }
  }

  // What is to happen to which file, decided before anything changes.
  std::vector<Entry> entries;
  std::vector<std::string_view> contents;
  std::vector<size_t> from;  // per entry: the working file it continues, or SIZE_MAX
  // Files read under another case of their names, deleted after the others.
  std::vector<Entry> renamed;
  for (size_t c = 0; c < ordered.size(); ++c) {
    const DataFiles::Change& change = *ordered[c];
    if (!IsBareFileName(change.name)) return drop(Failed(FailureCode::kCannotWrite, change.name, "not a file name"));
    Entry entry;
    entry.write = !change.deleted;
    if (entry.write) {
      entry.target = change.name;
      const size_t k = staged_index[c];
      entry.size = (k == SIZE_MAX ? 0 : staged[k].size) + change.bytes.size();
      entry.hash = ContentHash(change.bytes, k == SIZE_MAX ? kEmptyHash : staged[k].hash);
      const Result<bool> present = Present(change.name);
      if (present.failed()) return drop(present.failure);
      entry.existed = present.value;
      Result<std::string> actual = entry.existed ? Result<std::string>(std::string()) : Resolve(change.name);
      if (actual.failed()) return drop(actual.failure);
      if (!actual.value.empty()) {
        // The file was read under another case of its name: the one written
        // with the exact name takes its place.
        Entry old;
        old.target = std::move(actual.value);
        old.existed = true;
        renamed.push_back(std::move(old));
      }
    } else {
      Result<std::string> actual = Resolve(change.name);
      if (actual.failed()) return drop(actual.failure);
      entry.target = std::move(actual.value);
      if (entry.target.empty()) continue;  // gone already
      entry.existed = true;
    }
    entries.push_back(entry);
    contents.push_back(change.bytes);
    from.push_back(staged_index[c]);
  }
  for (Entry& old : renamed) {
    entries.push_back(std::move(old));
    contents.emplace_back();
    from.push_back(SIZE_MAX);
  }
  if (entries.empty()) return drop({});

  const std::string journal_path = PathOf(kJournalName);
  const Result<bool> journal_there = Present(kJournalName);
  if (journal_there.failed()) return drop(journal_there.failure);
  if (journal_there.value) return drop(Failed(FailureCode::kCannotWrite, kJournalName, "File exists"));
  if (staged.empty()) run_ = NewRunId();

  // The new contents first, each on the disk: a journal always has them
  // beside it until they are in place. A staged content moves down to its
  // entry's index (never up: the entries before it are staged ones too) and
  // gets the rest of its bytes.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].write) continue;
    Failure f;
    if (from[i] == SIZE_MAX) {
      f = fs_.WriteAll(PathOf(NewName(i)), contents[i]);
    } else {
      if (from[i] != i) f = fs_.Rename(PathOf(NewName(from[i])), PathOf(NewName(i)));
      if (f.ok() && !contents[i].empty()) f = fs_.Append(PathOf(NewName(i)), contents[i]);
    }
    if (f.ok()) f = fs_.Sync(PathOf(NewName(i)));
    if (f.failed()) {
      RemoveNewFiles(entries);
      return drop(Failed(FailureCode::kCannotWrite, entries[i].target, f.reason));
    }
  }
  std::string journal = std::string(kJournalHead) + run_ + "\n";
  for (const Entry& e : entries) journal += JournalLine(e.target, e.write, e.existed, e.size, e.hash);
  journal += std::string(kJournalEnd) + "\n";
  if (const Failure created = fs_.CreateExclusive(journal_path, journal); created.failed()) {
    IgnoreFailure(fs_.Remove(journal_path));  // ours, partly written: it restores nothing
    RemoveNewFiles(entries);
    return drop(Failed(FailureCode::kCannotWrite, kJournalName, created.reason));
  }

  auto fail = [&](FailureCode code, const std::string& name, const std::string& why) {
    Failure rollback_failure = Rollback(entries);
    return rollback_failure.failed() ? rollback_failure : Failed(code, name, why);
  };

  // The journal (and every new file's name) is on the disk before any data
  // file changes.
  if (const Failure f = fs_.Sync(journal_path); f.failed()) return fail(FailureCode::kCannotWrite, kJournalName, f.reason);
  if (const Failure f = fs_.Sync(folder_); f.failed()) return fail(FailureCode::kCannotWrite, kJournalName, f.reason);

  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].existed) continue;
    if (const Failure f = fs_.Rename(PathOf(entries[i].target), PathOf(BackupName(i))); f.failed())
      return fail(FailureCode::kCannotWrite, entries[i].target, f.reason);
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].write) continue;
    if (const Failure f = fs_.Rename(PathOf(NewName(i)), PathOf(entries[i].target)); f.failed())
      return fail(FailureCode::kCannotWrite, entries[i].target, f.reason);
  }
  // Every file is in place on the disk before the journal goes.
  if (const Failure f = fs_.Sync(folder_); f.failed()) return fail(FailureCode::kCannotWrite, "", f.reason);
  if (!lock_->StillHeld()) return fail(FailureCode::kLockLost, kLockName, "");
  if (const Failure f = fs_.Remove(journal_path); f.failed()) return fail(FailureCode::kCannotWrite, kJournalName, f.reason);

  // Done. The backups go only once the journal is gone from the disk too;
  // those that cannot be removed now are removed by the next Lock.
  listed_ = false;
  if (fs_.Sync(folder_).failed()) return {};
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].existed) IgnoreFailure(fs_.Remove(PathOf(BackupName(i))));
  }
  return {};
}

void DataArea::RemoveNewFiles(const std::vector<Entry>& entries) {
  // Only what is certainly there is removed; the rest goes with the next
  // Lock's leftovers.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].write) continue;
    const Result<bool> there = Present(NewName(i));
    if (there.ok() && there.value) IgnoreFailure(fs_.Remove(PathOf(NewName(i))));
  }
  listed_ = false;
}

Failure DataArea::Rollback(const std::vector<Entry>& entries) {
  Failure failure;
  // Keeps going after a failure, so that as much as possible is back; the
  // last failure is the one reported. A file that could not be checked is
  // left as it is (and the journal with it): nothing is renamed over or
  // removed on the strength of a failed look.
  auto note = [&](const Failure& f, const std::string& name) {
    if (f.failed()) failure = Failed(FailureCode::kCannotRestore, name, f.reason);
  };
  auto present = [&](const std::string& name) {
    const Result<bool> there = Present(name);
    if (there.failed()) note(there.failure, name);
    return there.ok() && there.value;
  };
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (e.existed) {
      // The backup goes back over whatever took its place.
      if (present(BackupName(i))) note(fs_.Rename(PathOf(BackupName(i)), PathOf(e.target)), e.target);
    } else if (e.write) {
      // A new file is in place only when its new content is no longer beside it.
      const Result<bool> beside = Present(NewName(i));
      if (beside.failed()) note(beside.failure, NewName(i));
      if (beside.ok() && !beside.value && present(e.target)) note(fs_.Remove(PathOf(e.target)), e.target);
    }
  }
  // The journal goes only when everything is back (and on the disk), so that
  // the next start can finish the work; the new contents beside the files go
  // after it (what is left of them goes with the next Lock's leftovers).
  if (failure.ok()) note(fs_.Sync(folder_), "");
  if (failure.ok()) note(fs_.Remove(PathOf(kJournalName)), kJournalName);
  if (failure.ok()) RemoveNewFiles(entries);
  listed_ = false;
  return failure;
}

Result<bool> DataArea::HasBackups(const std::string& run) {
  const Result<std::vector<std::string>> names = fs_.List(folder_);
  if (names.failed()) return Failed(FailureCode::kCannotList, "", names.failure.reason);
  const std::string prefix = std::string(kBackupPrefix) + (run.empty() ? "" : run + ".");
  return std::any_of(names.value.begin(), names.value.end(),
                     [&](const std::string& name) { return name.starts_with(prefix); });
}

Failure DataArea::RemoveLeftovers(bool backups_too) {
  const Result<std::vector<std::string>> names = fs_.List(folder_);
  if (names.failed()) return Failed(FailureCode::kCannotList, "", names.failure.reason);
  for (const std::string& name : names.value) {
    bool leftover = name.starts_with(kNewPrefix) || (backups_too && name.starts_with(kBackupPrefix));
    if (!leftover) continue;
    if (const Failure f = fs_.Remove(PathOf(name)); f.failed()) return Failed(FailureCode::kCannotRestore, name, f.reason);
  }
  listed_ = false;
  return {};
}

Result<bool> DataArea::HoldsNewContent(const std::string& name, const Entry& entry) {
  const Result<std::string> read = fs_.ReadAll(PathOf(name), kMaxDataFileBytes);
  if (read.failed()) {
    // Too large or no regular file: not what the run wrote.
    const FailureCode code = read.failure.code;
    if (code == FailureCode::kFileTooLarge || code == FailureCode::kNotRegularFile) return false;
    return Failed(FailureCode::kCannotRead, name, read.failure.reason);
  }
  return read.value.size() == entry.size && ContentHash(read.value) == entry.hash;
}

Result<DataArea::Plan> DataArea::PlanRecovery() {
  Plan plan;
  const Result<bool> journal_there = Present(kJournalName);
  if (journal_there.failed()) return journal_there.failure;
  if (!journal_there.value) return plan;

  auto damaged = [&](size_t line, const std::string& reason = {}) {
    Failure failure = Failed(FailureCode::kJournalDamaged, kJournalName, reason);
    failure.line = static_cast<int64_t>(line);
    return failure;
  };
  const Result<std::string> read = fs_.ReadAll(PathOf(kJournalName), kMaxJournalBytes);
  if (read.failed()) {
    const FailureCode code = read.failure.code;
    if (code == FailureCode::kFileTooLarge || code == FailureCode::kNotRegularFile) return damaged(0, read.failure.reason);
    return Failed(FailureCode::kCannotRead, kJournalName, read.failure.reason);
  }
  const std::string_view text = read.value;
  std::vector<std::string_view> lines = Split(text, '\n');
  const bool finished = text.ends_with("\n" + std::string(kJournalEnd) + "\n");

  if (!finished) {
    // A journal is written whole after the new contents and before any
    // backup: cut off, with no backup beside it, the run stopped while
    // writing it and nothing had changed. It must still be the beginning of
    // one the program writes.
    for (size_t k = 0; k < lines.size(); ++k) {
      const bool last = k + 1 == lines.size();
      const std::string_view line = lines[k];
      bool ok;
      if (last) {
        ok = line.empty() || CanBeginLine(line, k == 0);
      } else if (k == 0) {
        ok = line.starts_with(kJournalHead) && line.size() == kJournalHead.size() + kRunIdDigits &&
             IsHex(line.substr(kJournalHead.size()));
      } else {
        ok = ParseEntryLine(line).has_value();
      }
      if (!ok) return damaged(k + 1);
    }
    // The run's backups, or any when its id was cut off too.
    const bool head_whole = lines.size() > 1;
    const Result<bool> backups = HasBackups(head_whole ? std::string(lines[0].substr(kJournalHead.size())) : "");
    if (backups.failed()) return backups.failure;
    if (backups.value) return damaged(lines.size());
    plan.action = PendingRecovery::kDropUnfinished;
    return plan;
  }

  lines.pop_back();  // after the last newline
  lines.pop_back();  // the end line
  if (lines.empty() || !lines[0].starts_with(kJournalHead) ||
      lines[0].size() != kJournalHead.size() + kRunIdDigits || !IsHex(lines[0].substr(kJournalHead.size())))
    return damaged(1);
  if (lines.size() < 2) return damaged(2);
  Journal& journal = plan.journal;
  journal.run = std::string(lines[0].substr(kJournalHead.size()));
  for (size_t k = 1; k < lines.size(); ++k) {
    const std::optional<EntryLine> line = ParseEntryLine(lines[k]);
    if (!line) return damaged(k + 1);
    Entry entry{std::string(line->name), line->write, line->existed, line->size, line->hash};
    for (const Entry& earlier : journal.entries)
      if (earlier.target == entry.target) return damaged(k + 1);
    journal.entries.push_back(std::move(entry));
  }

  // Which files of the run are there: any look that fails stops here.
  run_ = journal.run;
  bool working_files = false;
  struct State {
    bool target = false, fresh = false, backup = false;
  };
  std::vector<State> states(journal.entries.size());
  for (size_t i = 0; i < journal.entries.size(); ++i) {
    const Entry& e = journal.entries[i];
    State& st = states[i];
    const Result<bool> target = Present(e.target);
    if (target.failed()) return target.failure;
    st.target = target.value;
    if (e.write) {
      const Result<bool> fresh = Present(NewName(i));
      if (fresh.failed()) return fresh.failure;
      st.fresh = fresh.value;
    }
    if (e.existed) {
      const Result<bool> backup = Present(BackupName(i));
      if (backup.failed()) return backup.failure;
      st.backup = backup.value;
    }
    working_files = working_files || st.fresh || st.backup;
  }
  auto foreign = [&](const std::string& name) { return Failed(FailureCode::kJournalForeign, kJournalName, name); };

  // Every file must be as the run can have left it.
  for (size_t i = 0; i < journal.entries.size(); ++i) {
    const Entry& e = journal.entries[i];
    const State& st = states[i];
    if (st.fresh) {
      const Result<bool> holds = HoldsNewContent(NewName(i), e);
      if (holds.failed()) return holds.failure;
      if (!holds.value) return foreign(NewName(i));
    }
    // A backup and the file both there, before the new content went in: the
    // backup would go over a file the run did not make.
    if (st.backup && st.target && (st.fresh || !e.write)) return foreign(e.target);
    // A written file in place (its new content no longer beside it) that
    // recovery would remove or put the backup over: it must be the run's.
    const bool in_place = e.write && !st.fresh && st.target && (st.backup || !e.existed);
    if (in_place || (!working_files && e.write && st.target)) {
      const Result<bool> holds = HoldsNewContent(e.target, e);
      if (holds.failed()) return holds.failure;
      if (!holds.value) return foreign(e.target);
    }
  }
  if (working_files) {
    plan.action = PendingRecovery::kRestore;
    return plan;
  }
  // No working file of the run. Only a run that made new files alone leaves
  // none once it has swapped everything in (every file then holds its new
  // content, checked above); anything else is not this area's journal.
  for (size_t i = 0; i < journal.entries.size(); ++i) {
    const Entry& e = journal.entries[i];
    if (e.existed || !states[i].target) return foreign(e.target);
  }
  plan.action = PendingRecovery::kKeepFinished;
  return plan;
}

Result<DataArea::PendingRecovery> DataArea::Pending() {
  const Result<Plan> plan = PlanRecovery();
  if (plan.failed()) return plan.failure;
  return plan.value.action;
}

Failure DataArea::Recover() {
  const Result<Plan> plan = PlanRecovery();
  if (plan.failed()) return plan.failure;
  const std::string journal_path = PathOf(kJournalName);
  switch (plan.value.action) {
    case PendingRecovery::kNone:
      // The backups go only when the journal is certainly gone.
      return RemoveLeftovers(true);
    case PendingRecovery::kDropUnfinished:
      if (const Failure f = fs_.Remove(journal_path); f.failed()) return Failed(FailureCode::kCannotRestore, kJournalName, f.reason);
      listed_ = false;
      return RemoveLeftovers(false);
    case PendingRecovery::kRestore:
      run_ = plan.value.journal.run;
      if (Failure failure = Rollback(plan.value.journal.entries); failure.failed()) return failure;
      return RemoveLeftovers(false);
    case PendingRecovery::kKeepFinished:
      if (const Failure f = fs_.Remove(journal_path); f.failed()) return Failed(FailureCode::kCannotRestore, kJournalName, f.reason);
      listed_ = false;
      if (const Failure f = fs_.Sync(folder_); f.failed()) return Failed(FailureCode::kCannotRestore, "", f.reason);
      return RemoveLeftovers(true);
  }
  return {};
}

Failure RecoverDataArea(FileSystem& fs, const Text& folder) {
  if (folder.empty()) return {};
  DataArea area(fs, folder);
  const Result<PathKind> journal = fs.Look(area.PathOf(DataArea::kJournalName));
  if (journal.failed()) return Failure{FailureCode::kCannotCheck, journal.failure.file, journal.failure.reason};
  if (journal.value == PathKind::kMissing) return {};
  return area.Lock();  // restores; the destructor unlocks
}

}  // namespace dz
