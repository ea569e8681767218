#include "common/succeeded.h"
#include "conversion/conversion_driver.h"

#include <gtest/gtest.h>

#include <random>

#include "conversion/record_layout.h"
#include "conversion_fixture.h"
#include "text/cp932.h"
#include "text/numbers.h"
#include "text/utf.h"

namespace dz {
namespace {

using testing::ConversionBench;
using testing::ProjectIndex;
using testing::RowCells;

// A small document: project name, a breakdown heading and one item, a sheet
// with one detail line.
const std::vector<RowCells> kDocument = {
    {.kind = "-999", .name = "市道 1号線 舗装工事", .mode = "-3"},
    {.kind = "-996", .name = "土工"},
    {.kind = "-1", .name = "道路改良", .mode = "0"},
    {.name = "舗装工", .quantity = "120", .unit = "m2", .detail = "12"},
    {.kind = "12", .name = "舗装工", .quantity = "100", .unit = "m2", .mode = "4"},
    {.name = "表層", .quantity = "100", .unit = "m2", .detail = "3"},
};

class DriverTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::FillGrid(bench.grid, kDocument); }
  ConversionBench bench;
};

TEST_F(DriverTest, ProposesTheNextFreeNumberAfterKnoIni) {
  struct Case {
    const char* kno;  // nullptr: no Kno.INI
    std::vector<int> taken;
    int expected;
  };
  const Case cases[] = {
      {"9999999\r\n", {}, 1},         // wraps to 1
      {"41\r\n", {42, 43}, 44},       // skips taken numbers
      {nullptr, {1, 2}, 3},           // missing: start at 0
      {"garbage\r\n", {}, 1},         // unreadable: 0
      {"-20\r\n", {}, 1},             // a negative start never proposes a negative number
      {"7,8\r\n", {8}, 9},            // the first value counts
      {"9999998\r\n", {9999999}, 1},  // the last number is taken
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kno ? c.kno : "(no Kno.INI)");
    ConversionBench b;
    testing::FillGrid(b.grid, kDocument);
    if (c.kno) b.mem.files["/da/kno.ini"] = c.kno;  // found without regard to case
    b.mem.files["/da/N_K-IXO.RDM"] = ProjectIndex(c.taken);
    b.mem.files["/da/N_KOJI.RDM"] = std::string(931 * c.taken.size(), ' ');
    auto before = b.Files();
    ConversionDriver driver(b.Context(), b.state);
    ASSERT_EQ(driver.Propose(), ConversionOutcome::kDone);
    EXPECT_EQ(b.state.project_number, c.expected);
    EXPECT_EQ(b.state.project_record, static_cast<int>(c.taken.size()) + 1);
    EXPECT_EQ(b.state.base_name, ProjectBaseName(c.expected));
    EXPECT_EQ(b.Files(), before);  // the proposal writes nothing
  }
}

TEST_F(DriverTest, FindsProjectRecordsOnlyAtSlotBoundaries) {
  // Record 1: slots "1110000" "1230000" hold "0000123" straddling slots 1 and 2.
  std::vector<int> numbers(42, 5);
  numbers[0] = 1110000;
  numbers[1] = 1230000;
  numbers.push_back(77);   // record 2, slot 1
  numbers.push_back(123);  // record 2, slot 2: ProjectRecord 44
  numbers.push_back(123);  // a later slot with the same number does not count
  bench.mem.files["/da/N_K-IXO.RDM"] = ProjectIndex(numbers) + "000";  // a torn last record is ignored
  ConversionDriver driver(bench.Context(), bench.state);
  ASSERT_EQ(driver.Propose(), ConversionOutcome::kDone);
  EXPECT_EQ(driver.FindProjectRecord(123), 44);
  EXPECT_EQ(driver.FindProjectRecord(77), 43);
  EXPECT_EQ(driver.FindProjectRecord(5), 3);
  EXPECT_EQ(driver.FindProjectRecord(124), 0);
}

