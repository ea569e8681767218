#include "common/succeeded.h"
#include "conversion/data_area.h"

#include <gtest/gtest.h>

#include <algorithm>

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
  bool Apply(DataArea& area, Failure& failure) {
    DataFiles files(area.Loader());
    const Result<std::string*> project = files.Open("N_KOJI.RDM");
    if (!project) return (failure = project.failure, false);
    *project.value += " + record";
    files.Delete("0000005n.UCH");
    const Result<std::string*> breakdown = files.Open("0000005n.UCH");
    if (!breakdown) return (failure = breakdown.failure, false);
    *breakdown.value = "new breakdown";
    files.Delete("0000005n.REI");
    const Result<std::string*> prices = files.Open("0000005n.RDM");
    if (!prices) return (failure = prices.failure, false);
    *prices.value = "new unit prices";
    failure = area.Commit(files.Changes());
    return !failure;
  }

  // The files of the data area without a lock file left behind (it holds
  // nothing and blocks no one).
  std::map<std::string, std::string> Files(const MemoryFileSystem& fs) const {
    std::map<std::string, std::string> files = fs.Snapshot(kFolder);
    files.erase(DataArea::kLockName);
    return files;
  }

  // The data area as a run leaves it that dies with its new files in place
  // and its journal still there.
  MemoryFileSystem InterruptedAfterTheSwap() {
    for (int n = 1; n < 500; ++n) {
      MemoryFileSystem copy = mem;
      FaultyFileSystem dying(copy);
      dying.fail_at = n;
      dying.crash = true;
      try {
        DataArea area(dying, u"/da/");
        Failure failure;
        if (!area.Lock()) Apply(area, failure);
      } catch (const SimulatedCrash&) {
      }
      if (!dying.dead) break;
      if (copy.files.count("/da/dizidoviz.journal") && copy.files.count("/da/0000005n.RDM")) return copy;
    }
    ADD_FAILURE() << "no run died after its swap";
    return mem;
  }

  MemoryFileSystem mem;
};

std::string Describe(const Failure& failure) { return failure.file + ": " + failure.reason; }

// The position of the first log entry that starts with `prefix` at or after
// `from`; the log's size when there is none.
size_t Find(const std::vector<std::string>& log, const std::string& prefix, size_t from = 0) {
  for (size_t i = from; i < log.size(); ++i)
    if (log[i].starts_with(prefix)) return i;
  return log.size();
}

TEST_F(DataAreaTest, ReadsExactNameFirstThenIgnoringCase) {
  mem.files["/da/zei.mas"] = "lower";
  mem.files["/da/ZEI.MAS"] = "upper";
  DataArea area(mem, u"/da");
  EXPECT_EQ(area.Folder(), kFolder);
  Result<std::optional<std::string>> read = area.Read("zei.mas");
  ASSERT_TRUE(testing::Succeeded(read));
  EXPECT_EQ(read.value, "lower");
  read = area.Read("kno.ini");
  ASSERT_TRUE(testing::Succeeded(read));
  EXPECT_EQ(read.value, "7\r\n");
  read = area.Read("KOSHU.MAS");
  ASSERT_TRUE(testing::Succeeded(read));
  EXPECT_EQ(read.value, std::nullopt);
}

TEST(DataAreaFolder, BackslashesAndMissingSeparator) {
  EXPECT_EQ(DataAreaFolderPath(u"/d/area"), "/d/area/");
  EXPECT_EQ(DataAreaFolderPath(u"c:\\derez\\data\\"), "c:/derez/data/");
  EXPECT_EQ(DataAreaFolderPath(u""), "");
}

