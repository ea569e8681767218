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
    if (project.failed()) return (failure = project.failure, false);
    *project.value += " + record";
    files.Delete("0000005n.UCH");
    const Result<std::string*> breakdown = files.Open("0000005n.UCH");
    if (breakdown.failed()) return (failure = breakdown.failure, false);
    *breakdown.value = "new breakdown";
    files.Delete("0000005n.REI");
    const Result<std::string*> prices = files.Open("0000005n.RDM");
    if (prices.failed()) return (failure = prices.failure, false);
    *prices.value = "new unit prices";
    failure = area.Commit(files.Changes());
    return failure.ok();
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
        if (area.Lock().ok()) Apply(area, failure);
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

// As a careful database does: every new content is on the disk before the
// journal is written, the journal and the folder before any data file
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
  EXPECT_LT(first_change, journal_written);
  EXPECT_LT(journal_written, journal_synced);
  EXPECT_LT(folder_synced, first_rename);
  for (size_t i = first_change; i < journal_written; ++i) {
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
  EXPECT_TRUE(failure.failed());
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
  EXPECT_TRUE(failure.failed());
  EXPECT_EQ(failure.code, FailureCode::kDataAreaMissing);
  EXPECT_EQ(failure.file, "/nowhere/");
  EXPECT_FALSE(mem.files.count("/nowhere/dizidoviz.lock"));  // nothing made there
  DataArea unset(mem, u"");
  failure = unset.Lock();
  EXPECT_TRUE(failure.failed());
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
      ok = failure.ok() && Apply(area, failure);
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
      finished = failure.ok() && Apply(area, failure);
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
    if (failure.ok()) {
      EXPECT_FALSE(Apply(area, failure));
    }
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
  EXPECT_TRUE(failure.failed());
  EXPECT_EQ(failure.file, backup);
  EXPECT_EQ(copy.files.count("/da/dizidoviz.journal"), 1u);
  EXPECT_EQ(copy.files.count(backup), 1u);
  // Once the disk answers again, the next start restores the data area.
  ASSERT_TRUE(testing::Succeeded(RecoverDataArea(copy, u"/da/")));
  EXPECT_EQ(Files(copy), before);
}

// A run that only made new files leaves no working file once they are in
// place: dying then, it is finished at the next start (its journal goes and
// nothing is undone); dying before, it is undone.
TEST_F(DataAreaTest, RunThatOnlyMadeNewFilesIsKeptOnceSwappedIn) {
  const std::vector<DataFiles::Change> changes = {{"N_KOJI.RDM", false, "projects"}, {"Kno.INI", false, "1"}};
  const std::map<std::string, std::string> made = {{"N_KOJI.RDM", "projects"}, {"Kno.INI", "1"}};
  MemoryFileSystem empty;
  empty.AddFolder(kFolder);
  bool kept = false;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("dying at operation " + std::to_string(n));
    MemoryFileSystem copy = empty;
    FaultyFileSystem faulty(copy);
    faulty.fail_at = n;
    faulty.crash = true;
    try {
      DataArea area(faulty, u"/da/");
      if (area.Lock().ok()) IgnoreFailure(area.Commit(changes));
    } catch (const SimulatedCrash&) {
    }
    if (!faulty.dead) break;
    const bool swapped = copy.files.count("/da/dizidoviz.journal") && copy.files.count("/da/Kno.INI");
    ASSERT_TRUE(testing::Succeeded(RecoverDataArea(copy, u"/da/")));
    DataArea next(copy, u"/da/");
    ASSERT_TRUE(testing::Succeeded(next.Lock()));  // removes what was left beside
    next.Unlock();
    const auto after = Files(copy);
    if (swapped) {
      kept = true;
      EXPECT_EQ(after, made);
    } else {
      EXPECT_TRUE(after.empty() || after == made) << faulty.failed_operation;
    }
  }
  EXPECT_TRUE(kept);
}

// A conversion that stages the settled start of its large new files beside
// the data area while it runs: a file staged and then dropped (its working
// file goes, the next one moves down to its place), a file staged, deleted
// and begun anew, and one staged in several parts, besides an existing file
// changed in memory.
bool ApplyStaged(DataArea& area, Failure& failure) {
  DataFiles files(area.Loader());
  files.SetStager(area.Stager(), 4);
  auto write = [&](const std::string& name, const std::string& bytes) {
    const Result<DataFiles::Tail> tail = files.OpenTail(name);
    if (tail.failed()) return (failure = tail.failure, false);
    *tail.value.bytes += bytes;
    failure = files.Settle(name, tail.value.Size());
    return failure.ok();
  };
  if (!write("0000007n.UCH", "dropped")) return false;
  files.Delete("0000007n.UCH");
  if (!write("0000006n.REI", "first")) return false;
  files.Delete("0000006n.REI");
  if (!write("0000006n.REI", "second")) return false;
  for (const char* part : {"unit ", "prices ", "in parts", "!"})
    if (!write("0000005n.RDM", part)) return false;
  const Result<std::string*> project = files.Open("N_KOJI.RDM");
  if (project.failed()) return (failure = project.failure, false);
  *project.value += " + record";
  failure = area.Commit(files.TakeChanges());
  return failure.ok();
}

