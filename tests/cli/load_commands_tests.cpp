// The load and recognize subcommands, run as the user runs them.
#include "common/succeeded.h"
#include "app/version.h"
#include "cli/cli_runner.h"
#include "grid/grid_colors.h"
#include "grid/grid_file.h"
#include "platform/file_system.h"
#include "text/utf.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

const std::string kSample = std::string(DZ_PROJECT_SAMPLES_DIR) + "/sample_road.txt";

class LoadCommandTest : public CliTest {
 protected:
  std::string GridPath() const { return (root / "road.dzgrid").string(); }
  bool ReadGrid(Grid& grid, GridFileContent& content) {
    return ReadGridFile(GridPath(), grid, content, LocalFileSystem()).ok();
  }
  // The first row whose column 1 holds `kind`, or 0.
  static int RowOfKind(const Grid& grid, const Text& kind) {
    for (int r = 1; r <= grid.RowCount(); ++r)
      if (grid.GetText(r, col::kKind) == kind) return r;
    return 0;
  }
};

TEST_F(LoadCommandTest, LoadsRecognisesAndRecognisesAgain) {
  ASSERT_EQ(Run("load " + kSample + " --grid-out " + GridPath()), 0) << err;
  EXPECT_NE(err.find("discarded texts: 1"), std::string::npos) << err;
  Grid grid;
  GridFileContent content;
  ASSERT_TRUE(ReadGrid(grid, content));
  EXPECT_EQ(content.header.mode, DocumentMode::kNormal);
  EXPECT_EQ(content.header.loaded_lines, grid.RowCount());
  EXPECT_TRUE(EndsWith(content.header.pdf, u"sample_road.pdf"));
  const PageMap pages = content.header.pages;
  EXPECT_EQ(pages.PageCount(), 4);
  int name_row = RowOfKind(grid, u"-999");
  ASSERT_NE(name_row, 0);
  EXPECT_EQ(grid.GetText(name_row, col::kName), U("令和6年度町道北通線舗装補修工事"));
  EXPECT_NE(RowOfKind(grid, u"-998"), 0);
  EXPECT_NE(RowOfKind(grid, u"5"), 0);  // the unit-price sheet
  // The settings folder is left as it was.
  EXPECT_FALSE(fs::exists(root / "config" / "txtdir.ini"));

  // A user's code in column 9 steers the next recognition: "0" leaves the row unrecognised.
  grid.SetText(name_row, col::kCode, u"0");
  ASSERT_TRUE(testing::Succeeded(WriteGridFile(GridPath(), grid, content, LocalFileSystem())));
  ASSERT_EQ(Run("recognize " + GridPath()), 0) << err;
  Grid again;
  ASSERT_TRUE(ReadGrid(again, content));
  EXPECT_EQ(again.GetText(name_row, col::kKind), u"");
  EXPECT_EQ(again.GetText(name_row, col::kCode), u"0");
  EXPECT_EQ(again.GetText(name_row, col::Field(2)), grid.GetText(name_row, col::Field(2)));
  EXPECT_EQ(content.header.pages, pages);  // the page map rides along
}

TEST_F(LoadCommandTest, DefaultGridFileBesideTheTextKeepsItsColours) {
  fs::copy_file(kSample, root / "road.txt");
  ASSERT_EQ(Run("load " + (root / "road.txt").string()), 0) << err;
  EXPECT_NE(err.find("grid file: " + GridPath()), std::string::npos) << err;
  Grid grid;
  GridFileContent content;
  ASSERT_TRUE(ReadGrid(grid, content));
  ASSERT_TRUE(ReadGridColors(GridPath(), grid, LocalFileSystem()));
  int painted = 0;
  for (int r = 1; r <= grid.RowCount(); ++r)
    for (int c = 1; c <= Grid::kColumns; ++c) painted += grid.GetBackColor(r, c) != colors::kWhite;
  EXPECT_GT(painted, 0);

  // Recognised again, the grid file keeps its colours file.
  fs::remove(GridColorsPath(GridPath()));
  ASSERT_EQ(Run("recognize " + GridPath()), 0) << err;
  EXPECT_TRUE(fs::exists(GridColorsPath(GridPath())));
}

TEST_F(LoadCommandTest, WithoutRecognitionOnlyTheTextColumnsAreFilled) {
  ASSERT_EQ(Run("load " + kSample + " --no-recognize --grid-out " + GridPath()), 0) << err;
  Grid grid;
  GridFileContent content;
  ASSERT_TRUE(ReadGrid(grid, content));
  ASSERT_GT(grid.RowCount(), 80);
  for (int r = 1; r <= grid.RowCount(); ++r)
    for (int c = col::kKind; c <= col::kCode; ++c) ASSERT_EQ(grid.GetText(r, c), u"") << r << "," << c;
}

TEST_F(LoadCommandTest, BadInputFailsWithAMessage) {
  EXPECT_NE(Run("load " + (root / "missing.txt").string()), 0);
  EXPECT_NE(err.find("ｴﾗｰ番号 53"), std::string::npos) << err;

  // A text in another encoding is refused, named, and no grid file is written.
  const std::string utf8 = (root / "road_utf8.txt").string();
  std::ofstream(utf8, std::ios::binary) << "工事名\t市道舗装工事\r\n";
  EXPECT_NE(Run("load " + utf8 + " --grid-out " + GridPath()), 0);
  EXPECT_NE(err.find(utf8), std::string::npos) << err;
  EXPECT_NE(err.find("UTF-16 のテキストではありません (UTF-8 のようです)"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(GridPath()));

  std::ofstream(GridPath(), std::ios::binary) << "# dizidoviz grid\nnot a row\n";
  EXPECT_NE(Run("recognize " + GridPath()), 0);
  EXPECT_NE(err.find("line 2"), std::string::npos) << err;
  EXPECT_EQ(ReadFile(GridPath()), "# dizidoviz grid\nnot a row\n");
}

// The version is the project's, as the about box and the Windows package name it
// (the Windows console ends the line with CR LF).
TEST_F(LoadCommandTest, VersionIsTheProjects) {
  EXPECT_EQ(Run("--version"), 0);
  std::erase(out, '\r');
  EXPECT_EQ(out, std::string("dizidoviz-cli ") + ProgramVersion() + "\n");
}

#ifndef _WIN32
// A device as the text, as the grid file or as a settings file is refused,
// named, before anything is read (reading /dev/zero would never end); the
// refused settings file gives the defaults and the load goes on.
TEST_F(LoadCommandTest, DevicesAreRefusedBeforeTheyAreRead) {
  const std::string not_regular = "は通常のファイルではありません";
  EXPECT_EQ(Run("load /dev/zero --grid-out " + GridPath()), 1);
  EXPECT_NE(err.find("/dev/zero"), std::string::npos) << err;
  EXPECT_NE(err.find(not_regular), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(GridPath()));
  EXPECT_EQ(Run("recognize /dev/zero --grid-out " + GridPath()), 1);
  EXPECT_NE(err.find(not_regular), std::string::npos) << err;

  fs::create_symlink("/dev/zero", root / "config" / "Zcut.ini");
  ASSERT_EQ(Run("load " + kSample + " --grid-out " + GridPath()), 0) << err;
  EXPECT_NE(err.find((root / "config" / "Zcut.ini").string()), std::string::npos) << err;
  EXPECT_NE(err.find(not_regular), std::string::npos) << err;
}
#endif

}  // namespace
}  // namespace dz
