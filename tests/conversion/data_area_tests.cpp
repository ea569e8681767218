#include "conversion/data_area.h"

#include <gtest/gtest.h>

#include "conversion/data_files.h"
#include "memory_file_system.h"

namespace dz {
namespace {

using testing::FaultyFileSystem;
using testing::MemoryFileSystem;
using testing::SimulatedCrash;

constexpr const char* kFolder = "/da/";

class DataAreaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mem.AddFolder(kFolder);
    mem.files["/da/N_KOJI.RDM"] = "old project file";
    mem.files["/da/0000005n.uch"] = "old breakdown";
    mem.files["/da/0000005n.REI"] = "old details";
    mem.files["/da/Kno.INI"] = "7\r\n";
  }

  // Changes as a conversion makes them: an existing file changed, one found
  // under another case deleted and written anew, one deleted, one created.
  bool Apply(DataArea& area, std::string& error) {
    DataFiles files(area.Loader());
    std::string* project = files.Open("N_KOJI.RDM", error);
    if (!project) return false;
    *project += " + record";
    files.Delete("0000005n.UCH");
    std::string* breakdown = files.Open("0000005n.UCH", error);
    if (!breakdown) return false;
    *breakdown = "new breakdown";
    files.Delete("0000005n.REI");
    std::string* prices = files.Open("0000005n.RDM", error);
    if (!prices) return false;
    *prices = "new unit prices";
    return area.Commit(files.Changes(), error);
  }

  MemoryFileSystem mem;
};

TEST_F(DataAreaTest, ReadsExactNameFirstThenIgnoringCase) {
  mem.files["/da/zei.mas"] = "lower";
  mem.files["/da/ZEI.MAS"] = "upper";
  DataArea area(mem, u"/da");
  EXPECT_EQ(area.Folder(), kFolder);
  std::string bytes, error;
  bool exists = false;
  ASSERT_TRUE(area.Read("zei.mas", bytes, exists, error));
  EXPECT_TRUE(exists);
  EXPECT_EQ(bytes, "lower");
  ASSERT_TRUE(area.Read("kno.ini", bytes, exists, error));
  EXPECT_TRUE(exists);
  EXPECT_EQ(bytes, "7\r\n");
  ASSERT_TRUE(area.Read("KOSHU.MAS", bytes, exists, error));
  EXPECT_FALSE(exists);
  EXPECT_EQ(bytes, "");
}

TEST(DataAreaFolder, BackslashesAndMissingSeparator) {
  EXPECT_EQ(DataAreaFolderPath(u"/d/area"), "/d/area/");
  EXPECT_EQ(DataAreaFolderPath(u"c:\\derez\\data\\"), "c:/derez/data/");
  EXPECT_EQ(DataAreaFolderPath(u""), "");
}

TEST_F(DataAreaTest, CommitAppliesEveryChangeAndLeavesNoWorkingFiles) {
  DataArea area(mem, u"/da/");
  std::string error;
  ASSERT_TRUE(area.Lock(error)) << error;
  ASSERT_TRUE(Apply(area, error)) << error;
  ASSERT_TRUE(area.Unlock(error)) << error;
  std::map<std::string, std::string> expected = {
      {"N_KOJI.RDM", "old project file + record"},
      {"0000005n.UCH", "new breakdown"},
      {"0000005n.RDM", "new unit prices"},
      {"Kno.INI", "7\r\n"},
  };
  EXPECT_EQ(mem.Snapshot(kFolder), expected);
}

TEST_F(DataAreaTest, SecondLockRefusesAndStaleLockIsTakenOver) {
  DataArea first(mem, u"/da/");
  std::string error;
  ASSERT_TRUE(first.Lock(error)) << error;
  DataArea second(mem, u"/da/");
  EXPECT_FALSE(second.Lock(error));
  EXPECT_NE(error.find("in use by another conversion"), std::string::npos) << error;
  ASSERT_TRUE(first.Unlock(error));
  EXPECT_TRUE(second.Lock(error)) << error;
  ASSERT_TRUE(second.Unlock(error));

  mem.files["/da/dizidoviz.lock"] = "999999\n";  // left by a program that died
  DataArea dead_holder(mem, u"/da/", [](long) { return false; });
  EXPECT_TRUE(dead_holder.Lock(error)) << error;
  DataArea live_holder(mem, u"/da/", [](long) { return true; });
  EXPECT_FALSE(live_holder.Lock(error));
}