TEST_F(DataAreaTest, StagedContentsAreCommittedWholeOrLeaveNothing) {
  const auto before = Files(mem);
  auto after = before;
  after["N_KOJI.RDM"] = "old project file + record";
  after["0000006n.REI"] = "second";
  after["0000005n.RDM"] = "unit prices in parts!";
  {
    MemoryFileSystem copy = mem;
    DataArea area(copy, u"/da/");
    Failure failure;
    ASSERT_TRUE(testing::Succeeded(area.Lock()));
    ASSERT_TRUE(ApplyStaged(area, failure)) << Describe(failure);
    area.Unlock();
    EXPECT_EQ(Files(copy), after);
    EXPECT_TRUE(std::any_of(copy.log.begin(), copy.log.end(),
                            [](const std::string& step) { return step.starts_with("append /da/dizidoviz.new."); }))
        << "nothing was staged";
  }
  for (const bool crash : {false, true}) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(crash ? "dying" : "failing") + " at operation " + std::to_string(n));
      MemoryFileSystem copy = mem;
      FaultyFileSystem faulty(copy);
      faulty.fail_at = n;
      faulty.crash = crash;
      bool ok = false;
      Failure failure;
      try {
        DataArea area(faulty, u"/da/");
        failure = area.Lock();
        ok = failure.ok() && ApplyStaged(area, failure);
      } catch (const SimulatedCrash&) {
      }
      if (faulty.count < n) {
        EXPECT_TRUE(ok) << Describe(failure);
        break;
      }
      if (!crash && !ok) {
        EXPECT_EQ(failure.reason, "Input/output error") << faulty.failed_operation;
        EXPECT_TRUE(failure.file.starts_with(kFolder)) << failure.file;
      }
      ASSERT_TRUE(testing::Succeeded(RecoverDataArea(copy, u"/da/")));
      DataArea next(copy, u"/da/");
      ASSERT_TRUE(testing::Succeeded(next.Lock()));  // removes what was left beside
      next.Unlock();
      const auto files = Files(copy);
      if (ok || files.count("0000005n.RDM")) {
        EXPECT_EQ(files, after) << faulty.failed_operation;
      } else {
        EXPECT_EQ(files, before) << faulty.failed_operation;
      }
    }
  }
}

// Journals the program did not write, or that are not of a run cut short
// here, are refused as a whole: no file is touched, the journal included.
TEST_F(DataAreaTest, HostileJournalsAreRefusedTouchingNothing) {
  const MemoryFileSystem interrupted = InterruptedAfterTheSwap();
  const std::string real = interrupted.files.at("/da/dizidoviz.journal");
  const std::string head = real.substr(0, real.find('\n') + 1);
  // A hand-made entry: a file written new (as if this run had made it).
  auto made_new = [&](const std::string& name) { return head + "W\t0\t3\t0123456789abcdef\t" + name + "\nend\n"; };
  struct Case {
    const char* what;
    std::string journal;
    FailureCode code;
  };
  const Case cases[] = {
      // Well-formed, but no run of this area left it.
      {"copied from a run elsewhere", real, FailureCode::kJournalForeign},
      {"deletes the project list", made_new("N_KOJI.RDM"), FailureCode::kJournalForeign},
      {"deletes a file it names by another case", made_new("n_koji.rdm"), FailureCode::kJournalForeign},
      {"restores a backup it has not", head + "D\t1\tKno.INI\nend\n", FailureCode::kJournalForeign},
      // Not of the program's shape.
      {"an older program's", "dizidoviz journal 1\nW\t0\tN_KOJI.RDM\nend\n", FailureCode::kJournalDamaged},
      {"CR LF lines", "dizidoviz journal 2 0123456789abcdef\r\nD\t1\tKno.INI\r\nend\r\n",
       FailureCode::kJournalDamaged},
      {"garbage", std::string("\x00\xff garbage\nend\n", 14), FailureCode::kJournalDamaged},
      {"no entries", head + "end\n", FailureCode::kJournalDamaged},
      {"the same file twice", head + "D\t1\tKno.INI\nD\t1\tKno.INI\nend\n", FailureCode::kJournalDamaged},
      {"too large", head + std::string(DataArea::kMaxJournalBytes, 'x') + "\nend\n", FailureCode::kJournalDamaged},
      {"a short hash", head + "W\t0\t3\t0123\tN_KOJI.RDM\nend\n", FailureCode::kJournalDamaged},
  };
  const std::string bad_names[] = {"../x", "../../etc/passwd", "/abs", "a/b", "..", ".", "C:\\x", "C:x", "x\\y", "",
                                   std::string("a\0b", 3), "a\x01" "b", "a\rb", "\x7f", "dizidoviz.lock",
                                   "dizidoviz.journal", "DIZIDOVIZ.JOURNAL", "dizidoviz.bak.1"};
  std::vector<Case> all(std::begin(cases), std::end(cases));
  for (const std::string& name : bad_names) {
    all.push_back({"a bad name", made_new(name), FailureCode::kJournalDamaged});
    all.push_back({"a bad name, deleted", head + "D\t1\t" + name + "\nend\n", FailureCode::kJournalDamaged});
    all.push_back({"a bad name, unfinished", head + "D\t1\t" + name + "\n", FailureCode::kJournalDamaged});
  }
  mem.AddFolder("/outside/");
  mem.files["/outside/victim.txt"] = "precious";
  for (const Case& c : all) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.what) + ": " + c.journal.substr(0, 120)));
    MemoryFileSystem copy = mem;
    copy.files["/da/dizidoviz.journal"] = c.journal;
    const auto files_before = copy.files;
    DataArea area(copy, u"/da/");
    const Failure failure = area.Lock();
    EXPECT_EQ(failure.code, c.code);
    EXPECT_EQ(failure.file, "/da/dizidoviz.journal");
    copy.files.erase("/da/dizidoviz.lock");
    EXPECT_EQ(copy.files, files_before);
  }
  EXPECT_TRUE(IsBareFileName("0000005n.UCH"));
  EXPECT_TRUE(IsBareFileName("..x"));
}