TEST_F(DriverTest, DoesNothingWithoutItsPreconditionsOrANumber) {
  struct Case {
    const char* what;
    void (*spoil)(ConversionBench&, ConversionContext&);
  };
  const Case cases[] = {
      {"no text file", [](ConversionBench&, ConversionContext& c) { c.text_file_path.clear(); }},
      {"no text folder", [](ConversionBench& b, ConversionContext&) { b.settings.text_folder.clear(); }},
      {"no rows", [](ConversionBench& b, ConversionContext&) { b.grid.SetRowCount(0); }},
      {"no loaded lines", [](ConversionBench&, ConversionContext& c) { c.loaded_lines = 0; }},
      {"no data area", [](ConversionBench& b, ConversionContext&) { b.settings.data_area.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConversionBench b;
    testing::FillGrid(b.grid, kDocument);
    ConversionContext context = b.Context();
    c.spoil(b, context);
    ConversionDriver driver(context, b.state);
    EXPECT_EQ(driver.Propose(), ConversionOutcome::kNotRun);
    EXPECT_EQ(driver.Run(5), ConversionOutcome::kNotRun);
    EXPECT_TRUE(b.prompter.failures.empty() && b.prompter.messages.empty() && b.prompter.beeps == 0);
    EXPECT_TRUE(b.Files().empty());
  }
  ConversionDriver driver(bench.Context(), bench.state);
  EXPECT_EQ(driver.Run(std::nullopt), ConversionOutcome::kNotRun);  // the number box holds no number
  EXPECT_TRUE(bench.Files().empty());
  EXPECT_TRUE(bench.prompter.failures.empty());
}

TEST_F(DriverTest, AGridWithoutProjectNameOrItemIsNotConverted) {
  const struct {
    const char* what;
    std::vector<RowCells> rows;
    ConversionOutcome outcome;
  } cases[] = {
      {"unrecognised rows", {{.mode = "-3"}, {.name = "  ", .mode = "-3"}}, ConversionOutcome::kNothingToConvert},
      {"headings, totals and a sheet without items",
       {{.kind = "-1", .name = "道路改良", .mode = "0"},
        {.kind = "-997", .name = "直接工事費"},
        {.kind = "12", .name = "舗装工", .mode = "4"},
        {.kind = "-994", .name = "計"}},
       ConversionOutcome::kNothingToConvert},
      {"a project name alone", {{.kind = "-999", .name = "舗装工事", .mode = "-3"}}, ConversionOutcome::kDone},
      {"an item alone", {{.name = "舗装工", .quantity = "1", .unit = "式", .detail = "4001", .mode = "0"}},
       ConversionOutcome::kDone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ConversionBench b;
    testing::FillGrid(b.grid, c.rows);
    ConversionDriver driver(b.Context(), b.state);
    const bool refused = c.outcome == ConversionOutcome::kNothingToConvert;
    EXPECT_EQ(driver.Propose(), refused ? c.outcome : ConversionOutcome::kDone);
    EXPECT_EQ(driver.Run(5), c.outcome);
    // Nothing to convert is said before the number is looked at.
    EXPECT_EQ(driver.Run(std::nullopt), refused ? c.outcome : ConversionOutcome::kNotRun);
    if (refused) {
      EXPECT_TRUE(b.Files().empty());
      EXPECT_TRUE(b.prompter.failures.empty() && b.prompter.messages.empty());
    }
  }
}

TEST_F(DriverTest, RefusesNumbersOutsideTheProjectRange) {
  for (int64_t number : {-5, 0, 10000000}) {  // 0: the box held "0.4"
    ConversionDriver driver(bench.Context(), bench.state);
    EXPECT_EQ(driver.Run(number), ConversionOutcome::kFailed) << number;
  }
  bench.separate_works_mode = 1;
  ConversionDriver driver(bench.Context(), bench.state);
  EXPECT_EQ(driver.Run(9999999), ConversionOutcome::kFailed);  // the second project would be 10000000
  ASSERT_EQ(bench.prompter.failures.size(), 4u);
  EXPECT_EQ(bench.prompter.failures[0].code, FailureCode::kProjectNumberOutOfRange);
  EXPECT_EQ(bench.prompter.failures[3].code, FailureCode::kSecondProjectNumberOutOfRange);
  EXPECT_TRUE(bench.Files().empty());
}

TEST_F(DriverTest, DecliningAnOverwriteWritesNothing) {
  bench.mem.files["/da/N_K-IXO.RDM"] = ProjectIndex({5, 123});
  bench.mem.files["/da/N_KOJI.RDM"] = std::string(931 * 2, 'x');
  bench.mem.files["/da/0000123n.UCH"] = "old";
  const auto before = bench.Files();
  {
    ConversionDriver driver(bench.Context(), bench.state);
    EXPECT_EQ(driver.Run(123), ConversionOutcome::kDeclined);
    ASSERT_EQ(bench.prompter.questions.size(), 1u);
    EXPECT_EQ(bench.prompter.questions[0].title, U("[123] すでに同じ工事番号があります。"));
    EXPECT_EQ(bench.prompter.questions[0].prompt, U("上書きしますか？"));
    EXPECT_EQ(bench.Files(), before);
  }
  // Separate works: the first number is new, the second exists; declining
  // the second question writes not even the first project.
  bench.separate_works_mode = 1;
  bench.flags = {0, 0, 0, 0, 1, 0, 0};
  bench.prompter.questions.clear();
  ConversionDriver driver(bench.Context(), bench.state);
  EXPECT_EQ(driver.Run(122), ConversionOutcome::kDeclined);
  ASSERT_EQ(bench.prompter.questions.size(), 1u);
  EXPECT_EQ(bench.prompter.questions[0].title, U("[123] すでに同じ工事番号があります。"));
  EXPECT_EQ(bench.Files(), before);
  EXPECT_TRUE(bench.prompter.messages.empty());
}

TEST_F(DriverTest, RefusesWhileAnotherConversionHoldsTheDataArea) {
  DataArea other(bench.mem, u"/da/");
  ASSERT_TRUE(testing::Succeeded(other.Lock()));
  ConversionDriver driver(bench.Context(), bench.state);
  EXPECT_EQ(driver.Run(5), ConversionOutcome::kFailed);
  ASSERT_EQ(bench.prompter.failures.size(), 1u);
  EXPECT_EQ(bench.prompter.failures[0].code, FailureCode::kDataAreaInUse);
  EXPECT_EQ(bench.prompter.failures[0].file, "/da/");
  EXPECT_EQ(driver.Propose(), ConversionOutcome::kFailed);
  other.Unlock();
  EXPECT_TRUE(bench.Files().empty());
}

TEST_F(DriverTest, AFullProjectFileRefusesANewProjectBeforeWriting) {
  bench.mem.files["/da/N_KOJI.RDM"] = std::string(931 * 32767, ' ');
  const auto before = bench.Files();
  ConversionDriver driver(bench.Context(), bench.state);
  EXPECT_EQ(driver.Run(5), ConversionOutcome::kFailed);
  ASSERT_EQ(bench.prompter.failures.size(), 1u);
  EXPECT_EQ(bench.prompter.failures[0].code, FailureCode::kFileFull);
  EXPECT_EQ(bench.prompter.failures[0].file, "N_KOJI.RDM");
  EXPECT_EQ(bench.prompter.failures[0].record, 32767);
  EXPECT_TRUE(bench.prompter.messages.empty());
  EXPECT_TRUE(bench.Files() == before);
}

// The project file and index of a data area holding projects 5 and 123
// (records 1 and 2), with the old files of project 123.
void AddExistingProjects(ConversionBench& bench) {
  Record first(ProjectLayout());
  first.SetNumber("project_number", 5);
  Record second(ProjectLayout());
  second.SetNumber("project_number", 123);
  second.SetText("name", U("旧工事"));
  bench.mem.files["/da/N_KOJI.RDM"] = first.Bytes() + second.Bytes();
  bench.mem.files["/da/N_K-IXO.RDM"] = ProjectIndex({5, 123});
  bench.mem.files["/da/0000123n.UCH"] = std::string(104 * 6, 'u');
  bench.mem.files["/da/0000123n.UC2"] = std::string(316 * 6, 'c');
  bench.mem.files["/da/0000123N.rei"] = "old details under another case";
  bench.mem.files["/da/0000123n.RX"] = std::string(900, '7');
  bench.mem.files["/da/0000124n.UCH"] = "another project's file";
  std::string master = Cp932Field(U("土工"), 24);
  master.resize(64, '\0');
  bench.mem.files["/da/koshu.mas"] = master;
}

TEST_F(DriverTest, OverwritingRewritesTheRecordAndReplacesTheFilesButKeepsUc2) {
  AddExistingProjects(bench);
  bench.prompter.answers = {true};
  ConversionDriver driver(bench.Context(), bench.state);
  ASSERT_EQ(driver.Run(123), ConversionOutcome::kDone) << driver.LastFailure().reason;
  EXPECT_EQ(bench.prompter.questions.size(), 1u);
  auto files = bench.Files();

  ASSERT_EQ(files["N_KOJI.RDM"].size(), 2u * 931);  // record 2 again, none appended
  Record rewritten(ProjectLayout(), RecordAt(files["N_KOJI.RDM"], 931, 2));
  EXPECT_EQ(rewritten.GetNumber("project_number"), 123);
  EXPECT_EQ(TrimRight(rewritten.GetText("name")), U("市道1号線舗装工事"));
  EXPECT_EQ(files["N_K-IXO.RDM"], ProjectIndex({5, 123}));
  EXPECT_EQ(files["N_kno.rdm"], "2\r\n");

  // .UCH starts anew with the document's two breakdown lines; .UC2 is not
  // deleted: its first two records are new, the rest keep their old bytes.
  EXPECT_EQ(files["0000123n.UCH"].size(), 2u * 104);
  const std::string& uc2 = files["0000123n.UC2"];
  ASSERT_EQ(uc2.size(), 6u * 316);
  EXPECT_EQ(uc2.substr(0, 632), EmptyRecord(BreakdownExtraLayout()) + EmptyRecord(BreakdownExtraLayout()));
  EXPECT_EQ(uc2.substr(632), std::string(316 * 4, 'c'));
  // The old files went, also the one stored under another case of its name.
  EXPECT_EQ(files.count("0000123N.rei"), 0u);
  EXPECT_EQ(files["0000123n.REI"].size(), 76u);
  EXPECT_EQ(files["0000123n.RX"].substr(0, 10), "0001200000");
  EXPECT_EQ(files["0000124n.UCH"], "another project's file");
}

TEST_F(DriverTest, SeparateWorksWriteTwoProjects) {
  AddExistingProjects(bench);  // 123 exists: the second project overwrites it
  // The breakdown item (row 3) belongs to the second project only.
  bench.separate_works_mode = 1;
  bench.flags = {0, 0, 0, 0, 1, 0, 0};
  bench.prompter.answers = {true};
  ConversionDriver driver(bench.Context(), bench.state);
  ASSERT_EQ(driver.Run(122), ConversionOutcome::kDone) << driver.LastFailure().reason;
  ASSERT_EQ(bench.prompter.questions.size(), 1u);
  EXPECT_EQ(bench.prompter.questions[0].title, U("[123] すでに同じ工事番号があります。"));
  ASSERT_EQ(bench.prompter.messages.size(), 1u);
  EXPECT_EQ(bench.prompter.messages[0], U("データ領域= /da/|工事no 122 : 123 で転送終了"));

  auto files = bench.Files();
  ASSERT_EQ(files["N_KOJI.RDM"].size(), 3u * 931);  // 122 appended as record 3; 123 rewritten at 2
  EXPECT_EQ(files["N_K-IXO.RDM"], ProjectIndex({5, 123, 122}));
  EXPECT_EQ(files["N_kno.rdm"], "2\r\n");  // the project written last
  for (int k : {2, 3}) {
    Record project(ProjectLayout(), RecordAt(files["N_KOJI.RDM"], 931, k));
    EXPECT_EQ(TrimRight(project.GetText("name")), U("市道1号線舗装工事")) << k;
    EXPECT_EQ(project.GetNumber("work_type"), 1) << k;
  }
  // Breakdown: the heading in the first project, the flagged item in the second.
  auto code_of = [&](const std::string& file, int k) {
    return Record(BreakdownLayout(), RecordAt(files[file], 104, k)).GetNumber("code");
  };
  ASSERT_EQ(files["0000122n.UCH"].size(), 104u);
  EXPECT_EQ(code_of("0000122n.UCH", 1), -1);
  ASSERT_EQ(files["0000123n.UCH"].size(), 104u);
  EXPECT_EQ(code_of("0000123n.UCH", 1), 12);
  // The detail part goes into both projects alike.
  EXPECT_EQ(files["0000122n.REI"], files["0000123n.REI"]);
  EXPECT_EQ(files["0000122n.RDM"], files["0000123n.RDM"]);
  EXPECT_EQ(files["0000122n.REI"].size(), 76u);
}

// Every file operation of a real conversion fails once in turn. Each failure
// is reported, the closing message is not shown, and the data area is
// exactly as before; the run that meets no failure writes the project.
TEST_F(DriverTest, AnyFailedFileOperationLeavesTheDataAreaAsItWas) {
  AddExistingProjects(bench);
  bench.mem.files["/da/Kno.INI"] = "200\r\n";
  bench.mem.files["/da/zei.mas"] = std::string("\x0a\x00", 2);
  const auto before = bench.Files();
  std::map<std::string, std::string> expected;
  {
    ConversionBench clean;
    clean.mem = bench.mem;
    testing::FillGrid(clean.grid, kDocument);
    clean.prompter.answers = {true};
    ConversionDriver driver(clean.Context(), clean.state);
    ASSERT_EQ(driver.Run(123), ConversionOutcome::kDone);
    expected = clean.Files();
  }
  int failures = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("failing operation " + std::to_string(n));
    bench.mem.files.clear();
    for (const auto& [name, bytes] : before) bench.mem.files["/da/" + name] = bytes;
    bench.prompter = testing::RecordingPrompter();
    bench.prompter.answers = {true};
    testing::FaultyFileSystem faulty(bench.mem);
    faulty.fail_at = n;
    ConversionDriver driver(bench.Context(&faulty), bench.state);
    ConversionOutcome outcome = driver.Run(123);
    if (faulty.count < n) {
      EXPECT_EQ(outcome, ConversionOutcome::kDone);
      EXPECT_EQ(bench.Files(), expected);
      break;
    }
    if (outcome == ConversionOutcome::kDone) {
      // What failed was not needed (reading a file that is deleted anyway) or
      // came after the point of no return (removing a backup or the lock):
      // the project is written, and the next conversion removes what was
      // left behind.
      EXPECT_EQ(bench.prompter.messages.size(), 1u);
      DataArea next(bench.mem, u"/da/");
      ASSERT_TRUE(testing::Succeeded(next.Lock()));
      next.Unlock();
      EXPECT_EQ(bench.Files(), expected) << faulty.failed_operation;
      continue;
    }
    ++failures;
    EXPECT_EQ(outcome, ConversionOutcome::kFailed) << faulty.failed_operation;
    ASSERT_EQ(bench.prompter.failures.size(), 1u) << faulty.failed_operation;
    const Failure& failure = bench.prompter.failures[0];
    EXPECT_EQ(failure.reason, "Input/output error") << faulty.failed_operation;
    EXPECT_TRUE(failure.file.starts_with("/da/")) << failure.file;
    EXPECT_TRUE(bench.prompter.messages.empty());
    EXPECT_EQ(bench.Files(), before) << faulty.failed_operation;
  }
  EXPECT_GT(failures, 20);
}

// Damaged files in the data area (odd lengths, bytes that are no digits or
// text) never crash a proposal or a conversion: it either writes the project
// or reports why not, leaving the data area as it was.
TEST_F(DriverTest, DamagedDataAreaFilesAreHandled) {
  std::mt19937 random(20241101);
  auto garbage = [&](size_t max_length) {
    std::string bytes(random() % max_length, '\0');
    for (char& c : bytes) c = static_cast<char>(random() % 256);
    return bytes;
  };
  const char* names[] = {"Kno.INI", "zei.mas", "KOSHU.MAS", "N_KOJI.RDM", "N_K-IXO.RDM", "N_kno.rdm",
                         "0000007n.UCH", "0000007n.UC2", "0000007n.REI", "0000007n.REO", "0000007n.RDM",
                         "0000007n.RX"};
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    ConversionBench b;
    testing::FillGrid(b.grid, kDocument);
    for (const char* name : names) b.mem.files[std::string("/da/") + name] = garbage(round % 2 ? 4000 : 700);
    if (round % 4 == 0) b.mem.files["/da/N_K-IXO.RDM"] = ProjectIndex({7}) + garbage(50);
    b.prompter.answers = {true, true};
    const auto before = b.Files();
    ConversionDriver driver(b.Context(), b.state);
    ConversionOutcome proposed = driver.Propose();
    EXPECT_TRUE(proposed == ConversionOutcome::kDone || proposed == ConversionOutcome::kFailed);
    ConversionOutcome outcome = driver.Run(7);
    if (outcome == ConversionOutcome::kDone) {
      auto files = b.Files();
      Record project(ProjectLayout(), RecordAt(files["N_KOJI.RDM"], 931, b.state.project_record));
      EXPECT_EQ(project.GetNumber("project_number"), 7);
      EXPECT_EQ(SlotAt(files["N_K-IXO.RDM"], kProjectIndexSlots, b.state.project_record), "0000007");
      EXPECT_EQ(files["N_kno.rdm"], ToUtf8(IntText(b.state.project_record)) + "\r\n");
    } else {
      EXPECT_EQ(outcome, ConversionOutcome::kFailed);
      EXPECT_FALSE(b.prompter.failures.empty());
      EXPECT_EQ(b.Files(), before);
    }
  }
}

}  // namespace
}  // namespace dz
