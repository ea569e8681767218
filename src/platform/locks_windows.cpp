#include "platform/locks.h"

#include <windows.h>

#include "platform/windows_text.h"

namespace dz {

namespace {

// The identity of a file: its volume and its number there.
struct FileId {
  DWORD volume = 0;
  DWORD high = 0;
  DWORD low = 0;
  bool operator==(const FileId&) const = default;
};

bool IdOf(HANDLE file, FileId& id) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return false;
  id = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
  return true;
}

// True when the path itself (not a link's target) names the file open as `file`.
bool SameFile(HANDLE file, const std::wstring& path) {
  HANDLE at_path = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (at_path == INVALID_HANDLE_VALUE) return false;
  FileId open_id, path_id;
  const bool same = IdOf(file, open_id) && IdOf(at_path, path_id) && open_id == path_id;
  CloseHandle(at_path);
  return same;
}

// LockFileEx: the lock belongs to the open handle, so two opens conflict even
// in one process, and the system lets it go when the process ends. Every
// holder opens the file without sharing its deletion, so nobody removes or
// replaces the lock file while it is open.
class HandleLock final : public FileLock {
 public:
  HandleLock(HANDLE file, std::wstring path) : file_(file), path_(std::move(path)) {}
  ~HandleLock() override {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  }

  bool StillHeld() override { return file_ != INVALID_HANDLE_VALUE && SameFile(file_, path_); }

  void Release() override {
    if (file_ == INVALID_HANDLE_VALUE) return;
    const bool ours = SameFile(file_, path_);
    CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    // Whoever opened the file meanwhile keeps it: an open file cannot be
    // removed, so this removal then fails.
    if (ours) DeleteFileW(path_.c_str());
  }

 private:
  HANDLE file_;
  std::wstring path_;
};

}  // namespace

Result<std::unique_ptr<FileLock>> TryLockFile(const std::string& path) {
  const Failure busy{FailureCode::kDataAreaInUse, path};
  const std::wstring wide = windows::Widen(path);
  // A holder removes the file as it lets go, unless it is open; should the
  // path name another file once the lock is taken, the lock is taken again.
  // A removal still pending makes the file unopenable a moment: wait for it.
  for (int attempt = 0; attempt < 100; ++attempt) {
    // A folder is refused at once (it is never openable as a file); a link
    // (a reparse point) is opened as itself, not followed, and refused below.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      return Failure{FailureCode::kLockNotFile, path, "is a folder"};
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      const DWORD code = GetLastError();
      if (code == ERROR_ACCESS_DENIED && attempt + 1 < 100) {
        Sleep(10);
        continue;
      }
      return Failure{FailureCode::kCannotLock, path, windows::ErrorText(code)};
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file, &info)) {
      const DWORD code = GetLastError();
      CloseHandle(file);
      return Failure{FailureCode::kCannotLock, path, windows::ErrorText(code)};
    }
    if ((info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) ||
        GetFileType(file) != FILE_TYPE_DISK) {
      CloseHandle(file);
      return Failure{FailureCode::kLockNotFile, path,
                     (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? "is a symbolic link" : "is not a regular file"};
    }
    OVERLAPPED whole{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
      const DWORD code = GetLastError();
      CloseHandle(file);
      if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING) return busy;
      return Failure{FailureCode::kCannotLock, path, windows::ErrorText(code)};
    }
    if (SameFile(file, wide)) return std::unique_ptr<FileLock>(std::make_unique<HandleLock>(file, wide));
    CloseHandle(file);
  }
  return busy;
}

}  // namespace dz
