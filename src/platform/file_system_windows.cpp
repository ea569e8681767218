#include "platform/file_system.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>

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

Failure CannotWrite(const std::string& path, std::string reason) {
  return Failure{FailureCode::kCannotWrite, path, std::move(reason)};
}

// A failure to read: the system's reason, or that it refused access.
Failure CannotRead(const std::string& path, DWORD code) {
  return Failure{code == ERROR_ACCESS_DENIED ? FailureCode::kAccessDenied : FailureCode::kCannotRead, path,
                 windows::ErrorText(code)};
}

Failure WriteEverything(HANDLE file, const std::string& path, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return CannotWrite(path, LastErrorText());
    bytes.remove_prefix(written);
  }
  return {};
}

// Opens `path` for writing with the given disposition and writes `bytes`:
// from its start (`access` GENERIC_WRITE) or at its end (FILE_APPEND_DATA).
Failure WriteNew(const std::string& path, std::string_view bytes, DWORD disposition, DWORD access = GENERIC_WRITE) {
  Handle file(CreateFileW(Widen(path).c_str(), access, FILE_SHARE_READ, nullptr, disposition,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.Valid()) return CannotWrite(path, LastErrorText());
  // Into a file on a disk only: not a device (NUL, CON), not a pipe.
  if (GetFileType(file.get()) != FILE_TYPE_DISK) return CannotWrite(path, "is a device or a pipe");
  return WriteEverything(file.get(), path, bytes);
}

Failure TooLarge(const std::string& path, uint64_t max_bytes) {
  return Failure{FailureCode::kFileTooLarge, path, "larger than " + std::to_string(max_bytes) + " bytes"};
}

DWORD Attributes(const std::string& path) { return GetFileAttributesW(Widen(path).c_str()); }

class LocalFs final : public FileSystem {
 public:
  Result<std::string> ReadAll(const std::string& path, uint64_t max_bytes) override {
    const DWORD attributes = Attributes(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      return Failure{FailureCode::kCannotRead, path, "is a folder, not a file"};
    Handle file(CreateFileW(Widen(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return CannotRead(path, GetLastError());
    // Only a file on a disk is read: not a device (NUL, CON, COM1), not a pipe.
    if (GetFileType(file.get()) != FILE_TYPE_DISK)
      return Failure{FailureCode::kNotRegularFile, path, "is a device or a pipe"};
    LARGE_INTEGER size;
    if (!GetFileSizeEx(file.get(), &size)) return CannotRead(path, GetLastError());
    if (static_cast<uint64_t>(size.QuadPart) > max_bytes) return TooLarge(path, max_bytes);
    std::string bytes;
    bytes.reserve(static_cast<size_t>(size.QuadPart));
    char buffer[1 << 16];
    for (;;) {
      DWORD read = 0;
      if (!ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) return CannotRead(path, GetLastError());
      if (read == 0) return bytes;
      bytes.append(buffer, read);
      if (bytes.size() > max_bytes) return TooLarge(path, max_bytes);
    }
  }

  Failure WriteAll(const std::string& path, std::string_view bytes) override {
    return WriteNew(path, bytes, CREATE_ALWAYS);
  }

  Failure Append(const std::string& path, std::string_view bytes) override {
    return WriteNew(path, bytes, OPEN_ALWAYS, FILE_APPEND_DATA);
  }

  Failure CreateExclusive(const std::string& path, std::string_view bytes) override {
    return WriteNew(path, bytes, CREATE_NEW);
  }

  Failure Remove(const std::string& path) override {
    const DWORD attributes = Attributes(path);
    const bool ok = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)
                        ? RemoveDirectoryW(Widen(path).c_str())
                        : DeleteFileW(Widen(path).c_str());
    if (!ok) return CannotWrite(path, LastErrorText());
    return {};
  }

  Failure Rename(const std::string& from, const std::string& to) override {
    // The replacement is on the disk when the call returns.
    if (!MoveFileExW(Widen(from).c_str(), Widen(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return CannotWrite(from, LastErrorText());
    return {};
  }

  Result<std::vector<std::string>> List(const std::string& folder) override {
    std::vector<std::string> names;
    std::wstring pattern = Widen(folder);
    if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(pattern.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_NOT_FOUND) return names;  // an empty folder (a drive's root)
      return Failure{FailureCode::kCannotList, folder, LastErrorText()};
    }
    do {
      const std::wstring_view name = entry.cFileName;
      if (name != L"." && name != L"..") names.push_back(Narrow(name));
    } while (FindNextFileW(search, &entry));
    const DWORD last = GetLastError();
    FindClose(search);
    if (last != ERROR_NO_MORE_FILES) return Failure{FailureCode::kCannotList, folder, windows::ErrorText(last)};
    return names;
  }

  Failure Sync(const std::string& path) override {
    // Windows cannot put a folder's entries on the disk by themselves; the
    // renames that change them are written through instead (see Rename).
    const DWORD attributes = Attributes(path);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
    Handle file(CreateFileW(Widen(path).c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid() || !FlushFileBuffers(file.get())) return CannotWrite(path, LastErrorText());
    return {};
  }

  Result<std::unique_ptr<FileLock>> TryLock(const std::string& path) override { return TryLockFile(path); }

  Result<PathKind> Look(const std::string& path) override {
    const DWORD attributes = Attributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      // Only these say that nothing is there; anything else (a share that
      // does not answer, no access) leaves it unknown.
      const DWORD code = GetLastError();
      if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND || code == ERROR_INVALID_NAME ||
          code == ERROR_INVALID_DRIVE)
        return PathKind::kMissing;
      return Failure{FailureCode::kCannotCheck, path, windows::ErrorText(code)};
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return PathKind::kFolder;
    if (attributes & FILE_ATTRIBUTE_DEVICE) return PathKind::kOther;
    return PathKind::kFile;
  }
};

}  // namespace

FileSystem& LocalFileSystem() {
  static LocalFs instance;
  return instance;
}

}  // namespace dz