TEST_F(DataAreaTest, CommitAppliesEveryChangeAndLeavesNoWorkingFiles) {
  DataArea area(mem, u"/da/");
  Failure failure;
  ASSERT_TRUE(testing::Succeeded(area.Lock()));
  ASSERT_TRUE(Apply(area, failure)) << Describe(failure);
  area.Unlock();
  std::map<std::string, std::string> expected = {
      {"N_KOJI.RDM", "old project file + record"},
      {"0000005n.UCH", "new breakdown"},
      {"0000005n.RDM", "new unit prices"},
      {"Kno.INI", "7\r\n"},
  };
  EXPECT_EQ(mem.Snapshot(kFolder), expected);  // the lock file is gone too
}

// As a careful database does: the journal is on the disk before any data file
// changes, every new file and the folder before the journal goes, and the
// journal's removal before the backups go.
TEST_F(DataAreaTest, CommitPutsEachStepOnTheDiskBeforeTheNext) {
  DataArea area(mem, u"/da/");
  Failure failure;
  ASSERT_TRUE(testing::Succeeded(area.Lock()));
  mem.log.clear();
  ASSERT_TRUE(Apply(area, failure)) << Describe(failure);
  const std::vector<std::string>& log = mem.log;
  const size_t journal_written = Find(log, "create /da/dizidoviz.journal");
  const size_t journal_synced = Find(log, "sync /da/dizidoviz.journal");
  const size_t folder_synced = Find(log, "sync /da/", journal_synced);
  const size_t first_change = Find(log, "write /da/dizidoviz.new.");
  const size_t first_rename = Find(log, "rename ");
  const size_t journal_removed = Find(log, "remove /da/dizidoviz.journal");
  const size_t first_backup_removed = Find(log, "remove /da/dizidoviz.bak.");
  ASSERT_LT(first_backup_removed, log.size());
  EXPECT_LT(journal_written, journal_synced);
  EXPECT_LT(folder_synced, first_change);
  for (size_t i = first_change; i < first_rename; ++i) {
    if (log[i].starts_with("write ")) {
      EXPECT_EQ(log[i + 1], "sync " + log[i].substr(6));
    }
  }
  size_t last_rename = 0;
  for (size_t i = 0; i < log.size(); ++i)
    if (log[i].starts_with("rename ")) last_rename = i;
  EXPECT_LT(last_rename, Find(log, "sync /da/", last_rename));
  EXPECT_LT(Find(log, "sync /da/", last_rename), journal_removed);
  EXPECT_LT(Find(log, "sync /da/", journal_removed), first_backup_removed);
}

TEST_F(DataAreaTest, SecondLockRefusesUntilTheFirstIsReleased) {
  DataArea first(mem, u"/da/");
  Failure failure;
  ASSERT_TRUE(testing::Succeeded(first.Lock()));
  DataArea second(mem, u"/da/");
  failure = second.Lock();
  EXPECT_TRUE(failure);
  EXPECT_EQ(failure.code, FailureCode::kDataAreaInUse);
  EXPECT_EQ(failure.file, kFolder);
  first.Unlock();
  EXPECT_TRUE(testing::Succeeded(second.Lock()));
}

// Whatever a lock file left behind holds, it blocks no one: only a holder
// that runs does.
TEST_F(DataAreaTest, LockFileLeftBehindNeverBlocks) {
  for (const char* content : {"", "999999\n", "1\n", "garbage"}) {
    SCOPED_TRACE(content);
    mem.files["/da/dizidoviz.lock"] = content;
    DataArea area(mem, u"/da/");
    Failure failure;
    ASSERT_TRUE(testing::Succeeded(area.Lock()));
    area.Unlock();
    EXPECT_EQ(mem.files.count("/da/dizidoviz.lock"), 0u);
  }
}

