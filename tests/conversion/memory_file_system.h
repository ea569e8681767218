// File systems for the conversion tests: an in-memory one, and a wrapper that
// fails (or "dies" at) a chosen operation so that every failure path of a
// conversion can be walked.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace dz::testing {

// Folders must be added before files are put into them; paths use "/".
class MemoryFileSystem : public FileSystem {
 public:
  std::map<std::string, std::string> files;
  std::set<std::string> folders;  // with a trailing "/"
  // Lock files held now, with the number of the lock that holds each.
  std::map<std::string, int> locks;
  // The operations that changed or synced something, in order ("write P",
  // "create P", "remove P", "rename P", "sync P").
  std::vector<std::string> log;

  void AddFolder(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    folders.insert(folder);
  }

  // The files of a folder by name.
  std::map<std::string, std::string> Snapshot(const std::string& folder) const {
    std::map<std::string, std::string> result;
    for (const auto& [path, bytes] : files) {
      if (path.starts_with(folder) && path.find('/', folder.size()) == std::string::npos)
        result[path.substr(folder.size())] = bytes;
    }
    return result;
  }

  Result<std::string> ReadAll(const std::string& path, uint64_t max_bytes) override {
    auto it = files.find(path);
    if (it == files.end()) return Failure{FailureCode::kCannotRead, path, kNoSuchFile};
    if (it->second.size() > max_bytes) return Failure{FailureCode::kFileTooLarge, path, "too large"};
    return it->second;
  }
  Failure WriteAll(const std::string& path, std::string_view bytes) override {
    if (!folders.count(Parent(path))) return Failure{FailureCode::kCannotWrite, path, kNoSuchFile};
    files[path] = std::string(bytes);
    log.push_back("write " + path);
    return {};
  }
  Failure Append(const std::string& path, std::string_view bytes) override {
    if (!folders.count(Parent(path))) return Failure{FailureCode::kCannotWrite, path, kNoSuchFile};
    files[path] += bytes;
    log.push_back("append " + path);
    return {};
  }
  Failure CreateExclusive(const std::string& path, std::string_view bytes) override {
    if (files.count(path)) return Failure{FailureCode::kCannotWrite, path, "File exists"};
    log.push_back("create " + path);
    return WriteAll(path, bytes);
  }
  Failure Remove(const std::string& path) override {
    if (!files.erase(path)) return Failure{FailureCode::kCannotWrite, path, kNoSuchFile};
    log.push_back("remove " + path);
    return {};
  }
  Failure Rename(const std::string& from, const std::string& to) override {
    auto it = files.find(from);
    if (it == files.end() || !folders.count(Parent(to))) return Failure{FailureCode::kCannotWrite, from, kNoSuchFile};
    std::string bytes = std::move(it->second);
    files.erase(it);
    files[to] = std::move(bytes);
    log.push_back("rename " + from);
    return {};
  }
  Result<std::vector<std::string>> List(const std::string& folder) override {
    std::string f = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    if (!folders.count(f)) return Failure{FailureCode::kCannotList, folder, kNoSuchFile};
    std::vector<std::string> names;
    for (const auto& [name, bytes] : Snapshot(f)) names.push_back(name);
    return names;
  }
  Failure Sync(const std::string& path) override {
    if (!files.count(path) && !folders.count(path)) return Failure{FailureCode::kCannotWrite, path, kNoSuchFile};
    log.push_back("sync " + path);
    return {};
  }
  Result<std::unique_ptr<FileLock>> TryLock(const std::string& path) override {
    if (!folders.count(Parent(path))) return Failure{FailureCode::kCannotLock, path, kNoSuchFile};
    if (locks.count(path)) return Failure{FailureCode::kDataAreaInUse, path};
    files.try_emplace(path);
    locks[path] = ++last_lock_;
    return std::unique_ptr<FileLock>(std::make_unique<Lock>(*this, path, last_lock_, files[path]));
  }
  Result<PathKind> Look(const std::string& path) override {
    if (files.count(path)) return PathKind::kFile;
    if (folders.count(path.ends_with('/') ? path : path + "/")) return PathKind::kFolder;
    return PathKind::kMissing;
  }

 private:
  // Held while its number is the path's; the file removed or replaced from
  // outside (a test erasing it or giving it other content) takes the lock
  // away.
  class Lock : public FileLock {
   public:
    Lock(MemoryFileSystem& fs, std::string path, int number, std::string content)
        : fs_(fs), path_(std::move(path)), number_(number), content_(std::move(content)) {}
    ~Lock() override { Drop(); }
    bool StillHeld() override {
      auto it = fs_.files.find(path_);
      return Owns() && it != fs_.files.end() && it->second == content_;
    }
    void Release() override {
      if (StillHeld()) fs_.files.erase(path_);
      Drop();
    }

   private:
    bool Owns() const {
      auto it = fs_.locks.find(path_);
      return it != fs_.locks.end() && it->second == number_;
    }
    void Drop() {
      if (Owns()) fs_.locks.erase(path_);
    }
    MemoryFileSystem& fs_;
    std::string path_;
    int number_;
    std::string content_;
  };