TEST_F(DataAreaTest, LockOnMissingFolderNamesIt) {
  DataArea area(mem, u"/nowhere/");
  std::string error;
  EXPECT_FALSE(area.Lock(error));
  EXPECT_NE(error.find("/nowhere/"), std::string::npos) << error;
  DataArea unset(mem, u"");
  EXPECT_FALSE(unset.Lock(error));
  EXPECT_NE(error.find("nowdata.ini"), std::string::npos) << error;
}

// Every operation of lock, read and commit fails once in turn: each failure is
// reported with the file and the reason, and the data area stays as it was.
TEST_F(DataAreaTest, AnyFailedOperationLeavesTheDataAreaAsItWas) {
  const auto before = mem.Snapshot(kFolder);
  for (int n = 1;; ++n) {
    SCOPED_TRACE("failing operation " + std::to_string(n));
    MemoryFileSystem copy = mem;
    FaultyFileSystem faulty(copy);
    faulty.fail_at = n;
    std::string error;
    bool ok = false;
    bool unlocked = false;
    {
      DataArea area(faulty, u"/da/");
      ok = area.Lock(error) && Apply(area, error);
      unlocked = area.Unlock(error);
    }
    if (faulty.count < n) {  // nothing failed: the run is complete
      EXPECT_TRUE(ok && unlocked) << error;
      EXPECT_GT(n, 8);
      break;
    }
    if (ok) {
      // Only cleanup after the point of no return failed: the change is in.
      EXPECT_EQ(copy.Snapshot(kFolder).at("0000005n.UCH"), "new breakdown");
      if (!unlocked) {
        EXPECT_NE(error.find("dizidoviz.lock"), std::string::npos) << error;
      }
      continue;
    }
    EXPECT_FALSE(error.empty());
    EXPECT_NE(error.find("Input/output error"), std::string::npos) << error;
    EXPECT_EQ(copy.Snapshot(kFolder), before) << faulty.failed_operation << ": " << error;
  }
}

// The program dies at each operation in turn; the next start restores the
// data area (or finds the commit complete) and removes the working files.
TEST_F(DataAreaTest, InterruptedCommitIsRestoredAtTheNextStart) {
  const auto before = mem.Snapshot(kFolder);
  for (int n = 1;; ++n) {
    SCOPED_TRACE("dying at operation " + std::to_string(n));
    MemoryFileSystem copy = mem;
    FaultyFileSystem faulty(copy);
    faulty.fail_at = n;
    faulty.crash = true;
    bool finished = false;
    try {
      DataArea area(faulty, u"/da/");
      std::string error;
      finished = area.Lock(error) && Apply(area, error) && area.Unlock(error);
    } catch (const SimulatedCrash&) {
    }
    if (!faulty.dead) {
      EXPECT_TRUE(finished);
      break;
    }
    std::string error;
    ASSERT_TRUE(RecoverDataArea(copy, u"/da/", error)) << error;  // what start-up does
    EXPECT_EQ(copy.files.count("/da/dizidoviz.journal"), 0u);
    DataArea next(copy, u"/da/", [](long) { return false; });
    ASSERT_TRUE(next.Lock(error)) << error;
    ASSERT_TRUE(next.Unlock(error));
    auto after = copy.Snapshot(kFolder);
    if (after.count("0000005n.RDM")) {
      EXPECT_EQ(after.size(), 4u);  // committed before the program died
      EXPECT_EQ(after.at("N_KOJI.RDM"), "old project file + record");
    } else {
      EXPECT_EQ(after, before) << faulty.failed_operation;
    }
  }
}

}  // namespace
}  // namespace dz
