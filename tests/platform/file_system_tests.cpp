// The local file system's lock and sync, on real files.
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace dz {
namespace {

namespace fs = std::filesystem;

class LocalFileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("dz_platform_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    lock_path = (folder / "dizidoviz.lock").string();
  }
  void TearDown() override { fs::remove_all(folder); }

  fs::path folder;
  std::string lock_path;
  FileSystem& files = LocalFileSystem();
};

// Two opens conflict even within one process; letting go removes the file and
// frees the lock for the next taker.
TEST_F(LocalFileSystemTest, LockIsExclusiveAndReleasedWithItsFile) {
  Result<std::unique_ptr<FileLock>> first = files.TryLock(lock_path);
  ASSERT_TRUE(first.ok()) << first.failure.reason;
  EXPECT_TRUE(first.value->StillHeld());
  const Result<std::unique_ptr<FileLock>> busy = files.TryLock(lock_path);
  EXPECT_EQ(busy.failure.code, FailureCode::kDataAreaInUse);
  EXPECT_EQ(busy.failure.file, lock_path);
  first.value->Release();
  EXPECT_FALSE(fs::exists(lock_path));
  Result<std::unique_ptr<FileLock>> second = files.TryLock(lock_path);
  ASSERT_TRUE(second.ok()) << second.failure.reason;
  // Dropped without Release (as when the process ends): the file stays, and
  // blocks no one.
  second.value.reset();
  EXPECT_TRUE(fs::exists(lock_path));
  first = files.TryLock(lock_path);
  ASSERT_TRUE(first.ok()) << first.failure.reason;
}

// A lock file left behind, empty or naming a process, never blocks.
TEST_F(LocalFileSystemTest, LockFileLeftBehindIsTaken) {
  for (const char* content : {"", "1\n", "999999\n"}) {
    std::ofstream(lock_path) << content;
    const Result<std::unique_ptr<FileLock>> lock = files.TryLock(lock_path);
    ASSERT_TRUE(lock.ok()) << content << lock.failure.reason;
    lock.value->Release();
  }
}

// Removed or replaced from outside, the lock is no longer held, and letting
// go does not remove the file that took its place. (Windows refuses to remove
// or replace the held lock file at all: the lock then stays held.)
TEST_F(LocalFileSystemTest, LockFileRemovedOrReplacedIsNoLongerHeld) {
  std::error_code refused;
  Result<std::unique_ptr<FileLock>> lock = files.TryLock(lock_path);
  ASSERT_TRUE(lock.ok()) << lock.failure.reason;
  const bool removed = fs::remove(lock_path, refused);
  EXPECT_EQ(lock.value->StillHeld(), !removed);
  lock.value->Release();
  EXPECT_FALSE(fs::exists(lock_path));

  lock = files.TryLock(lock_path);
  ASSERT_TRUE(lock.ok()) << lock.failure.reason;
  const fs::path other = folder / "other";
  std::ofstream(other) << "someone else's";
  fs::rename(other, lock_path, refused);
  const bool replaced = !refused;
  EXPECT_EQ(lock.value->StillHeld(), !replaced);
  lock.value->Release();
  EXPECT_EQ(fs::exists(lock_path), replaced);
}

TEST_F(LocalFileSystemTest, LockAndSyncNameTheirFailures) {
  const std::string missing_lock = (folder / "missing" / "dizidoviz.lock").string();
  const Result<std::unique_ptr<FileLock>> lock = files.TryLock(missing_lock);
  EXPECT_EQ(lock.failure.code, FailureCode::kCannotLock);
  EXPECT_EQ(lock.failure.file, missing_lock);
  EXPECT_FALSE(lock.failure.reason.empty());

  std::ofstream(folder / "data") << "bytes";
  for (const std::string& path : {(folder / "data").string(), folder.string() + "/"}) {
    const Failure synced = files.Sync(path);
    EXPECT_TRUE(synced.ok()) << path << ": " << synced.reason;
  }
  const Failure failure = files.Sync((folder / "missing").string());
  EXPECT_EQ(failure.code, FailureCode::kCannotWrite);
  EXPECT_FALSE(failure.reason.empty());
}

// A lock path that is a link (to a file, or dangling) or a folder is refused
// naming it: the link is not followed (nothing is made outside the folder)
// and nothing at the path is changed.
TEST_F(LocalFileSystemTest, LockPathThatIsNoRegularFileIsRefused) {
  const fs::path outside = folder / "outside";
  fs::create_directories(outside);
  std::ofstream(outside / "existing") << "precious";
  struct Case {
    const char* what;
    std::function<void()> make;
  };
  const Case cases[] = {
      {"folder", [&] { fs::create_directory(lock_path); }},
      {"link to a file", [&] { fs::create_symlink(outside / "existing", lock_path); }},
      {"dangling link", [&] { fs::create_symlink(outside / "made_by_the_lock", lock_path); }},
      {"link to a folder", [&] { fs::create_directory_symlink(outside, lock_path); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(lock_path);
    try {
      c.make();
    } catch (const fs::filesystem_error& e) {
      std::cout << "skipped (" << c.what << " cannot be made here): " << e.what() << "\n";
      continue;
    }
    const Result<std::unique_ptr<FileLock>> lock = files.TryLock(lock_path);
    EXPECT_EQ(lock.failure.code, FailureCode::kLockNotFile) << lock.failure.reason;
    EXPECT_EQ(lock.failure.file, lock_path);
    EXPECT_FALSE(fs::exists(outside / "made_by_the_lock"));
    std::ifstream in(outside / "existing");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "precious");
    EXPECT_TRUE(fs::is_symlink(lock_path) || fs::is_directory(lock_path));
  }
  fs::remove_all(lock_path);
}

// Only regular files are read or written: a device or FIFO, and a file above
// the limit, are refused before anything is read (and a FIFO without a writer
// or reader does not hold the program).
TEST_F(LocalFileSystemTest, ReadsOnlyRegularFilesWithinTheLimit) {
  std::ofstream(folder / "five") << "12345";
  EXPECT_EQ(files.ReadAll((folder / "five").string(), 5).value, "12345");
  const Result<std::string> large = files.ReadAll((folder / "five").string(), 4);
  EXPECT_EQ(large.failure.code, FailureCode::kFileTooLarge);
  EXPECT_EQ(large.failure.file, (folder / "five").string());
#ifndef _WIN32
  const std::string fifo = (folder / "fifo").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/null")}) {
    const Result<std::string> read = files.ReadAll(path, 1 << 20);
    EXPECT_EQ(read.failure.code, FailureCode::kNotRegularFile) << path;
    EXPECT_EQ(read.failure.file, path);
    EXPECT_EQ(files.Look(path).value, PathKind::kOther) << path;
    // Nor is anything written into one (a FIFO without a reader holds no one).
    EXPECT_EQ(files.WriteAll(path, "x").code, FailureCode::kCannotWrite) << path;
    EXPECT_EQ(files.Append(path, "x").code, FailureCode::kCannotWrite) << path;
  }
#else
  const Result<std::string> device = files.ReadAll("NUL", 1 << 20);
  EXPECT_EQ(device.failure.code, FailureCode::kNotRegularFile) << device.failure.reason;
  EXPECT_EQ(files.WriteAll("NUL", "x").code, FailureCode::kCannotWrite);
  EXPECT_EQ(files.Append("NUL", "x").code, FailureCode::kCannotWrite);
#endif
}

// Appending makes a missing file and adds at the end of an existing one;
// writing replaces it whole. A folder takes nothing.
TEST_F(LocalFileSystemTest, AppendAddsAtTheEndOfTheFile) {
  const std::string path = (folder / "staged").string();
  ASSERT_TRUE(files.Append(path, "ab").ok());
  ASSERT_TRUE(files.Append(path, "cd").ok());
  EXPECT_EQ(files.ReadAll(path, 100).value, "abcd");
  ASSERT_TRUE(files.WriteAll(path, "x").ok());
  ASSERT_TRUE(files.Append(path, "yz").ok());
  EXPECT_EQ(files.ReadAll(path, 100).value, "xyz");
  const Failure into_folder = files.Append(folder.string(), "z");
  EXPECT_EQ(into_folder.code, FailureCode::kCannotWrite);
  EXPECT_EQ(into_folder.file, folder.string());
}

#ifndef _WIN32
// A look that the system cannot answer is no answer: not "missing".
TEST_F(LocalFileSystemTest, LookThatFailsIsNotMissing) {
  const std::string unanswerable = (folder / std::string(300, 'x')).string();  // a name too long
  const Result<PathKind> look = files.Look(unanswerable);
  EXPECT_EQ(look.failure.code, FailureCode::kCannotCheck);
  EXPECT_EQ(look.failure.file, unanswerable);
  EXPECT_FALSE(look.failure.reason.empty());
  std::ofstream(folder / "file") << "x";
  EXPECT_EQ(files.Look((folder / "file" / "below").string()).value, PathKind::kMissing);
}
#endif

}  // namespace
}  // namespace dz
