// Two real conversions racing over one data area: the system's lock lets one
// in at a time, whatever lock file an earlier run left behind.
#include <set>
#include <thread>

#include "common/succeeded.h"
#include "cli/cli_runner.h"
#include "grid/grid_file.h"
#include "platform/file_system.h"
#include "text/utf.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

// The project numbers of the project number index (42 seven-digit slots in
// each 300-byte record).
std::set<int> IndexedProjects(const std::string& index) {
  std::set<int> numbers;
  for (size_t record = 0; record + 300 <= index.size(); record += 300) {
    for (size_t slot = 0; slot < 42; ++slot) {
      const std::string digits = index.substr(record + slot * 7, 7);
      if (digits.find_first_not_of("0123456789") == std::string::npos && digits != "0000000")
        numbers.insert(std::stoi(digits));
    }
  }
  return numbers;
}

class DataAreaRaceTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    fs::create_directories(root / "area");
    Grid grid;
    grid.SetRowCount(2);
    grid.SetText(1, 1, u"-999");
    grid.SetText(1, 2, U("市道 1号線 舗装工事"));
    grid.SetText(1, 7, u"0");
    grid.SetText(2, 2, U("舗装工"));
    grid.SetText(2, 4, u"120");
    GridFileContent content;
    content.header.loaded_lines = 2;
    content.separate_flags.assign(3, 0);
    ASSERT_TRUE(testing::Succeeded(WriteGridFile((root / "doc.dzgrid").string(), grid, content, LocalFileSystem())));
  }

  // Converts the document as project `number`, its output and messages into
  // run<k>.out and run<k>.err; returns the exit status.
  int Conversion(int k, int number) const {
    return Conversion(k, " --project " + std::to_string(number));
  }
  int Conversion(int k, const std::string& options) const {
    const std::string run = "run" + std::to_string(k);
    return RunInto("convert --grid " + Utf8(root / "doc.dzgrid") + " --data-area " + Utf8(root / "area") +
                       " --date 2018/11/05" + options,
                   run + ".out", run + ".err");
  }
};

TEST_F(DataAreaRaceTest, EveryRunConvertsOrRefusesClearlyAndNoProjectIsLost) {
  const fs::path lock = root / "area" / "dizidoviz.lock";
  std::set<int> reported;
  for (int round = 0; round < 30; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // A third of the rounds find a lock file left behind by a run that died:
    // empty, or naming a process that is gone.
    if (round % 3 == 1) std::ofstream(lock, std::ios::binary) << "";
    if (round % 3 == 2) std::ofstream(lock, std::ios::binary) << "999999\n";
    const int first = 2 * round + 1;
    const int second = 2 * round + 2;
    int status[2];
    {
      std::thread other([&] { status[1] = Conversion(2, second); });
      status[0] = Conversion(1, first);
      other.join();
    }
    for (int k : {1, 2}) {
      const fs::path run = root / ("run" + std::to_string(k));
      const std::string messages = ReadFile(run.string() + ".err");
      const int number = k == 1 ? first : second;
      if (status[k - 1] == 0) {
        EXPECT_NE(ReadFile(run.string() + ".out").find("工事no " + std::to_string(number) + " で転送終了"),
                  std::string::npos);
        reported.insert(number);
      } else {
        EXPECT_EQ(status[k - 1], 1) << messages;
        // Refused: the data area is in use, named in the message.
        EXPECT_NE(messages.find("使用中"), std::string::npos) << messages;
        EXPECT_TRUE(Names(messages, root / "area")) << messages;
      }
    }
    EXPECT_FALSE(fs::exists(root / "area" / "dizidoviz.journal"));
  }
  const std::set<int> indexed = IndexedProjects(ReadFile(root / "area" / "N_K-IXO.RDM"));
  for (int number : reported) EXPECT_TRUE(indexed.count(number)) << "project " << number << " reported but lost";
  EXPECT_EQ(indexed, reported);
  EXPECT_GE(reported.size(), 30u);  // at least one run of each round got in
  // Nothing is left to block the next run.
  EXPECT_EQ(Conversion(1, 999), 0) << ReadFile(root / "run1.err");
}

// Without --project each run takes the next free number while it holds the
// data area: two runs with --overwrite never take the same number (the
// second would overwrite the first's project), and without it neither is
// told of a project it did not ask for.
TEST_F(DataAreaRaceTest, RunsWithoutANumberNeverTakeTheSameOne) {
  std::set<int> reported;
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string options = round % 2 == 0 ? " --overwrite" : "";
    int status[2];
    {
      std::thread other([&] { status[1] = Conversion(2, options); });
      status[0] = Conversion(1, options);
      other.join();
    }
    for (int k : {1, 2}) {
      const fs::path run = root / ("run" + std::to_string(k));
      const std::string messages = ReadFile(run.string() + ".err");
      if (status[k - 1] != 0) {
        EXPECT_EQ(status[k - 1], 1) << messages;
        EXPECT_NE(messages.find("使用中"), std::string::npos) << messages;
        continue;
      }
      const std::string output = ReadFile(run.string() + ".out");
      const size_t at = output.find("工事no ");
      ASSERT_NE(at, std::string::npos) << output;
      const int number = std::stoi(output.substr(at + std::string("工事no ").size()));
      EXPECT_TRUE(reported.insert(number).second) << "project " << number << " taken twice";
      EXPECT_EQ(messages.find("すでに同じ工事番号があります"), std::string::npos) << messages;
    }
  }
  EXPECT_EQ(IndexedProjects(ReadFile(root / "area" / "N_K-IXO.RDM")), reported);
  EXPECT_GE(reported.size(), 12u);
}

}  // namespace
}  // namespace dz
