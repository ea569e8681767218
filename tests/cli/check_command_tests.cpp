// The check subcommand and the review's summary in load and convert, run as
// the user runs them.
#include "common/succeeded.h"
#include "cli/cli_runner.h"
#include "grid/grid_file.h"
#include "platform/file_system.h"
#include "text/utf.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

// The sample's folder comes from the build's DZ_SAMPLES_DIR definition, so this path is resolved
// when the tests are compiled, not at run time.
const std::string kPark = std::string(DZ_SAMPLES_DIR) + "/park_small.txt";
// The park's one finding: its breakdown title took a temporary number.
const std::string kParkFinding = "13\t6\t5\t見出し「本工事費内訳書」に臨時単価番号 4001 が付いています\n";

// Adds to CliTest's scratch folder two helpers: naming grid files inside it and reading them back.
class CheckCommandTest : public CliTest {
 protected:
  std::string Grid(const char* name) const { return (root / name).string(); }
  // Fills `grid` and `content` from the file and returns only whether the read succeeded, so
  // callers can ASSERT on it.
  bool ReadGrid(const std::string& path, dz::Grid& grid, GridFileContent& content) {
    return ReadGridFile(path, grid, content, LocalFileSystem()).ok();
  }
};

TEST_F(CheckCommandTest, ListsFindingsInEachFormatWithItsExitStatus) {
  // Findings make check exit with 4, not 0. The TSV form is one tab-separated line per finding:
  // row, column, kind number, message. Here that is row 13, column 6, kind 5.
  EXPECT_EQ(Run("check " + kPark + " --format tsv"), 4) << err;
  EXPECT_EQ(out, kParkFinding);

  EXPECT_EQ(Run("check " + kPark), 4) << err;
  EXPECT_NE(out.find("row 13, column 6: 見出しの臨時単価: "), std::string::npos) << out;
  // The plain text form ends with a count for each kind, then the same one-line review summary
  // that load and recognize print.
  EXPECT_NE(out.find("5 見出しの臨時単価: 1\nreview: 1 finding: 見出しの臨時単価 1\n"), std::string::npos) << out;

  EXPECT_EQ(Run("check " + kPark + " --format json"), 4) << err;
  EXPECT_NE(out.find("{\"row\": 13, \"column\": 6, \"kind\": 5, \"kind_name\": \"見出しの臨時単価\""),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("\"total\": 1}"), std::string::npos) << out;

  // load and recognize print the same summary.
  ASSERT_EQ(Run("load " + kPark + " --grid-out " + Grid("park.grid")), 0) << err;
  // load exits 0 even though the document has a finding, and it writes the summary to the error
  // stream.
  EXPECT_NE(err.find("review: 1 finding: 見出しの臨時単価 1\n"), std::string::npos) << err;
  ASSERT_EQ(Run("recognize " + Grid("park.grid")), 0) << err;
  EXPECT_NE(err.find("review: 1 finding: 見出しの臨時単価 1\n"), std::string::npos) << err;
}

TEST_F(CheckCommandTest, FixWritesTheGridThatConvertAndCheckThenRead) {
  ASSERT_EQ(Run("load " + kPark + " --grid-out " + Grid("park.grid")), 0) << err;
  // --fix takes kind numbers separated by commas. Once kind 5 is fixed no finding remains, so
  // check exits 0 and its output is only the empty review.
  ASSERT_EQ(Run("check --grid " + Grid("park.grid") + " --fix 5,4 --grid-out " + Grid("fixed.grid")), 0) << err;
  EXPECT_NE(err.find("fixed: 1 finding\n"), std::string::npos) << err;
  EXPECT_EQ(out, "review: no findings\n");
  dz::Grid before, after;
  GridFileContent content;
  ASSERT_TRUE(ReadGrid(Grid("park.grid"), before, content));
  ASSERT_TRUE(ReadGrid(Grid("fixed.grid"), after, content));
  // The fix blanks the detail number and name of row 13 but keeps that row's Field(1) text.
  EXPECT_EQ(after.GetText(13, col::kDetailNo), u"");
  EXPECT_EQ(after.GetText(13, col::kName), u"");
  EXPECT_EQ(after.GetText(13, col::Field(1)), before.GetText(13, col::Field(1)));  // the text stays
  // The saved grid is reviewed as it stands, not recognised again.
  EXPECT_EQ(Run("check --grid " + Grid("fixed.grid") + " --format tsv"), 0) << err;
  EXPECT_EQ(out, "");
  // The fix went to fixed.grid, so park.grid is unchanged and still yields the same finding.
  EXPECT_EQ(Run("check --grid " + Grid("park.grid") + " --format tsv"), 4) << err;
  EXPECT_EQ(out, kParkFinding);
}

