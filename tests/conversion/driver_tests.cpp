#include "conversion/conversion_driver.h"

#include <gtest/gtest.h>

#include "conversion_fixture.h"

namespace dz {
namespace {

using testing::ConversionBench;
using testing::ProjectIndex;
using testing::RowCells;

// A small document: project name, a breakdown heading and one item, a sheet
// with one detail line.
const std::vector<RowCells> kDocument = {
    {.kind = "-999", .name = "市道 1号線 舗装工事", .mode = "-3"},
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
    EXPECT_EQ(driver.Run(u"5"), ConversionOutcome::kNotRun);
    EXPECT_TRUE(b.prompter.errors.empty() && b.prompter.messages.empty() && b.prompter.beeps == 0);
    EXPECT_TRUE(b.Files().empty());
  }
  for (const char* box : {"0", "abc", ""}) {
    ConversionDriver driver(bench.Context(), bench.state);
    EXPECT_EQ(driver.Run(U(box)), ConversionOutcome::kNotRun) << box;
  }
  EXPECT_TRUE(bench.Files().empty());
  EXPECT_TRUE(bench.prompter.errors.empty());
}

TEST_F(DriverTest, RefusesNumbersOutsideTheProjectRange) {
  for (const char* box : {"-5", "0.4", "10000000"}) {
    ConversionDriver driver(bench.Context(), bench.state);
    EXPECT_EQ(driver.Run(U(box)), ConversionOutcome::kFailed) << box;
  }
  bench.separate_works_mode = 1;
  ConversionDriver driver(bench.Context(), bench.state);
  EXPECT_EQ(driver.Run(u"9999999"), ConversionOutcome::kFailed);  // the second project would be 10000000
  EXPECT_EQ(bench.prompter.errors.size(), 4u);
  EXPECT_TRUE(bench.Files().empty());
}

TEST_F(DriverTest, DecliningAnOverwriteWritesNothing) {
  bench.mem.files["/da/N_K-IXO.RDM"] = ProjectIndex({5, 123});
  bench.mem.files["/da/N_KOJI.RDM"] = std::string(931 * 2, 'x');
  bench.mem.files["/da/0000123n.UCH"] = "old";
  const auto before = bench.Files();
  {
    ConversionDriver driver(bench.Context(), bench.state);
    EXPECT_EQ(driver.Run(u"123"), ConversionOutcome::kDeclined);
    ASSERT_EQ(bench.prompter.questions.size(), 1u);
    EXPECT_EQ(bench.prompter.questions[0].title, U("[123] すでに同じ工事番号があります。"));
    EXPECT_EQ(bench.prompter.questions[0].prompt, U("上書きしますか？"));
    EXPECT_EQ(bench.Files(), before);
  }
  // Separate works: the first number is new, the second exists; declining
  // the second question writes not even the first project.
  bench.separate_works_mode = 1;
  bench.flags = {0, 0, 0, 1, 0, 0};
  bench.prompter.questions.clear();
  ConversionDriver driver(bench.Context(), bench.state);
  EXPECT_EQ(driver.Run(u"122"), ConversionOutcome::kDeclined);
  ASSERT_EQ(bench.prompter.questions.size(), 1u);
  EXPECT_EQ(bench.prompter.questions[0].title, U("[123] すでに同じ工事番号があります。"));
  EXPECT_EQ(bench.Files(), before);
  EXPECT_TRUE(bench.prompter.messages.empty());
}

TEST_F(DriverTest, RefusesWhileAnotherConversionHoldsTheDataArea) {
  DataArea other(bench.mem, u"/da/");
  std::string error;
  ASSERT_TRUE(other.Lock(error));
  ConversionDriver driver(bench.Context(), bench.state);
  EXPECT_EQ(driver.Run(u"5"), ConversionOutcome::kFailed);
  ASSERT_EQ(bench.prompter.errors.size(), 1u);
  EXPECT_NE(bench.prompter.errors[0].find(u"in use by another conversion"), Text::npos);
  EXPECT_EQ(driver.Propose(), ConversionOutcome::kFailed);
  ASSERT_TRUE(other.Unlock(error));
  EXPECT_TRUE(bench.Files().empty());
}

TEST_F(DriverTest, AFullProjectFileRefusesANewProjectBeforeWriting) {
  bench.mem.files["/da/N_KOJI.RDM"] = std::string(931 * 32767, ' ');
  const auto before = bench.Files();
  ConversionDriver driver(bench.Context(), bench.state);
  EXPECT_EQ(driver.Run(u"5"), ConversionOutcome::kFailed);
  ASSERT_EQ(bench.prompter.errors.size(), 1u);
  EXPECT_NE(bench.prompter.errors[0].find(u"32767"), Text::npos);
  EXPECT_TRUE(bench.prompter.messages.empty());
  EXPECT_TRUE(bench.Files() == before);
}

}  // namespace
}  // namespace dz
