// The convert and propose subcommands, run as the user runs them.
#include "common/succeeded.h"
#include "cli/cli_runner.h"
#include "common/utf16_bytes.h"
#include "conversion/record_layout.h"
#include "grid/grid_file.h"
#include "platform/cp932.h"
#include "platform/file_system.h"
#include "platform/path_style.h"
#include "text/strings.h"
#include "text/utf.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

class ConvertCommandTest : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    fs::create_directories(root / "area");
    // A recognised document: project name, one breakdown item, one sheet.
    Grid grid;
    grid.SetRowCount(3);
    grid.SetText(1, 1, u"-999");
    grid.SetText(1, 2, U("市道 1号線 舗装工事"));
    grid.SetText(1, 7, u"0");
    grid.SetText(2, 2, U("舗装工"));
    grid.SetText(2, 4, u"120");
    grid.SetText(2, 6, u"12");
    grid.SetText(3, 1, u"12");
    grid.SetText(3, 2, U("舗装工"));
    grid.SetText(3, 7, u"4");
    GridFileContent content;
    content.header.loaded_lines = 3;
    content.header.pdf = u"C:\\work\\road.pdf";
    content.separate_flags.assign(4, 0);
    ASSERT_TRUE(testing::Succeeded(WriteGridFile((root / "doc.dzgrid").string(), grid, content, LocalFileSystem())));
  }
  std::string Area() const { return (root / "area").string(); }
  // The separator the program adds to a folder that lacks one.
  static std::string Separator() { return std::string(1, static_cast<char>(NativeSeparator())); }
};

TEST_F(ConvertCommandTest, ProposesAndConvertsAndAsksBeforeOverwriting) {
  std::ofstream(root / "area" / "Kno.INI", std::ios::binary) << "41\r\n";
  ASSERT_EQ(Run("propose --data-area " + Area()), 0) << err;
  EXPECT_EQ(out, "42\n");

  ASSERT_EQ(Run("convert --grid " + (root / "doc.dzgrid").string() + " --data-area " + Area() + " --date 2018/11/05"),
            0)
      << err;
  EXPECT_EQ(out, "データ領域= " + Area() + Separator() + "\n工事no 42 で転送終了\n");
  EXPECT_EQ(ReadFile(root / "area" / "N_kno.rdm"), "1\r\n");
  EXPECT_EQ(fs::file_size(root / "area" / "0000042n.UCH"), 2u * 104);  // the name row and the item
  const std::string project_file = ReadFile(root / "area" / "N_KOJI.RDM");

  // The number exists now: without --overwrite nothing is written.
  EXPECT_EQ(Run("convert --grid " + (root / "doc.dzgrid").string() + " --data-area " + Area() + " --project 42"), 3);
  EXPECT_NE(err.find("[42] すでに同じ工事番号があります。"), std::string::npos) << err;
  EXPECT_EQ(out, "");
  EXPECT_EQ(ReadFile(root / "area" / "N_KOJI.RDM"), project_file);

  ASSERT_EQ(Run("convert --grid " + (root / "doc.dzgrid").string() + " --data-area " + Area() +
                " --project 42 --overwrite --date 2018/11/05"),
            0)
      << err;
  EXPECT_EQ(ReadFile(root / "area" / "N_KOJI.RDM"), project_file);
  EXPECT_EQ(fs::file_size(root / "area" / "0000042n.UCH"), 2u * 104);  // written anew, not appended to
}

TEST_F(ConvertCommandTest, LoadsRecognisesAndConvertsATextFile) {
  ASSERT_EQ(Run(std::string("convert ") + DZ_SAMPLES_DIR + "/park_small.txt --data-area " + Area()), 0) << err;
  EXPECT_EQ(out, "データ領域= " + Area() + Separator() + "\n工事no 1 で転送終了\n");
  EXPECT_GT(fs::file_size(root / "area" / "0000001n.UCH"), 104u);
  EXPECT_GT(fs::file_size(root / "area" / "0000001n.REI"), 76u);
  // The PDF beside the text file is named in the project record.
  EXPECT_NE(ReadFile(root / "area" / "N_KOJI.RDM").find("park_small.pdf"), std::string::npos);
}

TEST_F(ConvertCommandTest, RefusesClearlyWithoutADataAreaOrWithABadDate) {
  // On Windows an unset data area is the root of the current drive.
  if (DefaultDataAreaFolder().empty()) {
    EXPECT_EQ(Run("convert --grid " + (root / "doc.dzgrid").string()), 1);
    EXPECT_NE(err.find("nowdata.ini"), std::string::npos) << err;
  }
  // Dates that are no day of the calendar, and an empty one, are refused.
  for (const char* date : {"2018-11-05", "2026/02/31", "2025/02/29", "0000/01/01", "2026/13/01", "2026/04/31", ""}) {
    SCOPED_TRACE(date);
    EXPECT_EQ(RunExactly({"convert", "--grid", (root / "doc.dzgrid").string(), "--data-area", Area(), "--date", date,
                          "--config-dir", (root / "config").string()}),
              1);
    EXPECT_NE(err.find("YYYY/MM/DD"), std::string::npos) << err;
  }
  EXPECT_EQ(Run("convert --grid " + (root / "doc.dzgrid").string() + " --data-area " + (root / "missing").string()),
            1);
  EXPECT_TRUE(Names(err, root / "missing")) << err;
  EXPECT_TRUE(fs::is_empty(root / "area"));

  // A UTF-16 text in which nothing is recognised.
  std::ofstream(root / "notice.txt", std::ios::binary) << Utf16Bytes(U("お知らせ\r\n明日は\t晴れ\r\n"));
  EXPECT_EQ(Run("convert " + (root / "notice.txt").string() + " --data-area " + Area()), 1);
  EXPECT_NE(err.find("変換するものがありません"), std::string::npos) << err;
  EXPECT_TRUE(fs::is_empty(root / "area"));
}

