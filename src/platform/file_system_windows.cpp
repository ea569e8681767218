#include "platform/file_system.h"

#include <windows.h>

#include "platform/windows_text.h"

namespace dz {

namespace {

using windows::LastErrorText;
using windows::Narrow;
using windows::Widen;

// A handle closed when it goes out of scope.
class Handle {
 public:
  explicit Handle(HANDLE h) : h_(h) {}
  ~Handle() {
    if (Valid()) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool Valid() const { return h_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool WriteEverything(HANDLE file, std::string_view bytes, std::string& error) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) {
      error = LastErrorText();
      return false;
    }
    bytes.remove_prefix(written);
  }
  return true;
}

// Opens `path` for writing with the given disposition and writes `bytes`.
bool WriteNew(const std::string& path, std::string_view bytes, DWORD disposition, std::string& error) {
  Handle file(CreateFileW(Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, disposition,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) {
    error = LastErrorText();
    return false;
  }
  return WriteEverything(file.get(), bytes, error);
}

DWORD Attributes(const std::string& path) { return GetFileAttributesW(Widen(path).c_str()); }

class LocalFs final : public FileSystem {
 public:
  bool ReadAll(const std::string& path, std::string& bytes, std::string& error) override {
    const DWORD attributes = Attributes(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      error = "is a folder, not a file";
      return false;
    }
    Handle file(CreateFileW(Widen(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) {
      error = LastErrorText();
      return false;
    }
    bytes.clear();
    LARGE_INTEGER size;
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) bytes.reserve(static_cast<size_t>(size.QuadPart));
    char buffer[1 << 16];
    for (;;) {
      DWORD read = 0;
      if (!ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) {
        error = LastErrorText();
        return false;
      }
      if (read == 0) return true;
      bytes.append(buffer, read);
    }
  }

  bool WriteAll(const std::string& path, std::string_view bytes, std::string& error) override {
    return WriteNew(path, bytes, CREATE_ALWAYS, error);
  }

  bool CreateExclusive(const std::string& path, std::string_view bytes, std::string& error) override {
    return WriteNew(path, bytes, CREATE_NEW, error);
  }

  bool Remove(const std::string& path, std::string& error) override {
    const DWORD attributes = Attributes(path);
    const bool ok = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
                        ? RemoveDirectoryW(Widen(path).c_str())
                        : DeleteFileW(Widen(path).c_str());
    if (!ok) error = LastErrorText();
    return ok;
  }

  bool Rename(const std::string& from, const std::string& to, std::string& error) override {
    // The replacement is on the disk when the call returns.
    if (!MoveFileExW(Widen(from).c_str(), Widen(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      error = LastErrorText();
      return false;
    }
    return true;
  }

  bool List(const std::string& folder, std::vector<std::string>& names, std::string& error) override {
    names.clear();
    std::wstring pattern = Widen(folder);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_NOT_FOUND) return true;  // an empty folder (a drive's root)
      error = LastErrorText();
      return false;
    }
    do {
      const std::wstring_view name = entry.cFileName;
      if (name != L"." && name != L"..") names.push_back(Narrow(name));
    } while (FindNextFileW(search, &entry));
    const DWORD last = GetLastError();
    FindClose(search);
    if (last != ERROR_NO_MORE_FILES) {
      error = windows::ErrorText(last);
      return false;
    }
    return true;
  }

  bool Sync(const std::string& path, std::string& error) override {
    // Windows cannot put a folder's entries on the disk by themselves; the
    // renames that change them are written through instead (see Rename).
    if (IsDirectory(path)) return true;
    Handle file(CreateFileW(Widen(path).c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid() || !FlushFileBuffers(file.get())) {
      error = LastErrorText();
      return false;
    }
    return true;
  }

  LockAttempt TryLock(const std::string& path, std::unique_ptr<FileLock>& lock, std::string& error) override {
    return TryLockFile(path, lock, error);
  }

  bool Exists(const std::string& path) override { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }

  bool IsDirectory(const std::string& path) override {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
};

}  // namespace

FileSystem& LocalFileSystem() {
  static LocalFs instance;
  return instance;
}

}  // namespace dz
