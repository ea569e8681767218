/*
 * Checks how printed pages are assigned. PagesOfLines gives one page per line from page numbers
 * such as "N頁", bare numbers in the far-right cell, page marks and a repeating office line. The
 * sample-file case runs the whole loader and checks the page map it returns against known rows of
 * each document.
 */
#include <gtest/gtest.h>

#include "config/settings.h"
#include "loading/page_breaks.h"
#include "loading/text_loader.h"
#include "text/utf.h"

namespace dz {
namespace {

// The views point into `texts`, which lives until PagesOfLines returns.
std::vector<int> Pages(const std::vector<Text>& texts) {
  std::vector<TextView> lines(texts.begin(), texts.end());
  return PagesOfLines(lines);
}

TEST(PageBreaks, NumbersMarksAndTheOfficeLine) {
  // `pages` holds the expected page of each line, one entry per line. For example, in
  // {"a","1頁","b","2024頁","c","3頁"}, 2024 is far ahead of the count, so it only ends page 2, and
  // "3頁" then closes page 3.
  struct Case {
    const char* what;
    std::vector<Text> lines;
    std::vector<int> pages;
  } cases[] = {
      {"numbers at the foot: \"1頁\" closes the first page",
       {u"市　建設課", u"表紙", u"1頁", u"市　建設課", u"内訳", u"\t", u"２　頁\t\t", u""},
       {1, 1, 1, 2, 2, 2, 2, 2}},
      {"numbers at the head: the unnumbered cover, then \"2頁\" opens page 2",
       {u"表紙", u"2頁", u"内訳", u"3頁", u"明細"},
       {1, 2, 2, 3, 3}},
      {"a number first of all opens page 1", {u"1頁", u"a", u"2頁", u"b"}, {1, 1, 2, 2}},
      {"the office line catches a page whose number was lost",
       {u"課", u"a", u"1頁", u"課", u"b", u"課", u"c", u"3頁", u"課", u"d"},
       {1, 1, 1, 2, 2, 3, 3, 3, 4, 4}},
      {"a number far ahead of the count is only a break",
       {u"a", u"1頁", u"b", u"2024頁", u"c", u"3頁"},
       {1, 1, 2, 2, 3, 3}},
      {"a mark and the office line below it open one page",
       {u"事務所", u"表紙", u"工事明(1)", u"事務所", u"a", u"工事明(2)", u"事務所", u"b", u"Ａ（１）", u"事務所", u"c"},
       {1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}},
      {"a last page of furniture only is no page", {u"a", u"M0001", u"b", u"M0002"}, {1, 2, 2, 2}},
      {"texts that only look like furniture",
       {u"第２号幹線用水路改修工事", u"計\t3頁", u"(1)", u"頁", u"単価表(1日当り)", u"123456789012(1)"},
       {1, 1, 1, 1, 1, 1}},
      {"no furniture at all", {u"a", u"b"}, {1, 1}},
      {"the page number as the last cell of the office line",
       {u"静岡県　富岳土木事務所\t\t\t\t\t\t1頁", u"表紙", u"静岡県　富岳土木事務所\t\t\t\t\t\t2頁", u"内訳",
        u"掘削\tm3\t120\t\t\t\t", u"静岡県　富岳土木事務所\t\t\t\t\t\t3頁", u"明細"},
       {1, 1, 2, 2, 2, 3, 3}},
      {"the numbered office line below an unnumbered cover; a lost one still counts",
       {u"設計書", u"富岳土木事務所\t\t2頁", u"a", u"富岳土木事務所\t\t3頁", u"b", u"c", u"富岳土木事務所\t\t5頁", u"d"},
       {1, 2, 2, 3, 3, 3, 5, 5}},
      {"bare page numbers in the far-right cell; a base quantity there is none",
       {u"表紙", u"\t\t\t\t\t\t\t1", u"内訳", u"\t\t\t\t\t\t10", u"\t\t\t\t\t\t\t2", u"明細",
        u"\t\t\t\t\t\t\t3"},
       {1, 1, 2, 2, 2, 3, 3}},
      {"quantities alone on their lines do not count up",
       {u"a", u"\t\t\t\t\t\t10", u"b", u"\t\t\t\t\t\t100", u"c", u"\t\t\t\t\t\t1", u"d", u"\t\t\t3",
        u"e", u"\t\t\t\t\t\t4", u"12\t", u"13"},
       {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {"the office line after the last page number opens no page",
       {u"設計書", u"事務所", u"a", u"1頁", u"事務所", u"b", u"2頁", u"事務所", u""},
       {1, 1, 1, 1, 2, 2, 2, 2, 2}},
      {"a last page of its own after the office line stays",
       {u"設計書", u"事務所", u"a", u"1頁", u"事務所", u"b", u"2頁", u"事務所", u"c"},
       {1, 1, 1, 1, 2, 2, 2, 3, 3}},
  };
  // `what` names the failing case.
  for (const Case& c : cases) EXPECT_EQ(Pages(c.lines), c.pages) << c.what;
}

// The first row whose text fields hold `text` (narrow form), or 0.
int RowWith(const Grid& grid, TextView text) {
  // Rows are scanned from the top across the text-field columns, so the first match wins.
  for (int r = 1; r <= grid.RowCount(); ++r)
    for (int k = 1; k <= col::kMaxTextFields; ++k)
      if (Contains(grid.GetText(r, col::Field(k)), text)) return r;
  return 0;
}

TEST(PageBreaks, SampleDocumentsKnowTheirPages) {
  struct Case {
    const char* file;
    int page_count;
    std::vector<std::pair<Text, int>> rows;  // a text of the row and its printed page
  } cases[] = {
      {"park_small.txt", 5, {{u"工事箇所", 1}, {u"既設遊具撤去", 2}, {u"造園工", 3}, {u"振動ｺﾝﾊﾟｸﾀ運転", 4}, {u"鉄くず運搬", 5}}},
      {"bridge_midsize.txt", 13, {{u"施工場所", 1}, {u"工事費総括表", 2}, {u"附帯工事費内訳書", 5}}},
      {"lettered_canal.txt", 8, {{u"工事箇所", 1}, {u"既設水路取壊し", 2}, {u"仮廻し水路", 3}, {u"単価表", 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    LoadOptions options;
    options.ignore_list = BuiltInIgnoreList();
    Grid grid;
    // DZ_SAMPLES_DIR comes from the build; each sample is read from disk through LocalFileSystem.
    LoadResult result = LoadTextFile(std::string(DZ_SAMPLES_DIR) + "/" + c.file, grid, options, LocalFileSystem());
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.pages.PageCount(), c.page_count);
    // Page 1 must start at row 1, and the last row must land on the last page.
    EXPECT_EQ(result.pages.FirstRowOfPage(1), 1);
    EXPECT_EQ(result.pages.PageOfRow(grid.RowCount()), c.page_count);
    for (const auto& [text, page] : c.rows) {
      int row = RowWith(grid, text);
      ASSERT_NE(row, 0) << ToUtf8(text);
      EXPECT_EQ(result.pages.PageOfRow(row), page) << ToUtf8(text);
    }
  }
}

}  // namespace
}  // namespace dz
