#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

namespace dz {

namespace {

namespace fs = std::filesystem;

fs::path ToPath(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string Reason(const std::error_code& ec) { return ec.message(); }
std::string Reason() { return std::strerror(errno); }

Failure CannotWrite(const std::string& path, std::string reason) {
  return Failure{FailureCode::kCannotWrite, path, std::move(reason)};
}

// A failure to read: the system's reason, or that it refused access.
Failure CannotRead(const std::string& path, int error_number) {
  return Failure{error_number == EACCES ? FailureCode::kAccessDenied : FailureCode::kCannotRead, path,
                 std::strerror(error_number)};
}

Failure TooLarge(const std::string& path, uint64_t max_bytes) {
  return Failure{FailureCode::kFileTooLarge, path, "larger than " + std::to_string(max_bytes) + " bytes"};
}

// What a file that is not regular is, for the failure's reason.
std::string KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "is a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device";
  if (S_ISSOCK(mode)) return "is a socket";
  return "is not a regular file";
}

class LocalFs final : public FileSystem {
 public:
  Result<std::string> ReadAll(const std::string& path, uint64_t max_bytes) override {
    // Opened without waiting, so that a FIFO cannot hold the program, and
    // judged by what is open, so that nothing is swapped in between.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
      const int e = errno;
      if (e == EISDIR) return Failure{FailureCode::kCannotRead, path, "is a folder, not a file"};
      return CannotRead(path, e);
    }
    struct Closer {
      int fd;
      ~Closer() { close(fd); }
    } closer{fd};
    struct stat info {};
    if (fstat(fd, &info) != 0) return CannotRead(path, errno);
    if (S_ISDIR(info.st_mode)) return Failure{FailureCode::kCannotRead, path, "is a folder, not a file"};
    if (!S_ISREG(info.st_mode)) return Failure{FailureCode::kNotRegularFile, path, KindOf(info.st_mode)};
    if (static_cast<uint64_t>(info.st_size) > max_bytes) return TooLarge(path, max_bytes);
    // Read what the size says, then whatever was added since, up to the limit.
    std::string bytes;
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t have = 0;
    for (;;) {
      if (have == bytes.size()) {
        if (bytes.size() > max_bytes) return TooLarge(path, max_bytes);
        bytes.resize(bytes.size() + (1 << 16));
      }
      const ssize_t got = read(fd, bytes.data() + have, bytes.size() - have);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return CannotRead(path, errno);
      if (got == 0) break;
      have += static_cast<size_t>(got);
    }
    bytes.resize(have);
    if (have > max_bytes) return TooLarge(path, max_bytes);
    return bytes;
  }

  Failure WriteAll(const std::string& path, std::string_view bytes) override {
    return WriteInto(path, bytes, O_TRUNC);
  }

  Failure Append(const std::string& path, std::string_view bytes) override {
    return WriteInto(path, bytes, O_APPEND);
  }

  Failure CreateExclusive(const std::string& path, std::string_view bytes) override {
    std::FILE* f = std::fopen(path.c_str(), "wbx");
    if (!f) return CannotWrite(path, Reason());
    Failure failure;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) failure = CannotWrite(path, Reason());
    if (std::fclose(f) != 0 && failure.ok()) failure = CannotWrite(path, Reason());
    return failure;
  }

  Failure Remove(const std::string& path) override {
    std::error_code ec;
    if (!fs::remove(ToPath(path), ec)) return CannotWrite(path, ec ? Reason(ec) : "no such file");
    return {};
  }

  Failure Rename(const std::string& from, const std::string& to) override {
    std::error_code ec;
    fs::rename(ToPath(from), ToPath(to), ec);
    if (ec) return CannotWrite(from, Reason(ec));
    return {};
  }

  Result<std::vector<std::string>> List(const std::string& folder) override {
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(ToPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
      std::u8string name = it->path().filename().u8string();
      names.emplace_back(name.begin(), name.end());
    }
    if (ec) return Failure{FailureCode::kCannotList, folder, Reason(ec)};
    return names;
  }

  Failure Sync(const std::string& path) override {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return CannotWrite(path, Reason());
    int rc;
    do rc = fsync(fd);
    while (rc != 0 && errno == EINTR);
    // Some file systems cannot sync a folder; that is no failure.
    Failure failure;
    if (rc != 0 && errno != EINVAL) failure = CannotWrite(path, Reason());
    close(fd);
    return failure;
  }

  Result<std::unique_ptr<FileLock>> TryLock(const std::string& path) override { return TryLockFile(path); }

  Result<PathKind> Look(const std::string& path) override {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
      // Only these say that nothing is there (or that a part of the path is
      // no folder, so nothing can be).
      if (errno == ENOENT || errno == ENOTDIR) return PathKind::kMissing;
      return Failure{FailureCode::kCannotCheck, path, Reason()};
    }
    if (S_ISREG(info.st_mode)) return PathKind::kFile;
    if (S_ISDIR(info.st_mode)) return PathKind::kFolder;
    return PathKind::kOther;
  }

 private:
  // Writes into a regular file only (O_TRUNC: anew, O_APPEND: at its end); a
  // FIFO without a reader fails at once instead of holding the program.
  static Failure WriteInto(const std::string& path, std::string_view bytes, int how) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | how | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0666);
    if (fd < 0) return CannotWrite(path, Reason());
    Failure failure;
    struct stat info {};
    if (fstat(fd, &info) != 0) {
      failure = CannotWrite(path, Reason());
    } else if (!S_ISREG(info.st_mode)) {
      failure = CannotWrite(path, KindOf(info.st_mode));
    }
    while (failure.ok() && !bytes.empty()) {
      const ssize_t put = write(fd, bytes.data(), bytes.size());
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) failure = CannotWrite(path, Reason());
      if (put > 0) bytes.remove_prefix(static_cast<size_t>(put));
    }
    // Some file systems (network shares) report a failed write only here.
    if (close(fd) != 0 && failure.ok()) failure = CannotWrite(path, Reason());
    return failure;
  }
};

}  // namespace

FileSystem& LocalFileSystem() {
  static LocalFs instance;
  return instance;
}

}  // namespace dz