TEST_F(CheckCommandTest, StrictConvertRefusesAReferenceToNoSheet) {
  ASSERT_EQ(Run("load " + kPark + " --grid-out " + Grid("park.grid")), 0) << err;
  dz::Grid grid;
  GridFileContent content;
  ASSERT_TRUE(ReadGrid(Grid("park.grid"), grid, content));
  // Points row 26 at a sheet the park lacks, which adds a second kind of finding to the heading
  // one.
  grid.SetText(26, col::Field(6), U("明第9号"));  // the park has no sheet 9
  ASSERT_TRUE(testing::Succeeded(WriteGridFile(Grid("park.grid"), grid, content, LocalFileSystem())));
  fs::create_directories(root / "area");
  const std::string convert = "convert --grid " + Grid("park.grid") + " --data-area " + (root / "area").string();

  // With --strict the findings refuse the conversion with status 4, and the data area stays empty.
  EXPECT_EQ(Run(convert + " --strict"), 4);
  EXPECT_NE(err.find("review: 2 findings: 見出しの臨時単価 1, 参照先なし 1\n"), std::string::npos) << err;
  EXPECT_NE(err.find("--strict"), std::string::npos) << err;
  EXPECT_TRUE(fs::is_empty(root / "area"));

  // Without --strict the same findings are only reported; the conversion writes project 1 into the
  // empty area.
  ASSERT_EQ(Run(convert), 0) << err;
  EXPECT_NE(err.find("review: 2 findings"), std::string::npos) << err;
  EXPECT_TRUE(fs::exists(root / "area" / "0000001n.UCH"));
}

TEST_F(CheckCommandTest, StrictConvertRefusesHeadingsReadAsItemsUntilTheyAreFixed) {
  const std::string sewer = std::string(DZ_SAMPLES_DIR) + "/sewer_lump_sum_headings.txt";
  fs::create_directories(root / "area");
  const std::string area = " --data-area " + (root / "area").string();

  // Six findings of three kinds. The message names the headings read as items as the reason for
  // refusing.
  EXPECT_EQ(Run("convert " + sewer + area + " --strict"), 4);
  EXPECT_NE(err.find("review: 6 findings: 取り込まれていない行 1, 見出しの臨時単価 1, 項目になった見出し 4\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("headings read as items"), std::string::npos) << err;
  EXPECT_TRUE(fs::is_empty(root / "area"));

  // Fixing kind 8 repairs the four headings, but the two other findings remain, so check still
  // exits 4.
  ASSERT_EQ(Run("check " + sewer + " --fix 8 --grid-out " + Grid("fixed.grid")), 4) << err;
  EXPECT_NE(err.find("fixed: 4 findings\n"), std::string::npos) << err;
  dz::Grid grid;
  GridFileContent content;
  ASSERT_TRUE(ReadGrid(Grid("fixed.grid"), grid, content));
  // Each fixed heading row with the kind code it must now carry. Its quantity, unit and detail
  // number must all be blank.
  const std::pair<int, const char16_t*> headings[] = {{7, u"-1"}, {8, u"-2"}, {9, u"-3"}, {14, u"-3"}};
  for (const auto& [row, kind] : headings) {
    EXPECT_EQ(grid.GetText(row, col::kKind), kind) << row;
    EXPECT_EQ(grid.GetText(row, col::kQuantity) + grid.GetText(row, col::kUnit) + grid.GetText(row, col::kDetailNo),
              u"")
        << row;
  }
  // The line of the cost summary that reached no result still holds it back.
  EXPECT_EQ(Run("convert --grid " + Grid("fixed.grid") + area + " --strict"), 4);
  // Only the two findings that --fix 8 does not touch remain, and they still refuse the strict
  // conversion.
  EXPECT_NE(err.find("review: 2 findings: 取り込まれていない行 1, 見出しの臨時単価 1\n"), std::string::npos) << err;
}

TEST_F(CheckCommandTest, BadArgumentsAndInputsAreErrorsNotFindings) {
  // Each case is a misuse or an unreadable input. Each must exit 1, name the problem on the error
  // stream and print nothing to the output.
  const std::pair<std::string, const char*> cases[] = {
      {"check", "Give either"},
      {"check " + kPark + " --grid " + Grid("x.grid"), "Give either"},
      {"check " + kPark + " --fix 2", "has no mechanical fix"},
      {"check " + kPark + " --fix 3,x", "--fix wants kind numbers"},
      {"check " + kPark + " --fix 9", "--fix wants kind numbers"},
      {"check --grid " + Grid("missing.grid"), "missing.grid"},
  };
  for (const auto& [args, message] : cases) {
    EXPECT_EQ(Run(args), 1) << args;
    EXPECT_NE(err.find(message), std::string::npos) << args << "\n" << err;
    EXPECT_EQ(out, "") << args;
  }
  // An unknown format exits 2, not 4, so it cannot be mistaken for a document that has findings.
  EXPECT_EQ(Run("check " + kPark + " --format xml"), 2);  // a wrong command line, not a finding
}

}  // namespace
}  // namespace dz
