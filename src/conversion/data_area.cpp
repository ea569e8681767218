#include "conversion/data_area.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <set>

#include "platform/locks.h"
#include "text/utf.h"

namespace dz {

namespace {

constexpr const char* kJournalHead = "dizidoviz journal 1";
constexpr const char* kJournalEnd = "end";
constexpr std::string_view kBackupPrefix = "dizidoviz.bak.";
constexpr std::string_view kNewPrefix = "dizidoviz.new.";

bool DefaultProcessAlive(long pid) { return ProcessIsRunning(pid); }

// The data areas this process holds now. A lock file of this process for a
// folder not in the set was left behind by an earlier conversion whose lock
// could not be removed.
std::set<std::string>& HeldFolders() {
  static std::set<std::string> folders;
  return folders;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

}  // namespace

std::string DataAreaFolderPath(const Text& folder) {
  if (folder.empty()) return {};
  std::string path = ToUtf8(folder);
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.back() != '/') path += '/';
  return path;
}

DataArea::DataArea(FileSystem& fs, const Text& folder, ProcessAlive process_alive)
    : fs_(fs), folder_(DataAreaFolderPath(folder)), process_alive_(std::move(process_alive)) {
  if (!process_alive_) process_alive_ = DefaultProcessAlive;
}

DataArea::~DataArea() {
  std::string ignored;
  if (locked_) Unlock(ignored);
}

std::string DataArea::BackupName(size_t i) { return std::string(kBackupPrefix) + std::to_string(i); }
std::string DataArea::NewName(size_t i) { return std::string(kNewPrefix) + std::to_string(i); }

std::string DataArea::Describe(const std::string& action, const std::string& name, const std::string& reason) const {
  return action + " " + PathOf(name) + ": " + reason;
}

bool DataArea::Lock(std::string& error) {
  if (locked_) return true;
  if (folder_.empty()) {
    error = "No data area folder is set (nowdata.ini).";
    return false;
  }
  const std::string lock_path = PathOf(kLockName);
  const std::string content = std::to_string(CurrentProcessId()) + "\n";
  std::string reason;
  bool taken = fs_.CreateExclusive(lock_path, content, reason);
  if (!taken && fs_.Exists(lock_path)) {
    // Another conversion holds the data area, unless its process is gone.
    std::string holder;
    std::string read_error;
    long pid = 0;
    if (fs_.ReadAll(lock_path, holder, read_error)) {
      std::from_chars(holder.data(), holder.data() + holder.size(), pid);
      bool own = pid == CurrentProcessId();
      bool stale = own ? !HeldFolders().count(folder_) : pid > 0 && !process_alive_(pid);
      if (stale) {
        std::string remove_error;
        if (fs_.Remove(lock_path, remove_error)) taken = fs_.CreateExclusive(lock_path, content, reason);
        else reason = remove_error;
      }
    }
    if (!taken && fs_.Exists(lock_path)) {
      error = "The data area " + folder_ + " is in use by another conversion (lock file " + lock_path +
              "). Try again when it has finished; if no conversion is running, remove the lock file.";
      return false;
    }
  }
  if (!taken) {
    error = Describe("Could not lock the data area: cannot create", kLockName, reason);
    return false;
  }
  locked_ = true;
  HeldFolders().insert(folder_);
  listed_ = false;
  if (!Recover(error)) {
    std::string ignored;
    Unlock(ignored);
    return false;
  }
  return true;
}

bool DataArea::Unlock(std::string& error) {
  if (!locked_) return true;
  locked_ = false;
  HeldFolders().erase(folder_);
  std::string reason;
  if (!fs_.Remove(PathOf(kLockName), reason)) {
    error = Describe("Could not remove the lock file", kLockName, reason);
    return false;
  }
  return true;
}

bool DataArea::Resolve(const std::string& name, std::string& actual, std::string& error) {
  actual.clear();
  if (fs_.Exists(PathOf(name))) {
    actual = name;
    return true;
  }
  if (!listed_) {
    std::string reason;
    if (!fs_.List(folder_, listing_, reason)) {
      error = "Could not list the data area " + folder_ + ": " + reason;
      return false;
    }
    std::sort(listing_.begin(), listing_.end());
    listed_ = true;
  }
  for (const std::string& candidate : listing_) {
    if (EqualIgnoringCase(candidate, name) && fs_.Exists(PathOf(candidate))) {
      actual = candidate;
      break;
    }
  }
  return true;
}

bool DataArea::Read(const std::string& name, std::string& bytes, bool& exists, std::string& error) {
  bytes.clear();
  exists = false;
  std::string actual;
  if (!Resolve(name, actual, error)) return false;
  if (actual.empty()) return true;
  std::string reason;
  if (!fs_.ReadAll(PathOf(actual), bytes, reason)) {
    error = Describe("Could not read", actual, reason);
    return false;
  }
  exists = true;
  return true;
}

DataFiles::Loader DataArea::Loader() {
  return [this](const std::string& name, std::string& bytes, bool& exists, std::string& error) {
    return Read(name, bytes, exists, error);
  };
}

bool DataArea::Commit(const std::vector<DataFiles::Change>& changes, std::string& error) {
  if (changes.empty()) return true;
  // What is to happen to which file, decided before anything changes.
  std::vector<Entry> entries;
  std::vector<const std::string*> contents;
  for (const DataFiles::Change& change : changes) {
    Entry entry;
    entry.write = !change.deleted;
    if (entry.write) {
      entry.target = change.name;
      entry.existed = fs_.Exists(PathOf(change.name));
      std::string actual;
      if (!entry.existed && !Resolve(change.name, actual, error)) return false;
      if (!actual.empty()) {
        // The file was read under another case of its name: the one written
        // with the exact name takes its place.
        entries.push_back({actual, false, true});
        contents.push_back(&change.bytes);
      }
    } else {
      if (!Resolve(change.name, entry.target, error)) return false;
      if (entry.target.empty()) continue;  // gone already
      entry.existed = true;
    }
    entries.push_back(entry);
    contents.push_back(&change.bytes);
  }
  if (entries.empty()) return true;

  std::string journal = std::string(kJournalHead) + "\n";
  for (const Entry& e : entries)
    journal += std::string(e.write ? "W" : "D") + "\t" + (e.existed ? "1" : "0") + "\t" + e.target + "\n";
  journal += std::string(kJournalEnd) + "\n";
  std::string reason;
  if (!fs_.CreateExclusive(PathOf(kJournalName), journal, reason)) {
    error = Describe("Could not write the journal", kJournalName, reason);
    std::string ignored;
    fs_.Remove(PathOf(kJournalName), ignored);  // a partly written journal restores nothing
    return false;
  }

  auto fail = [&](const std::string& message) {
    error = message + ". The data area was left as it was before the conversion.";
    std::string rollback_error;
    if (!Rollback(entries, rollback_error)) {
      error = message + ". Restoring the data area failed too (" + rollback_error +
              "); it is restored when the next conversion starts.";
    }
    return false;
  };

  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].write) continue;
    if (!fs_.WriteAll(PathOf(NewName(i)), *contents[i], reason))
      return fail(Describe("Could not write", entries[i].target, reason));
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].existed) continue;
    if (!fs_.Rename(PathOf(entries[i].target), PathOf(BackupName(i)), reason))
      return fail(Describe(entries[i].write ? "Could not replace" : "Could not delete", entries[i].target, reason));
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!entries[i].write) continue;
    if (!fs_.Rename(PathOf(NewName(i)), PathOf(entries[i].target), reason))
      return fail(Describe("Could not write", entries[i].target, reason));
  }
  if (!fs_.Remove(PathOf(kJournalName), reason))
    return fail(Describe("Could not finish writing: cannot remove the journal", kJournalName, reason));

  // Done. Backups that cannot be removed now are removed by the next Lock.
  listed_ = false;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].existed) fs_.Remove(PathOf(BackupName(i)), reason);
  }
  return true;
}