// A holder whose lock file was removed (or replaced) from outside changes
// nothing more, and never removes the lock file that another run made since.
TEST_F(DataAreaTest, LostLockStopsTheCommitAndIsNotRemoved) {
  const auto before = Files(mem);
  DataArea area(mem, u"/da/");
  Failure failure;
  ASSERT_TRUE(testing::Succeeded(area.Lock()));
  mem.files.erase("/da/dizidoviz.lock");
  EXPECT_FALSE(Apply(area, failure));
  EXPECT_EQ(failure.code, FailureCode::kLockLost);
  EXPECT_EQ(failure.file, "/da/dizidoviz.lock");
  EXPECT_EQ(Files(mem), before);

  mem.files["/da/dizidoviz.lock"] = "another run's";
  area.Unlock();
  EXPECT_EQ(mem.files.at("/da/dizidoviz.lock"), "another run's");
}

// A journal that is not the conversion's own (made by someone else while it
// holds the data area) is never overwritten or removed by it.
TEST_F(DataAreaTest, CommitNeverRemovesAJournalItDidNotWrite) {
  const auto before = Files(mem);
  DataArea area(mem, u"/da/");
  Failure failure;
  ASSERT_TRUE(testing::Succeeded(area.Lock()));
  mem.files["/da/dizidoviz.journal"] = "someone else's";
  EXPECT_FALSE(Apply(area, failure));
  EXPECT_EQ(failure.code, FailureCode::kCannotWrite);
  EXPECT_EQ(mem.files.at("/da/dizidoviz.journal"), "someone else's");
  mem.files.erase("/da/dizidoviz.journal");
  EXPECT_EQ(Files(mem), before);
}

TEST_F(DataAreaTest, LockOnMissingFolderNamesIt) {
  DataArea area(mem, u"/nowhere/");
  Failure failure;
  failure = area.Lock();
  EXPECT_TRUE(failure);
  EXPECT_EQ(failure.code, FailureCode::kDataAreaMissing);
  EXPECT_EQ(failure.file, "/nowhere/");
  EXPECT_FALSE(mem.files.count("/nowhere/dizidoviz.lock"));  // nothing made there
  DataArea unset(mem, u"");
  failure = unset.Lock();
  EXPECT_TRUE(failure);
  EXPECT_EQ(failure.code, FailureCode::kNoDataArea);
}

// Every operation of lock, read and commit fails once in turn: each failure is
// reported with the file and the reason, the data area stays as it was, and
// the next conversion takes the data area (a failure while making the lock
// file leaves an empty one behind).
TEST_F(DataAreaTest, AnyFailedOperationLeavesTheDataAreaAsItWas) {
  const auto before = Files(mem);
  for (int n = 1;; ++n) {
    SCOPED_TRACE("failing operation " + std::to_string(n));
    MemoryFileSystem copy = mem;
    FaultyFileSystem faulty(copy);
    faulty.fail_at = n;
    Failure failure;
    bool ok = false;
    {
      DataArea area(faulty, u"/da/");
      failure = area.Lock();
      ok = !failure && Apply(area, failure);
    }
    if (faulty.count < n) {  // nothing failed: the run is complete
      EXPECT_TRUE(ok) << Describe(failure);
      EXPECT_GT(n, 8);
      break;
    }
    DataArea next(copy, u"/da/");
    EXPECT_TRUE(testing::Succeeded(next.Lock()));
    next.Unlock();
    if (ok) {
      // Only cleanup after the point of no return failed: the change is in.
      EXPECT_EQ(copy.Snapshot(kFolder).at("0000005n.UCH"), "new breakdown");
      continue;
    }
    EXPECT_NE(failure.code, FailureCode::kNone);
    EXPECT_EQ(failure.reason, "Input/output error") << faulty.failed_operation;
    EXPECT_TRUE(failure.file.starts_with(kFolder)) << failure.file;
    EXPECT_EQ(Files(copy), before) << faulty.failed_operation;
  }
}

