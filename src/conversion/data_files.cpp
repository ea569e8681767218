#include "conversion/data_files.h"

#include <utility>

namespace dz {

DataFiles::Entry* DataFiles::Load(const std::string& name, std::string& error) {
  auto it = files_.find(name);
  if (it != files_.end()) return &it->second;
  Entry entry;
  bool exists = false;
  if (!loader_(name, entry.original, exists, error)) return nullptr;
  entry.existed = exists;
  if (!exists) entry.original.clear();
  entry.bytes = entry.original;
  return &files_.emplace(name, std::move(entry)).first->second;
}

std::string* DataFiles::Open(const std::string& name, std::string& error) {
  Entry* e = Load(name, error);
  if (!e) return nullptr;
  if (e->deleted) {
    e->deleted = false;
    e->bytes.clear();
  }
  e->touched = true;
  return &e->bytes;
}

bool DataFiles::Exists(const std::string& name, std::string& error) {
  Entry* e = Load(name, error);
  if (!e) return false;
  return !e->deleted && (e->existed || e->touched);
}

void DataFiles::Delete(const std::string& name) {
  std::string ignored;
  Entry* e = Load(name, ignored);
  if (!e) {
    Entry entry;
    entry.existed = true;  // unreadable, but there: deleting it is a change
    e = &files_.emplace(name, std::move(entry)).first->second;
  }
  e->deleted = true;
  e->touched = true;
  e->bytes.clear();
}

namespace {
template <typename Files, typename Take>
std::vector<DataFiles::Change> CollectChanges(Files& files, Take take) {
  std::vector<DataFiles::Change> changes;
  for (auto& [name, e] : files) {
    if (!e.touched) continue;
    if (e.deleted) {
      if (e.existed) changes.push_back({name, true, {}});
    } else if (!e.existed || e.bytes != e.original) {
      changes.push_back({name, false, take(e.bytes)});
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

std::string* OpenImage(DataFiles& files, const std::string& name, std::string& error) {
  std::string reason;
  std::string* image = files.Open(name, reason);
  if (!image) error = "Could not open " + name + ": " + reason;
  return image;
}

}  // namespace dz
