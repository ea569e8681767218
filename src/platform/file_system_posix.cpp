#include "platform/file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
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

class LocalFs final : public FileSystem {
 public:
  Result<std::string> ReadAll(const std::string& path) override {
    std::error_code ec;
    if (fs::is_directory(ToPath(path), ec)) return Failure{FailureCode::kCannotRead, path, "is a folder, not a file"};
    errno = 0;
    std::ifstream in(ToPath(path), std::ios::binary);
    if (!in) return CannotRead(path, errno);
    // Read into a buffer of the file's size, then whatever was added since.
    std::string bytes;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0) {
      in.clear();  // no size to know: read it as it comes
      size = 0;
    } else {
      in.seekg(0, std::ios::beg);
    }
    if (size > 0) {
      bytes.resize(static_cast<size_t>(size));
      in.read(bytes.data(), size);
      bytes.resize(static_cast<size_t>(in.gcount()));
    }
    if (in.good()) bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) return CannotRead(path, errno);
    return bytes;
  }

  Failure WriteAll(const std::string& path, std::string_view bytes) override {
    std::ofstream out(ToPath(path), std::ios::binary | std::ios::trunc);
    if (!out) return CannotWrite(path, Reason());
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) return CannotWrite(path, Reason());
    return {};
  }

  Failure CreateExclusive(const std::string& path, std::string_view bytes) override {
    std::FILE* f = std::fopen(path.c_str(), "wbx");
    if (!f) return CannotWrite(path, Reason());
    Failure failure;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) failure = CannotWrite(path, Reason());
    if (std::fclose(f) != 0 && !failure) failure = CannotWrite(path, Reason());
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

  bool Exists(const std::string& path) override {
    std::error_code ec;
    return fs::exists(ToPath(path), ec);
  }

  bool IsDirectory(const std::string& path) override {
    std::error_code ec;
    return fs::is_directory(ToPath(path), ec);
  }
};

}  // namespace

FileSystem& LocalFileSystem() {
  static LocalFs instance;
  return instance;
}

}  // namespace dz