// The program dies at each operation in turn; the next start restores the
// data area (or finds the commit complete) and removes the working files.
TEST_F(DataAreaTest, InterruptedCommitIsRestoredAtTheNextStart) {
  const auto before = Files(mem);
  for (int n = 1;; ++n) {
    SCOPED_TRACE("dying at operation " + std::to_string(n));
    MemoryFileSystem copy = mem;
    FaultyFileSystem faulty(copy);
    faulty.fail_at = n;
    faulty.crash = true;
    bool finished = false;
    try {
      DataArea area(faulty, u"/da/");
      Failure failure;
      failure = area.Lock();
      finished = !failure && Apply(area, failure);
    } catch (const SimulatedCrash&) {
    }
    if (!faulty.dead) {
      EXPECT_TRUE(finished);
      break;
    }
    Failure failure;
    ASSERT_TRUE(testing::Succeeded(RecoverDataArea(copy, u"/da/")));  // what start-up does
    EXPECT_EQ(copy.files.count("/da/dizidoviz.journal"), 0u);
    DataArea next(copy, u"/da/");
    ASSERT_TRUE(testing::Succeeded(next.Lock()));
    next.Unlock();
    auto after = Files(copy);
    if (after.count("0000005n.RDM")) {
      EXPECT_EQ(after.size(), 4u);  // committed before the program died
      EXPECT_EQ(after.at("N_KOJI.RDM"), "old project file + record");
    } else {
      EXPECT_EQ(after, before) << faulty.failed_operation;
    }
  }
}

// A file whose every look fails (a failing disk, a share that does not answer)
// is never taken for absent: the commit stops before anything changes, and a
// recovery that cannot check a backup keeps it and the journal until it can.
TEST_F(DataAreaTest, FileThatCannotBeCheckedIsNeverTakenForAbsent) {
  const auto before = Files(mem);
  for (const char* name : {"N_KOJI.RDM", "0000005n.RDM", "dizidoviz.journal"}) {
    SCOPED_TRACE(name);
    MemoryFileSystem copy = mem;
    FaultyFileSystem faulty(copy);
    faulty.unreadable_path = std::string(kFolder) + name;
    DataArea area(faulty, u"/da/");
    Failure failure = area.Lock();  // the journal is looked for first
    if (!failure) EXPECT_FALSE(Apply(area, failure));
    EXPECT_EQ(failure.code, FailureCode::kCannotCheck);
    EXPECT_EQ(failure.file, faulty.unreadable_path);
    area.Unlock();
    EXPECT_EQ(Files(copy), before);
  }

  // The program died once every file was swapped in; at the next start the
  // backup of the project file cannot be checked.
  MemoryFileSystem copy = InterruptedAfterTheSwap();
  ASSERT_TRUE(copy.files.count("/da/dizidoviz.journal"));
  std::string backup;
  for (const auto& [name, bytes] : Files(copy))
    if (bytes == "old project file") backup = std::string(kFolder) + name;
  ASSERT_TRUE(backup.starts_with("/da/dizidoviz.bak.")) << backup;
  FaultyFileSystem failing_disk(copy);
  failing_disk.unreadable_path = backup;
  const auto stuck = copy.files;
  const Failure failure = RecoverDataArea(failing_disk, u"/da/");
  EXPECT_TRUE(failure);
  EXPECT_EQ(failure.file, backup);
  EXPECT_EQ(copy.files.count("/da/dizidoviz.journal"), 1u);
  EXPECT_EQ(copy.files.count(backup), 1u);
  // Once the disk answers again, the next start restores the data area.
  ASSERT_TRUE(testing::Succeeded(RecoverDataArea(copy, u"/da/")));
  EXPECT_EQ(Files(copy), before);
}

