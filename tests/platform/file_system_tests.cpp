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
  std::unique_ptr<FileLock> first, second;
  std::string error;
  ASSERT_EQ(files.TryLock(lock_path, first, error), LockAttempt::kTaken) << error;
  EXPECT_TRUE(first->StillHeld());
  EXPECT_EQ(files.TryLock(lock_path, second, error), LockAttempt::kBusy);
  first->Release();
  EXPECT_FALSE(fs::exists(lock_path));
  ASSERT_EQ(files.TryLock(lock_path, second, error), LockAttempt::kTaken) << error;
  // Dropped without Release (as when the process ends): the file stays, and
  // blocks no one.
  second.reset();
  EXPECT_TRUE(fs::exists(lock_path));
  ASSERT_EQ(files.TryLock(lock_path, first, error), LockAttempt::kTaken) << error;
}

// A lock file left behind, empty or naming a process, never blocks.
TEST_F(LocalFileSystemTest, LockFileLeftBehindIsTaken) {
  for (const char* content : {"", "1\n", "999999\n"}) {
    std::ofstream(lock_path) << content;
    std::unique_ptr<FileLock> lock;
    std::string error;
    ASSERT_EQ(files.TryLock(lock_path, lock, error), LockAttempt::kTaken) << content << error;
    lock->Release();
  }
}

// Removed or replaced from outside, the lock is no longer held, and letting
// go does not remove the file that took its place. (Windows refuses to remove
// or replace the held lock file at all: the lock then stays held.)
TEST_F(LocalFileSystemTest, LockFileRemovedOrReplacedIsNoLongerHeld) {
  std::unique_ptr<FileLock> lock;
  std::string error;
  std::error_code refused;
  ASSERT_EQ(files.TryLock(lock_path, lock, error), LockAttempt::kTaken) << error;
  const bool removed = fs::remove(lock_path, refused);
  EXPECT_EQ(lock->StillHeld(), !removed);
  lock->Release();
  EXPECT_FALSE(fs::exists(lock_path));

  ASSERT_EQ(files.TryLock(lock_path, lock, error), LockAttempt::kTaken) << error;
  const fs::path other = folder / "other";
  std::ofstream(other) << "someone else's";
  fs::rename(other, lock_path, refused);
  const bool replaced = !refused;
  EXPECT_EQ(lock->StillHeld(), !replaced);
  lock->Release();
  EXPECT_EQ(fs::exists(lock_path), replaced);
}

TEST_F(LocalFileSystemTest, LockAndSyncNameTheirFailures) {
  std::unique_ptr<FileLock> lock;
  std::string error;
  EXPECT_EQ(files.TryLock((folder / "missing" / "dizidoviz.lock").string(), lock, error), LockAttempt::kFailed);
  EXPECT_FALSE(error.empty());

  std::ofstream(folder / "data") << "bytes";
  EXPECT_TRUE(files.Sync((folder / "data").string(), error)) << error;
  EXPECT_TRUE(files.Sync(folder.string() + "/", error)) << error;
  error.clear();
  EXPECT_FALSE(files.Sync((folder / "missing").string(), error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace dz