bool DataArea::Rollback(const std::vector<Entry>& entries, std::string& error) {
  bool ok = true;
  std::string reason;
  for (size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    const std::string target = PathOf(e.target);
    if (e.existed) {
      const std::string backup = PathOf(BackupName(i));
      if (fs_.Exists(backup) && !fs_.Rename(backup, target, reason)) {
        error = Describe("cannot restore", e.target, reason);
        ok = false;
      }
    } else if (fs_.Exists(target) && !fs_.Remove(target, reason)) {
      error = Describe("cannot remove", e.target, reason);
      ok = false;
    }
    const std::string fresh = PathOf(NewName(i));
    if (fs_.Exists(fresh) && !fs_.Remove(fresh, reason)) {
      error = Describe("cannot remove", NewName(i), reason);
      ok = false;
    }
  }
  // The journal goes only when everything is back, so that the next start
  // can finish the work.
  if (ok && !fs_.Remove(PathOf(kJournalName), reason)) {
    error = Describe("cannot remove", kJournalName, reason);
    ok = false;
  }
  listed_ = false;
  return ok;
}

bool DataArea::RemoveLeftovers(bool backups_too, std::string& error) {
  std::vector<std::string> names;
  std::string reason;
  if (!fs_.List(folder_, names, reason)) {
    error = "Could not list the data area " + folder_ + ": " + reason;
    return false;
  }
  for (const std::string& name : names) {
    bool leftover = name.starts_with(kNewPrefix) || (backups_too && name.starts_with(kBackupPrefix));
    if (leftover && !fs_.Remove(PathOf(name), reason)) {
      error = Describe("Could not remove the left-over working file", name, reason);
      return false;
    }
  }
  listed_ = false;
  return true;
}