TEST_F(ConvertCommandTest, FoldersAndFilesWithJapaneseNames) {
  // A document and its data area as estimators keep them: Japanese names on
  // the command line, in the messages and in the project record.
  const fs::path area = root / fs::path(u8"データ領域");
  fs::create_directories(area);
  fs::create_directories(root / u8"工事資料");
  fs::copy_file(std::string(DZ_SAMPLES_DIR) + "/park_small.txt", root / u8"工事資料" / u8"公園設計書.txt");
  const std::string input = Utf8(root / u8"工事資料" / u8"公園設計書.txt");
  ASSERT_EQ(Run("convert " + input + " --data-area " + Utf8(area) + " --date 2024/06/01"), 0) << err;
  EXPECT_EQ(out, "データ領域= " + Utf8(area) + Separator() + "\n工事no 1 で転送終了\n");
  EXPECT_GT(fs::file_size(area / "0000001n.UCH"), 104u);
  // The PDF beside the text file is named in cp932.
  EXPECT_NE(ReadFile(area / "N_KOJI.RDM").find(Cp932().Encode(u"公園設計書.pdf")), std::string::npos);

  // A grid file and a missing file in such a folder.
  const std::string grid = Utf8(root / u8"工事資料" / u8"公園.grid");
  ASSERT_EQ(Run("load " + input + " --grid-out " + grid), 0) << err;
  EXPECT_TRUE(fs::exists(root / u8"工事資料" / u8"公園.grid"));
  const std::string missing = Utf8(root / u8"工事資料" / u8"無い.grid");
  EXPECT_NE(Run("convert --grid " + missing + " --data-area " + Utf8(area) + " --overwrite --project 1"), 0);
  EXPECT_NE(err.find(missing), std::string::npos) << err;
}

// The code field of every record of a project file.
std::vector<int> Codes(const fs::path& file, const RecordLayout& layout) {
  const std::string image = ReadFile(file);
  std::vector<int> codes;
  for (int64_t k = 1; k <= RecordCount(image, layout.length); ++k)
    codes.push_back(static_cast<int>(Record(layout, RecordAt(image, layout.length, k)).GetNumber("code")));
  return codes;
}

TEST_F(ConvertCommandTest, LetteredReferencesBecomeTheCodesOfTheirSheets) {
  ASSERT_EQ(Run(std::string("convert ") + DZ_SAMPLES_DIR + "/lettered_canal.txt --data-area " + Area()), 0) << err;
  // Breakdown items priced on B単1号 to B単5号; the grating has no sheet.
  EXPECT_EQ(Codes(root / "area" / "0000001n.UCH", BreakdownLayout()),
            (std::vector<int>{4001, -1, -2, -3, 1, -3, 2, -3, 3, -3, 4, 4002, -2, -3, 5, 0}));
  // Sheet lines that refer to the T, C and S sheets.
  std::vector<int> sheet_codes;
  for (int code : Codes(root / "area" / "0000001n.REI", DetailLayout()))
    if (code > 1000 && code < 4000) sheet_codes.push_back(code);
  EXPECT_EQ(sheet_codes, (std::vector<int>{1002, 2003, 1001, 1003, 3001, 3002, 2001, 2002}));
}

