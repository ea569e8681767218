// The local file system's lock and sync, on real files.
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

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
  ASSERT_TRUE(first) << first.failure.reason;
  EXPECT_TRUE(first.value->StillHeld());
  const Result<std::unique_ptr<FileLock>> busy = files.TryLock(lock_path);
  EXPECT_EQ(busy.failure.code, FailureCode::kDataAreaInUse);
  EXPECT_EQ(busy.failure.file, lock_path);
  first.value->Release();
  EXPECT_FALSE(fs::exists(lock_path));
  Result<std::unique_ptr<FileLock>> second = files.TryLock(lock_path);
  ASSERT_TRUE(second) << second.failure.reason;
  // Dropped without Release (as when the process ends): the file stays, and
  // blocks no one.
  second.value.reset();
  EXPECT_TRUE(fs::exists(lock_path));
  first = files.TryLock(lock_path);
  ASSERT_TRUE(first) << first.failure.reason;
}

// A lock file left behind, empty or naming a process, never blocks.
TEST_F(LocalFileSystemTest, LockFileLeftBehindIsTaken) {
  for (const char* content : {"", "1\n", "999999\n"}) {
    std::ofstream(lock_path) << content;
    const Result<std::unique_ptr<FileLock>> lock = files.TryLock(lock_path);
    ASSERT_TRUE(lock) << content << lock.failure.reason;
    lock.value->Release();
  }
}

// Removed or replaced from outside, the lock is no longer held, and letting
// go does not remove the file that took its place. (Windows refuses to remove
// or replace the held lock file at all: the lock then stays held.)
TEST_F(LocalFileSystemTest, LockFileRemovedOrReplacedIsNoLongerHeld) {
  std::error_code refused;
  Result<std::unique_ptr<FileLock>> lock = files.TryLock(lock_path);
  ASSERT_TRUE(lock) << lock.failure.reason;
  const bool removed = fs::remove(lock_path, refused);
  EXPECT_EQ(lock.value->StillHeld(), !removed);
  lock.value->Release();
  EXPECT_FALSE(fs::exists(lock_path));

  lock = files.TryLock(lock_path);
  ASSERT_TRUE(lock) << lock.failure.reason;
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
    EXPECT_FALSE(synced) << path << ": " << synced.reason;
  }
  const Failure failure = files.Sync((folder / "missing").string());
  EXPECT_EQ(failure.code, FailureCode::kCannotWrite);
  EXPECT_FALSE(failure.reason.empty());
}

}  // namespace
}  // namespace dz