  static constexpr const char* kNoSuchFile = "No such file or directory";
  int last_lock_ = 0;
  static std::string Parent(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }
};

// Thrown by FaultyFileSystem when the program is to die at an operation.
struct SimulatedCrash : std::runtime_error {
  SimulatedCrash() : std::runtime_error("simulated crash") {}
};

// Counts the operations that can fail (look, read, write, append, create, remove,
// rename, list, sync, lock) and fails the one numbered `fail_at` (1-based;
// 0 = none).
// With `crash` the program "dies" there: the operation throws, every later
// operation fails without doing anything, and its locks are released as the
// system releases a dead process's locks (the lock file stays).
class FaultyFileSystem : public FileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& inner) : inner_(inner) {}

  int fail_at = 0;
  bool crash = false;
  // Every look at this path fails, as on a failing disk (not counted).
  std::string unreadable_path;
  int count = 0;
  bool dead = false;
  std::string failed_operation;  // what the failing operation was, for messages

  Result<std::string> ReadAll(const std::string& path, uint64_t max_bytes) override {
    if (Failure failure = Step("read " + path, FailureCode::kCannotRead, path); failure.failed()) return failure;
    return inner_.ReadAll(path, max_bytes);
  }
  Failure WriteAll(const std::string& path, std::string_view bytes) override {
    if (Failure failure = Step("write " + path, FailureCode::kCannotWrite, path); failure.failed()) {
      if (!dead && !path.empty()) IgnoreFailure(inner_.WriteAll(path, bytes.substr(0, bytes.size() / 2)));  // torn write
      return failure;
    }
    return inner_.WriteAll(path, bytes);
  }
  Failure Append(const std::string& path, std::string_view bytes) override {
    if (Failure failure = Step("append " + path, FailureCode::kCannotWrite, path); failure.failed()) {
      if (!dead && !path.empty()) IgnoreFailure(inner_.Append(path, bytes.substr(0, bytes.size() / 2)));  // torn write
      return failure;
    }
    return inner_.Append(path, bytes);
  }
  Failure CreateExclusive(const std::string& path, std::string_view bytes) override {
    if (Failure failure = Step("create " + path, FailureCode::kCannotWrite, path); failure.failed()) return failure;
    return inner_.CreateExclusive(path, bytes);
  }
  Failure Remove(const std::string& path) override {
    if (Failure failure = Step("remove " + path, FailureCode::kCannotWrite, path); failure.failed()) return failure;
    return inner_.Remove(path);
  }
  Failure Rename(const std::string& from, const std::string& to) override {
    if (Failure failure = Step("rename " + from, FailureCode::kCannotWrite, from); failure.failed()) return failure;
    return inner_.Rename(from, to);
  }
  Result<std::vector<std::string>> List(const std::string& folder) override {
    if (Failure failure = Step("list " + folder, FailureCode::kCannotList, folder); failure.failed()) return failure;
    return inner_.List(folder);
  }
  Failure Sync(const std::string& path) override {
    if (Failure failure = Step("sync " + path, FailureCode::kCannotWrite, path); failure.failed()) return failure;
    return inner_.Sync(path);
  }
  Result<std::unique_ptr<FileLock>> TryLock(const std::string& path) override {
    if (Failure failure = Step("lock " + path, FailureCode::kCannotLock, path); failure.failed()) {
      // Failed half-way: the lock file was made, but nothing holds it.
      if (!dead && inner_.Look(path).value == PathKind::kMissing) IgnoreFailure(inner_.WriteAll(path, ""));
      return failure;
    }
    Result<std::unique_ptr<FileLock>> inner_lock = inner_.TryLock(path);
    if (inner_lock.failed()) return inner_lock;
    return std::unique_ptr<FileLock>(std::make_unique<Lock>(*this, std::move(inner_lock.value)));
  }
  // A look that fails is an I/O error: the file may well be there.
  Result<PathKind> Look(const std::string& path) override {
    if (path == unreadable_path) return Failure{FailureCode::kCannotCheck, path, "Input/output error"};
    if (Failure failure = Step("look " + path, FailureCode::kCannotCheck, path); failure.failed()) return failure;
    return inner_.Look(path);
  }

 private:
  // A dead program removes nothing: its lock is only released.
  class Lock : public FileLock {
   public:
    Lock(FaultyFileSystem& fs, std::unique_ptr<FileLock> inner) : fs_(fs), inner_(std::move(inner)) {}
    bool StillHeld() override { return !fs_.dead && inner_ && inner_->StillHeld(); }
    void Release() override {
      if (inner_ && !fs_.dead) inner_->Release();
      inner_.reset();
    }

   private:
    FaultyFileSystem& fs_;
    std::unique_ptr<FileLock> inner_;
  };

  // The failure of the operation `what` when it is the one to fail (or the
  // program is dead); empty otherwise.
  Failure Step(const std::string& what, FailureCode code, const std::string& path) {
    const Failure failure{code, path, "Input/output error"};
    if (dead) return failure;
    if (++count != fail_at) return {};
    failed_operation = what;
    if (crash) {
      dead = true;
      throw SimulatedCrash();
    }
    return failure;
  }

  FileSystem& inner_;
};

}  // namespace dz::testing