// A journal naming anything but a bare file of the data area is refused as a
// whole: no file anywhere is touched, the journal included.
TEST_F(DataAreaTest, JournalNamingFilesOutsideTheAreaIsRefused) {
  mem.AddFolder("/outside/");
  mem.files["/outside/victim.txt"] = "precious";
  mem.files["/x"] = "precious too";
  const std::string bad_names[] = {"../x", "/abs", "a/b", "..", ".", "C:\\x", "C:x", "x\\y", "", "a\tb",
                                   std::string("a\0b", 3), "a\x01" "b", "a\rb", "\x7f",
                                   "../outside/victim.txt"};
  for (const std::string& name : bad_names) {
    for (const char* entry : {"W\t1\t", "W\t0\t", "D\t1\t"}) {
      SCOPED_TRACE(::testing::PrintToString(entry + name));
      MemoryFileSystem copy = mem;
      copy.files["/da/dizidoviz.bak.1"] = "backup";
      copy.files["/da/dizidoviz.new.1"] = "new";
      copy.files["/da/dizidoviz.journal"] = "dizidoviz journal 1\nW\t1\tN_KOJI.RDM\n" + (entry + name) + "\nend\n";
      const auto files_before = copy.files;
      DataArea area(copy, u"/da/");
      Failure failure;
      failure = area.Lock();
      EXPECT_TRUE(failure);
      EXPECT_EQ(failure.code, FailureCode::kJournalDamaged);
      EXPECT_EQ(failure.file, "/da/dizidoviz.journal");
      EXPECT_EQ(failure.line, 3);
      copy.files.erase("/da/dizidoviz.lock");
      EXPECT_EQ(copy.files, files_before);
    }
  }
  EXPECT_FALSE(IsBareFileName("a/b"));
  EXPECT_TRUE(IsBareFileName("0000005n.UCH"));
  EXPECT_TRUE(IsBareFileName("..x"));
}

// A journal that is not the program's shape is refused, touching nothing; one
// that stops before its end with no working file beside it was cut off while
// being written (nothing had changed yet) and is dropped.
TEST_F(DataAreaTest, DamagedJournalIsRefusedAndAnUnfinishedOneDropped) {
  const std::string good = "dizidoviz journal 1\nW\t1\tN_KOJI.RDM\nD\t1\t0000005n.REI\nend\n";
  struct Case {
    const char* what;
    std::string journal;
    bool working_files;
    bool refused;
  };
  const Case cases[] = {
      {"cut off, backups beside", good.substr(0, 40), true, true},
      {"no end line, backups beside", good.substr(0, good.size() - 4), true, true},
      {"wrong head", "dizidoviz journal 2\nW\t1\tN_KOJI.RDM\nend\n", false, true},
      {"unknown letter", "dizidoviz journal 1\nX\t1\tN_KOJI.RDM\nend\n", false, true},
      {"unknown flag", "dizidoviz journal 1\nW\t2\tN_KOJI.RDM\nend\n", false, true},
      {"a deleted file that did not exist", "dizidoviz journal 1\nD\t0\tN_KOJI.RDM\nend\n", false, true},
      {"no tabs", "dizidoviz journal 1\nW 1 N_KOJI.RDM\nend\n", false, true},
      {"empty line", "dizidoviz journal 1\n\nend\n", false, true},
      {"empty, nothing beside", "", false, false},
      {"cut off, nothing beside", good.substr(0, 30), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem copy = mem;
    if (c.working_files) copy.files["/da/dizidoviz.bak.0"] = "old project file";
    copy.files["/da/dizidoviz.journal"] = c.journal;
    const auto files_before = copy.files;
    DataArea area(copy, u"/da/");
    Failure failure;
    if (c.refused) {
      failure = area.Lock();
      EXPECT_TRUE(failure);
      EXPECT_EQ(failure.code, FailureCode::kJournalDamaged);
      EXPECT_EQ(failure.file, "/da/dizidoviz.journal");
      copy.files.erase("/da/dizidoviz.lock");
      EXPECT_EQ(copy.files, files_before);
    } else {
      EXPECT_TRUE(testing::Succeeded(area.Lock()));
      area.Unlock();
      EXPECT_EQ(copy.Snapshot(kFolder), mem.Snapshot(kFolder));
    }
  }
}

}  // namespace
}  // namespace dz