TEST_F(ConvertCommandTest, AGridFileConvertsAsItsTextDoes) {
  // Separately accounted works whose sheet 1 is referenced from both parts:
  // the recognition flags that sheet 2 (it belongs to both projects).
  const std::string input = std::string(DZ_SAMPLES_DIR) + "/separate_works_shared_sheet.txt";
  const std::string grid_path = (root / "bridge.grid").string();
  ASSERT_EQ(Run("load " + input + " --grid-out " + grid_path), 0) << err;
  Grid grid;
  GridFileContent content;
  ASSERT_TRUE(testing::Succeeded(ReadGridFile(grid_path, grid, content, LocalFileSystem())));
  EXPECT_TRUE(content.header.separate_works);
  int sheet = 0;
  for (int r = 1; r <= grid.RowCount() && !sheet; ++r)
    if (grid.GetText(r, col::kKind) == u"1") sheet = r;
  ASSERT_NE(sheet, 0);
  EXPECT_EQ(content.separate_flags[static_cast<size_t>(sheet)], 2);

  // Recognising the grid file again keeps the flag too.
  ASSERT_EQ(Run("recognize " + grid_path), 0) << err;
  ASSERT_TRUE(testing::Succeeded(ReadGridFile(grid_path, grid, content, LocalFileSystem())));
  EXPECT_EQ(content.separate_flags[static_cast<size_t>(sheet)], 2);

  fs::create_directories(root / "from_text");
  fs::create_directories(root / "from_grid");
  const std::string options = " --project 7 --date 2024/06/01 --data-area ";
  ASSERT_EQ(Run("convert " + input + options + (root / "from_text").string()), 0) << err;
  EXPECT_NE(out.find("工事no 7 : 8 で転送終了"), std::string::npos) << out;
  ASSERT_EQ(Run("convert --grid " + grid_path + options + (root / "from_grid").string()), 0) << err;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(root / "from_text")) names.push_back(Utf8(entry.path().filename()));
  EXPECT_GT(names.size(), 10u);
  for (const std::string& name : names) {
    EXPECT_EQ(ReadFile(root / "from_grid" / name), ReadFile(root / "from_text" / name)) << name;
  }
  EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(root / "from_grid"), fs::directory_iterator())),
            names.size());
}

// Number options are read in decimal as typed, leading zeros and all (the
// 7-digit form of the file names); anything else is refused before anything
// is read or written.
TEST_F(ConvertCommandTest, ProjectNumbersAreReadInDecimal) {
  const std::string convert = "convert --grid " + (root / "doc.dzgrid").string() + " --data-area " + Area() +
                              " --date 2018/11/05 --project ";
  ASSERT_EQ(Run(convert + "0000010"), 0) << err;
  EXPECT_TRUE(fs::exists(root / "area" / "0000010n.UCH"));
  EXPECT_FALSE(fs::exists(root / "area" / "0000008n.UCH"));  // not read as octal
  ASSERT_EQ(Run(convert + "0000019"), 0) << err;
  EXPECT_TRUE(fs::exists(root / "area" / "0000019n.UCH"));

  struct Case {
    const char* typed;
    const char* says;
  };
  const Case cases[] = {
      {"abc", "is not a whole number"},      {"1e3", "is not a whole number"},
      {"10.5", "is not a whole number"},     {"0x10", "is not a whole number"},
      {"' '", "is not a whole number"},      {"0", "is not from 1 to 9999999"},
      {"-1", "is not from 1 to 9999999"},    {"10000000", "is not from 1 to 9999999"},
      {"+5", "is not a whole number"},       {"-0", "is not from 1 to 9999999"},
      {"00000000000000000000000042", nullptr},  // leading zeros only: project 42
      {"99999999999999999999", "is not from 1 to 9999999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    if (!c.says) {
      EXPECT_EQ(Run(convert + c.typed), 0) << err;
      EXPECT_TRUE(fs::exists(root / "area" / "0000042n.UCH"));
      continue;
    }
    EXPECT_NE(Run(convert + c.typed), 0);
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
  // The document mode the same way.
  const std::string convert_mode = "convert --grid " + (root / "doc.dzgrid").string() + " --data-area " + Area() +
                                   " --date 2018/11/05 --project 50 --mode ";
  for (const auto& [typed, says] : {std::pair{"-0", "is not from 0 to 2"}, std::pair{"+1", "is not a whole number"}}) {
    EXPECT_EQ(Run(convert_mode + typed), 2) << typed;
    EXPECT_NE(err.find(says), std::string::npos) << err;
  }
  EXPECT_FALSE(fs::exists(root / "area" / "0000050n.UCH"));
  ASSERT_EQ(Run("convert --grid " + (root / "doc.dzgrid").string() + " --data-area " + Area() +
                " --date 2024/02/29 --project 50"),
            0)
      << err;  // a leap day
}

// A data area with the journal of a conversion left in it is not shown as it
// stands: inspect says what the next start will do with it, and fails.
TEST_F(ConvertCommandTest, InspectTellsOfAnInterruptedConversion) {
  ASSERT_EQ(Run("convert --grid " + (root / "doc.dzgrid").string() + " --data-area " + Area() +
                " --date 2018/11/05 --project 3"),
            0)
      << err;
  ASSERT_EQ(RunExactly({"inspect", Area()}), 0) << err;
  const fs::path journal = root / "area" / "dizidoviz.journal";
  struct Case {
    std::string journal;
    const char* says;
  };
  const Case cases[] = {
      {"dizidoviz journal 2 0123", "removes the journal"},  // cut short while being written
      {"dizidoviz journal 2 0123456789abcdef\nW\t0\t3\t0123456789abcdef\tN_KOJI.RDM\nend\n", "refuses it"},
      {"garbage\nend\n", "refuses it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.journal);
    std::ofstream(journal, std::ios::binary) << c.journal;
    EXPECT_EQ(RunExactly({"inspect", Area()}), 1);
    EXPECT_NE(err.find("interrupted"), std::string::npos) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_NE(err.find("dizidoviz.journal"), std::string::npos) << err;
    EXPECT_TRUE(fs::exists(journal));
  }
}

}  // namespace
}  // namespace dz