// The journal of this area's own run, once that run is over (restored, then
// converted again to the same files), belongs to no run cut short: refused.
// So is one whose new content beside it is not the run's.
TEST_F(DataAreaTest, StaleJournalOrForeignWorkingFilesAreRefused) {
  MemoryFileSystem area_fs = InterruptedAfterTheSwap();
  const std::string journal = area_fs.files.at("/da/dizidoviz.journal");
  ASSERT_TRUE(testing::Succeeded(RecoverDataArea(area_fs, u"/da/")));
  {
    DataArea again(area_fs, u"/da/");
    Failure failure;
    ASSERT_TRUE(testing::Succeeded(again.Lock()));
    ASSERT_TRUE(Apply(again, failure)) << Describe(failure);
  }
  area_fs.files["/da/dizidoviz.journal"] = journal;
  auto files_before = area_fs.files;
  EXPECT_EQ(RecoverDataArea(area_fs, u"/da/").code, FailureCode::kJournalForeign);
  EXPECT_EQ(area_fs.files, files_before);

  // A new content of its run beside it that is not what the run wrote.
  const std::string run = journal.substr(20, 16);
  area_fs.files["/da/dizidoviz.new." + run + ".0"] = "not the run's";
  files_before = area_fs.files;
  const Failure failure = RecoverDataArea(area_fs, u"/da/");
  EXPECT_EQ(failure.code, FailureCode::kJournalForeign);
  EXPECT_EQ(failure.reason, "dizidoviz.new." + run + ".0");
  EXPECT_EQ(area_fs.files, files_before);
}

// What a run cut short while writing its journal leaves (empty, the head
// only, cut in the middle of a line, its new contents beside it but no
// backup) is dropped with them; cut short with a backup beside it, it was
// damaged afterwards and is refused.
TEST_F(DataAreaTest, JournalCutShortIsDroppedUnlessBackupsAreBeside) {
  const MemoryFileSystem interrupted = InterruptedAfterTheSwap();
  const std::string real = interrupted.files.at("/da/dizidoviz.journal");
  const std::string head = real.substr(0, real.find('\n') + 1);
  for (size_t cut : {size_t{0}, size_t{5}, head.size() - 3, head.size(), head.size() + 1, head.size() + 4,
                     head.size() + 12, real.size() - 6, real.size() - 4, real.size() - 2, real.size() - 1}) {
    for (bool backup : {false, true}) {
      SCOPED_TRACE(::testing::PrintToString(real.substr(0, cut)) + (backup ? " with a backup" : ""));
      MemoryFileSystem copy = mem;
      copy.files["/da/dizidoviz.journal"] = real.substr(0, cut);
      copy.files["/da/dizidoviz.new." + head.substr(20, 16) + ".0"] = "new content";
      if (backup) copy.files["/da/dizidoviz.bak." + head.substr(20, 16) + ".1"] = "old";
      const auto files_before = copy.files;
      DataArea area(copy, u"/da/");
      const Failure failure = area.Lock();
      if (backup) {
        EXPECT_EQ(failure.code, FailureCode::kJournalDamaged);
        copy.files.erase("/da/dizidoviz.lock");
        EXPECT_EQ(copy.files, files_before);
      } else {
        EXPECT_TRUE(testing::Succeeded(failure));
        area.Unlock();
        EXPECT_EQ(copy.Snapshot(kFolder), mem.Snapshot(kFolder));
      }
    }
  }
}

}  // namespace
}  // namespace dz
