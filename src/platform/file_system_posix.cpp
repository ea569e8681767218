#include "platform/file_system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace dz {

namespace {

namespace fs = std::filesystem;

fs::path ToPath(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string Reason(const std::error_code& ec) { return ec.message(); }
std::string Reason() { return std::strerror(errno); }

class LocalFs final : public FileSystem {
 public:
  bool ReadAll(const std::string& path, std::string& bytes, std::string& error) override {
    std::error_code ec;
    if (fs::is_directory(ToPath(path), ec)) {
      error = "is a folder, not a file";
      return false;
    }
    std::ifstream in(ToPath(path), std::ios::binary);
    if (!in) {
      error = Reason();
      return false;
    }
    // Read into a buffer of the file's size, then whatever was added since.
    bytes.clear();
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
    if (in.bad()) {
      error = Reason();
      return false;
    }
    return true;
  }

  bool WriteAll(const std::string& path, std::string_view bytes, std::string& error) override {
    std::ofstream out(ToPath(path), std::ios::binary | std::ios::trunc);
    if (!out) {
      error = Reason();
      return false;
    }
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) {
      error = Reason();
      return false;
    }
    return true;
  }

  bool CreateExclusive(const std::string& path, std::string_view bytes, std::string& error) override {
    std::FILE* f = std::fopen(path.c_str(), "wbx");
    if (!f) {
      error = Reason();
      return false;
    }
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (!ok) error = Reason();
    if (std::fclose(f) != 0 && ok) {
      error = Reason();
      ok = false;
    }
    return ok;
  }

  bool Remove(const std::string& path, std::string& error) override {
    std::error_code ec;
    if (!fs::remove(ToPath(path), ec)) {
      error = ec ? Reason(ec) : "no such file";
      return false;
    }
    return true;
  }

  bool Rename(const std::string& from, const std::string& to, std::string& error) override {
    std::error_code ec;
    fs::rename(ToPath(from), ToPath(to), ec);
    if (ec) {
      error = Reason(ec);
      return false;
    }
    return true;
  }

  bool List(const std::string& folder, std::vector<std::string>& names, std::string& error) override {
    std::error_code ec;
    names.clear();
    for (fs::directory_iterator it(ToPath(folder), ec), end; !ec && it != end; it.increment(ec)) {
      std::u8string name = it->path().filename().u8string();
      names.emplace_back(name.begin(), name.end());
    }
    if (ec) {
      error = Reason(ec);
      return false;
    }
    return true;
  }

  bool Sync(const std::string& path, std::string& error) override {
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      error = Reason();
      return false;
    }
    int rc;
    do rc = fsync(fd);
    while (rc != 0 && errno == EINTR);
    // Some file systems cannot sync a folder; that is no failure.
    bool ok = rc == 0 || errno == EINVAL;
    if (!ok) error = Reason();
    close(fd);
    return ok;
  }

  LockAttempt TryLock(const std::string& path, std::unique_ptr<FileLock>& lock, std::string& error) override {
    return TryLockFile(path, lock, error);
  }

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