bool DataArea::Recover(std::string& error) {
  const std::string journal_path = PathOf(kJournalName);
  if (!fs_.Exists(journal_path)) return RemoveLeftovers(true, error);

  std::string journal;
  std::string reason;
  if (!fs_.ReadAll(journal_path, journal, reason)) {
    error = Describe("Could not read the journal of an interrupted conversion", kJournalName, reason);
    return false;
  }
  std::vector<std::string_view> lines = SplitLines(journal);
  bool complete = lines.size() >= 2 && lines.front() == kJournalHead && lines.back() == kJournalEnd;
  if (!complete) {
    // The program died while writing the journal: nothing was changed yet.
    if (!RemoveLeftovers(false, error)) return false;
    if (!fs_.Remove(journal_path, reason)) {
      error = Describe("Could not remove the journal of an interrupted conversion", kJournalName, reason);
      return false;
    }
    return true;
  }
  std::vector<Entry> entries;
  for (size_t k = 1; k + 1 < lines.size(); ++k) {
    std::string_view line = lines[k];
    if (line.size() < 5 || line[1] != '\t' || line[3] != '\t' || (line[0] != 'W' && line[0] != 'D')) {
      error = "The journal " + journal_path + " of an interrupted conversion is damaged (line " +
              std::to_string(k + 1) + "); the data area was not changed. Restore the files named in it by hand.";
      return false;
    }
    Entry e;
    e.write = line[0] == 'W';
    e.existed = line[2] == '1';
    e.target = std::string(line.substr(4));
    entries.push_back(std::move(e));
  }
  std::string rollback_error;
  if (!Rollback(entries, rollback_error)) {
    error = "Could not restore the data area after an interrupted conversion: " + rollback_error;
    return false;
  }
  return RemoveLeftovers(false, error);
}

bool RecoverDataArea(FileSystem& fs, const Text& folder, std::string& error) {
  if (folder.empty()) return true;
  DataArea area(fs, folder);
  if (!fs.Exists(area.PathOf(DataArea::kJournalName))) return true;
  if (!area.Lock(error)) return false;  // restores
  return area.Unlock(error);
}

}  // namespace dz
