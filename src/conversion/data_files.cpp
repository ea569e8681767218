/*
 * Keeps one Entry per file name in files_, filled from the loader on first use and served from
 * memory afterwards. Open, OpenTail, Exists, Existing and Delete all go through Load. Each entry
 * keeps the loaded original, the current bytes and flags saying whether it existed, was deleted,
 * was touched or was replaced. Settle moves the settled front of a new or replaced file's bytes to
 * the stager and advances staged. Changes and TakeChanges walk the map to report what differs from
 * the data area.
 */
#include "conversion/data_files.h"

#include <algorithm>
#include <utility>

namespace dz {

Result<DataFiles::Entry*> DataFiles::Load(const std::string& name) {
  // Entries live in a std::map, whose element pointers stay valid across later insertions, so
  // callers may keep the returned pointer.
  auto it = files_.find(name);
  if (it != files_.end()) return &it->second;
  Result<std::optional<std::string>> read = loader_(name);
  if (read.failed()) {
    // The loader's failure gets this file's name when it has none, so every failure from here
    // names a file.
    if (read.failure.file.empty()) read.failure.file = name;
    // Nothing is stored on failure, so the next call asks the loader again.
    return read.failure;
  }
  Entry entry;
  entry.existed = read.value.has_value();
  if (entry.existed) entry.original = std::move(*read.value);
  // bytes starts equal to original, so a file that is opened but left unchanged is not reported by
  // CollectChanges.
  entry.bytes = entry.original;
  return &files_.emplace(name, std::move(entry)).first->second;
}

Result<std::string*> DataFiles::Open(const std::string& name) {
  Result<Entry*> loaded = Load(name);
  if (loaded.failed()) return loaded.failure;
  Entry* e = loaded.value;
  // Reopening a deleted file revives it empty; replaced, set by Delete for an existing file, keeps
  // it counted as a change.
  if (e->deleted) {
    e->deleted = false;
    e->bytes.clear();
  }
  // Set even when the caller never writes; CollectChanges then compares bytes with original to
  // decide.
  e->touched = true;
  return &e->bytes;
}

Result<DataFiles::Tail> DataFiles::OpenTail(const std::string& name) {
  const Result<std::string*> image = Open(name);
  if (image.failed()) return image.failure;
  // The lookup always finds the entry, because Open succeeded only after Load inserted it.
  return Tail{image.value, files_.find(name)->second.staged};
}

Failure DataFiles::Settle(const std::string& name, uint64_t end) {
  if (!stager_) return {};
  auto it = files_.find(name);
  if (it == files_.end()) return {};
  Entry& e = it->second;
  // Only a content of this conversion's own is staged: a changed file that
  // existed is compared whole with what it held.
  if (e.deleted || !e.touched || (e.existed && !e.replaced)) return {};
  // Clamped to what is held: with 4096 staged, 1000 held and end 10000, settled is 5096.
  const uint64_t settled = std::min<uint64_t>(end, e.staged + e.bytes.size());
  // Nothing is handed over before chunk_ bytes accumulate: with chunk 4096 and staged 0, settled
  // 3000 waits, while settled 5000 stages 5000 bytes at offset 0.
  if (settled <= e.staged || settled - e.staged < chunk_) return {};
  const size_t count = static_cast<size_t>(settled - e.staged);
  // If the stager fails, bytes and staged stay as they were.
  if (Failure failure = stager_(name, e.staged, std::string_view(e.bytes).substr(0, count)); failure.failed())
    return failure;
  // The handed-over front is dropped so bytes again begins at staged.
  e.bytes.erase(0, count);
  e.staged = settled;
  return {};
}

Result<bool> DataFiles::Exists(const std::string& name) {
  Result<Entry*> loaded = Load(name);
  if (loaded.failed()) return loaded.failure;
  const Entry* e = loaded.value;
  return !e->deleted && (e->existed || e->touched);
}

Result<const std::string*> DataFiles::Existing(const std::string& name) {
  const Result<bool> exists = Exists(name);
  if (exists.failed()) return exists.failure;
  if (!exists.value) return static_cast<const std::string*>(nullptr);
  const Result<std::string*> image = Open(name);
  if (image.failed()) return image.failure;
  return static_cast<const std::string*>(image.value);
}

void DataFiles::Delete(const std::string& name) {
  Entry* e = Load(name).value;
  // When Load gives no entry, one is made as existing, so the deletion still appears in Changes.
  if (!e) {
    Entry entry;
    entry.existed = true;  // unreadable, but there: deleting it is a change
    e = &files_.emplace(name, std::move(entry)).first->second;
  }
  e->deleted = true;
  e->touched = true;
  e->bytes.clear();
  // Reset so a reopened file stages from offset 0 again, which begins its content anew.
  e->staged = 0;
  if (e->existed) {
    // Begun anew if opened again: no longer compared with the old content.
    e->replaced = true;
    // Swapping with an empty string frees the old content's memory.
    std::string().swap(e->original);
  }
}

namespace {
// Untouched entries are skipped, and a deleted entry is reported only if it existed, so a file
// created and deleted in memory leaves no change. Take either copies or moves bytes out.
template <typename Files, typename Take>
std::vector<DataFiles::Change> CollectChanges(Files& files, Take take) {
  std::vector<DataFiles::Change> changes;
  for (auto& [name, e] : files) {
    if (!e.touched) continue;
    if (e.deleted) {
      if (e.existed) changes.push_back({name, true, {}});
    } else if (!e.existed || e.replaced || e.staged > 0 || e.bytes != e.original) {
      changes.push_back({name, false, take(e.bytes), e.staged});
    }
  }
  return changes;
}
}  // namespace

std::vector<DataFiles::Change> DataFiles::Changes() const {
  return CollectChanges(files_, [](const std::string& bytes) { return bytes; });
}

std::vector<DataFiles::Change> DataFiles::TakeChanges() {
  return CollectChanges(files_, [](std::string& bytes) { return std::exchange(bytes, std::string()); });
}

}  // namespace dz
