/*
 * Checks the text loader end to end. UTF-16 text is split into lines, and each line becomes a row:
 * the field count in column 10, then the fields, narrowed, split, joined and cleaned by the field
 * rules. LoadTextFile first judges the file's kind and loads only UTF-16 or empty files. Refused
 * or unreadable paths leave the grid unchanged. Progress is reported in two passes, and the
 * companion PDF path is derived from the text path.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/succeeded.h"
#include "common/utf16_bytes.h"
#include "config/settings.h"
#include "loading/text_loader.h"
#include "platform/cp932.h"
#include "text/utf.h"

namespace dz {
namespace {

// Several expected rows depend on the built-in ignore list, so it is always set.
LoadOptions Options(int mode = 0) {
  LoadOptions options;
  options.document_mode = DocumentModeOf(mode).value();
  options.ignore_list = BuiltInIgnoreList();
  return options;
}

// The texts of columns 10 to 32 of a row, trailing empty cells dropped.
std::vector<Text> RowCells(const Grid& grid, int row) {
  std::vector<Text> cells;
  // Runs from column 10, the field count, to column 32, the last field.
  for (int c = col::kFieldCount; c <= col::kLastField; ++c) cells.push_back(grid.GetText(row, c));
  while (!cells.empty() && cells.back().empty()) cells.pop_back();
  return cells;
}

TEST(TextLoader, SmallDocumentCellByCell) {
  // The 48 spaces separate a phrase from its per-quantity tail, which makes the loader split the
  // line into two rows.
  const Text padding(48, u' ');
  const Text document =
      u"\uFEFF設　　計　　書\r\n"
      u"工事名\t令和６年度　市道改良工事\r\n"
      u"\r\n"
      u"‐道路改良\t式\t１\r\n"
      u"既設側溝撤去\tＵ型３００\tｍ\t２５\t\t\t明３号\r\n"
      u"ブロック積\t\tｍ２\t１２．５\t\t\t施４号\r\n"
      u"第　３　号明細表\t既設側溝撤去\r\n"
      u"単価表第１２号表\t塗装工　１ｍ２当り\r\n"
      u"側溝撤去" + padding + u"１０ｍ当り\r\n"
      u"１００ｍ２\r\n"
      u"当り\r\n"
      u"普通作業員\t\t０．５\t人\r\n"
      u"諾雑費\r\n"
      u"(1)\t?６０\t（１）\r\n"
      u"３頁\r\n";
  Grid grid;
  LoadResult result = LoadText(document, grid, Options());
  ASSERT_TRUE(result.ok());
  // Each row lists the field count, then the fields. Full-width digits, letters and spaces are
  // narrowed and katakana becomes half-width, before the field rules apply.
  const std::vector<std::vector<Text>> expected = {
      {u"1"},                                                   // "設計書" is on the ignore list
      {u"2", u"工事名", u"令和6年度市道改良工事"},
      {u"0"},
      {u"3", u"‐道路改良", u"式", u"1"},
      {u"7", u"既設側溝撤去", u"U型300", u"m", u"25", u"", u"", u"明第3号"},
      {u"7", u"ﾌﾞﾛｯｸ積", u"", u"m2", u"12.5", u"", u"", u"明第4号"},
      {u"2", u"明細表第3号明細表", u"既設側溝撤去"},
      {u"1", u"明細表 第12号表"},                                // the title split off its line
      {u"2", u"", u"塗装工1m2当り"},
      {u"1", u"側溝撤去"},                                       // the padded phrase split off
      {u"1", u"10m当り"},
      {u"1", u"100m2当り"},                                      // "当り" handed to the row above
      {u"1"},
      {u"4", u"普通作業員", u"", u"0.5", u"人"},
      {u"1", u"諸雑費"},
      {u"3", u"(1)__", u" 60", u"(1)_"},
      {u"1"},                                                   // page number
  };
  ASSERT_EQ(grid.RowCount(), static_cast<int>(expected.size()));
  for (int r = 1; r <= grid.RowCount(); ++r) {
    std::vector<Text> cells = RowCells(grid, r);
    ASSERT_EQ(cells.size(), expected[r - 1].size()) << "row " << r;
    for (size_t i = 0; i < cells.size(); ++i)
      EXPECT_EQ(cells[i], expected[r - 1][i]) << "row " << r << " column " << 10 + i;
  }
  // No field of this document was discarded.
  EXPECT_EQ(result.ignored_count, 0);
}

TEST(TextLoader, LinesBecomeRows) {
  struct Case {
    const char16_t* text;
    int rows;
  } cases[] = {
      {u"", 0},
      {u"a", 1},
      {u"a\r\n", 1},
      {u"a\nb\rc\r\n", 3},
      {u"a\r\n\r\n", 2},
  };
  for (const auto& c : cases) {
    Grid grid;
    LoadText(c.text, grid, Options());
    EXPECT_EQ(grid.RowCount(), c.rows) << ToUtf8(c.text);
  }
}

TEST(TextLoader, FieldCountsAndSplits) {
  Text many;
  // The line has 25 fields, a to y, but a row holds only 22, so the count reads 22 and column 32
  // holds "v".
  for (int i = 1; i <= 25; ++i) many += (i > 1 ? u"\t" : u"") + Text(1, static_cast<char16_t>(u'a' + i - 1));
  Grid grid;
  LoadText(many + u"\r\n第１２号表　塗装工　１ｍ２当り\r\n号表と第１号当り\r\n", grid, Options());
  ASSERT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(grid.GetText(1, col::kFieldCount), u"22");
  EXPECT_EQ(grid.GetText(1, col::kLastField), u"v");
  // A title in front of its per-quantity phrase becomes a row of its own.
  EXPECT_EQ(grid.GetText(2, col::kFirstField), u"明細表 第12号表");
  EXPECT_EQ(grid.GetText(2, col::kFieldCount), u"1");
  EXPECT_EQ(grid.GetText(3, col::kFirstField), u"塗装工1m2当り");
  // "第" after the "号表" splits nothing.
  EXPECT_EQ(grid.GetText(4, col::kFieldCount), u"1");
  EXPECT_EQ(grid.GetText(4, col::kFirstField), u"明細表 第1号当り");
}

TEST(TextLoader, WaterWorksModeJoinsTitleRows) {
  const Text text = u"平成３０年度\r\n配水管布設工事\r\n第５号明細表\r\n";
  Grid normal, water;
  LoadText(text, normal, Options(0));
  // Mode 2 joins a year line with the title line below into row 1 and leaves row 2 empty.
  LoadText(text, water, Options(2));
  EXPECT_EQ(normal.GetText(1, col::kFirstField), u"平成30年度");
  EXPECT_EQ(normal.GetText(2, col::kFirstField), u"配水管布設工事");
  EXPECT_EQ(water.GetText(1, col::kFirstField), u"平成30年度配水管布設工事");
  EXPECT_EQ(water.GetText(2, col::kFirstField), u"");
  // Full-width digits are not renumbered (the rule runs before narrowing).
  EXPECT_EQ(water.GetText(3, col::kFirstField), u"明細表第5号明細表");
}

TEST(TextLoader, DiscardedTextsAreListed) {
  Grid grid;
  LoadResult result = LoadText(u"dezi\t(‐‐‐‐‐‐)\r\n", grid, Options());
  // Both fields are dropped and counted, each listed followed by "\n\r".
  EXPECT_EQ(result.ignored_count, 2);
  EXPECT_EQ(result.ignored_strings, u"dezi\n\r(‐‐‐‐‐‐)\n\r");
}

TEST(TextLoader, ProgressEveryHundredRows) {
  Text text;
  for (int i = 0; i < 250; ++i) text += u"x\r\n";
  std::vector<std::pair<int, int>> steps;
  LoadOptions options = Options();
  options.progress = [&](int done, int total) { steps.emplace_back(done, total); };
  Grid grid;
  LoadText(text, grid, options);
  // Lines read of the file's lines, then rows cleaned of the grid's rows.
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{100, 250}, {200, 250}, {100, 250}, {200, 250}}));
}

// Each test gets a temporary folder named after it, removed before use so earlier runs leave
// nothing behind, and removed again afterwards.
class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("dz_loader_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Write(const char* name, const std::string& bytes) {
    std::string path = (dir_ / name).string();
    EXPECT_TRUE(testing::Succeeded(LocalFileSystem().WriteAll(path, bytes)));
    return path;
  }
  static std::string Utf16(const Text& text) { return Utf16Bytes(text); }
  std::filesystem::path dir_;
};

TEST_F(TextFileTest, FilesThatCannotBeReadGiveAClearErrorAndLeaveTheGrid) {
  std::string folder = (dir_ / "sub").string();
  std::filesystem::create_directories(folder);
  const std::string missing = (dir_ / "missing.txt").string();
  std::vector<std::pair<std::string, FailureCode>> cases = {{missing, FailureCode::kTextFileMissing},
                                                            {folder, FailureCode::kTextFileIsFolder}};
#ifndef _WIN32
  // A device is refused before it is read (reading /dev/zero never ends).
  cases.emplace_back("/dev/zero", FailureCode::kNotRegularFile);
#endif
  // A failed load carries the code and the path, and the grid keeps its 3 rows.
  for (const auto& [path, code] : cases) {
    Grid grid;
    grid.SetRowCount(3);
    LoadResult result = LoadTextFile(path, grid, Options(), LocalFileSystem());
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.failure.code, code) << path;
    EXPECT_EQ(result.failure.file, path);
    EXPECT_EQ(grid.RowCount(), 3);
  }
}

TEST_F(TextFileTest, OnlyUtf16TextsLoad) {
  const Text text = u"工事名\t橋梁補修工事\r\nｺﾝｸﾘｰﾄ\t１２．５\tm3\r\n";
  std::string random(3000, '\0');
  uint32_t seed = 12345;
  // The same recurrence as Draw gives the same 3000 bytes on every run.
  for (char& c : random) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
  std::string damaged = Utf16Bytes(text, false, false);
  // Bytes 4 and 5 hold the third UTF-16 unit, 名.
  damaged.replace(4, 2, std::string("\x00\xD8", 2));  // a lone surrogate in place of 名
  const struct {
    const char* what;
    std::string bytes;
    FileKind kind;
    // The kind is reported even when the file is refused.
    int rows;  // -1: refused
  } cases[] = {
      {"UTF-16 LE with BOM", Utf16Bytes(text), FileKind::kUtf16Le, 2},
      {"UTF-16 LE without BOM", Utf16Bytes(text, false, false), FileKind::kUtf16Le, 2},
      {"UTF-16 LE without BOM, damaged", damaged, FileKind::kUtf16Le, 2},
      {"UTF-16 BE with BOM", Utf16Bytes(text, true), FileKind::kUtf16Be, 2},
      {"UTF-8 without BOM", ToUtf8(text), FileKind::kUtf8, -1},
      {"UTF-8 with BOM", "\xEF\xBB\xBF" + ToUtf8(text), FileKind::kUtf8, -1},
      {"ASCII", "name\tquantity\r\n", FileKind::kUtf8, -1},
      {"cp932", Cp932().Encode(text), FileKind::kCp932, -1},
      {"PDF", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n" + random, FileKind::kPdf, -1},
      {"random bytes", random, FileKind::kBinary, -1},
      {"empty", "", FileKind::kEmpty, 0},
  };
  // Each file is first classified, then loaded over a grid holding "previous". Only the UTF-16
  // kinds and the empty file load, and a refusal must leave that text in place.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(JudgeFileKind(c.bytes), c.kind);
    Grid grid;
    grid.SetRowCount(1);
    grid.SetText(1, col::kName, u"previous");
    LoadResult result = LoadTextFile(Write("doc.txt", c.bytes), grid, Options(), LocalFileSystem());
    if (c.rows < 0) {
      EXPECT_FALSE(result.ok());
      EXPECT_EQ(result.failure.code, FailureCode::kNotDocumentText);
      EXPECT_EQ(result.kind, c.kind);
      EXPECT_EQ(grid.RowCount(), 1);
      EXPECT_EQ(grid.GetText(1, col::kName), u"previous");
      continue;
    }
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(testing::Succeeded(result.failure));
    EXPECT_EQ(grid.RowCount(), c.rows);
    if (c.rows > 0) {
      // Row 2's second field holds "１２．５" narrowed to "12.5".
      EXPECT_EQ(grid.GetText(2, col::Field(2)), u"12.5");
    }
  }
}

TEST_F(TextFileTest, InvalidUtf16AndHugeLinesStillLoad) {
  std::string odd = Utf16(u"工事名\t橋") + std::string("\x00\xD8", 2) + "X";  // lone surrogate, odd byte
  Grid grid;
  ASSERT_TRUE(LoadTextFile(Write("odd.txt", odd), grid, Options(), LocalFileSystem()).ok());
  // After 橋 the cell ends in a single replacement character; the load still succeeds.
  EXPECT_EQ(grid.GetText(1, col::Field(2)), u"橋\uFFFD");

  Text huge(1000000, u'あ');
  // The same grid is reused, and a one-million-character first field loads whole.
  ASSERT_TRUE(LoadTextFile(Write("huge.txt", Utf16(huge + u"\t1\r\n")), grid, Options(), LocalFileSystem()).ok());
  EXPECT_EQ(grid.GetText(1, col::kFirstField).size(), 1000000u);
}

TEST_F(TextFileTest, HundredThousandLinesLoad) {
  Text text;
  for (int i = 0; i < 100000; ++i) text += u"普通作業員\t\t1.5\t人\r\n";
  Grid grid;
  LoadResult result = LoadTextFile(Write("long.txt", Utf16(text)), grid, Options(), LocalFileSystem());
  ASSERT_TRUE(result.ok());
  // Each line becomes a row, so the last row is 100000, with "1.5" as its third field.
  EXPECT_EQ(grid.RowCount(), 100000);
  EXPECT_EQ(grid.GetText(100000, col::Field(3)), u"1.5");
}

TEST(CompanionPdf, LastDotOfTheFileName) {
  // Only the extension after the last dot of the file name changes. With no dot in the file name,
  // the result is empty even if a folder name has one.
  EXPECT_EQ(CompanionPdfPath(u"c:\\a.b\\doc.txt"), u"c:\\a.b\\doc.pdf");
  EXPECT_EQ(CompanionPdfPath(u"/x/doc.v2.txt"), u"/x/doc.v2.pdf");
  EXPECT_EQ(CompanionPdfPath(u"/x.y/doc"), u"");
}

}  // namespace
}  // namespace dz
