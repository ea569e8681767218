// Whole documents through loading and recognition: small design documents
// written for these tests, whose result columns are checked row by row, and
// the three sample documents, whose main facts are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "common/succeeded.h"
#include "common/utf16_bytes.h"
#include "app/session.h"
#include "conversion/convert_grid.h"
#include "recognition/recognition.h"
#include "text/numbers.h"
#include "text/utf.h"

namespace dz {
namespace {

// Lines of a document as the text tool writes them (fields separated by tabs).
Text Document(const std::vector<const char*>& lines) {
  Text text;
  for (const char* line : lines) text += U(line) + u"\r\n";
  return text;
}

class DocumentTest : public ::testing::Test {
 protected:
  // Loads the text as the text tool writes it, from a file of this test's own.
  void Load(const Text& content) {
    const std::string path =
        ::testing::TempDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".txt";
    ASSERT_TRUE(testing::Succeeded(LocalFileSystem().WriteAll(path, Utf16Bytes(content))));
    session.ChooseTextFile(FromUtf8(path), /*remember_folder=*/false);
    ASSERT_TRUE(session.LoadTextFile().ok());
    std::remove(path.c_str());
  }
  void Recognize() { Warnings(session.RecognizeDocument()); }
  // Types `text` into a cell, as the user corrects the grid.
  void Correct(int row, int col, const Text& text) {
    session.Edit([&](Grid& grid) { return SetCellText(grid, row, col, text); });
  }
  // Keeps the recognition's warnings as "title / text".
  void Warnings(const RecognitionSummary& summary) {
    warnings.clear();
    for (const RecognitionWarning& w : summary.warnings) warnings.push_back(ToUtf8(w.title + u" / " + w.text));
  }
  void LoadSample(const char* file_name) {
    std::ifstream in(std::string(DZ_SAMPLES_DIR) + "/" + file_name, std::ios::binary);
    ASSERT_TRUE(in) << file_name;
    std::stringstream bytes;
    bytes << in.rdbuf();
    Load(DecodeUtf16Le(bytes.str()));
    Recognize();
  }

  std::string Cell(int row, int col) const { return ToUtf8(session.grid().GetText(row, col)); }
  // Columns 1 to 7 of a row joined by "|".
  std::string Result(int row) const {
    std::string out = Cell(row, 1);
    for (int c = 2; c <= 7; ++c) out += "|" + Cell(row, c);
    return out;
  }
  // Compares columns 1 to 7 of every row with the expected rows.
  void ExpectRows(const std::vector<std::string>& expected) const {
    EXPECT_EQ(session.grid().RowCount(), static_cast<int>(expected.size()));
    for (size_t r = 0; r < expected.size(); ++r) {
      EXPECT_EQ(Result(static_cast<int>(r) + 1), expected[r]) << "row " << r + 1;
    }
  }
  int Flag(int row) const {
    const auto& flags = session.recognition().separate_flags;
    return static_cast<size_t>(row) < flags.size() ? flags[static_cast<size_t>(row)] : 0;
  }
  // Columns 1 to 6 of the first row named `name` (column 2), or "missing".
  std::string Item(const std::string& name) const {
    const int row = FindRow(col::kName, name);
    if (row == 0) return "missing";
    const std::string result = Result(row);
    return result.substr(0, result.rfind('|'));
  }
  // The first row at or below `from` whose column `col` is `text`, or 0.
  int FindRow(int col, const std::string& text, int from = 1) const {
    for (int r = from; r <= session.grid().RowCount(); ++r) {
      if (Cell(r, col) == text) return r;
    }
    return 0;
  }

  DocumentSession session;
  std::vector<std::string> warnings;
};

// A park repair in the plain layout: head, a breakdown with leader headings
// and two items referring to detail sheets, the cost summary, two detail
// sheets with labour and a sundry rate.
const std::vector<const char*> kPlainDocument = {
    "美浜台市　都市整備部　都市整備課",
    "設　　計　　書",
    "工　事　名\t令和６年度　みどり台公園改修工事",
    "工事箇所\t美浜台市みどり台二丁目　地内",
    "本工事費内訳書",
    "費目・工種・種別・細別・規格\t単位\t数量\t単価\t金額\t摘要",
    "‐公園施設改修\t式\t1\t\t\t",
    "‐‐遊戯施設整備工\t式\t1\t\t\t",
    "既設遊具撤去\t\t\t\t\t",
    "ブランコ　２連式　鋼製\t基\t１\t\t\t明第１号",
    "‐‐園路広場整備工\t式\t1\t\t\t",
    "インターロッキング舗装補修\t\t\t\t\t",
    "ｔ＝６０ｍｍ\tｍ２\t８５\t\t\t明第２号",
    "直接工事費\t式\t1\t\t\t",
    "共通仮設費\t式\t1\t\t\t",
    "共通仮設費計\t式\t1\t\t\t",
    "工事価格\t式\t1\t\t\t",
    "消費税相当額\t式\t1\t\t\t",
    "工事費計\t式\t1\t\t\t",
    "明　細　表　　第　１　号",
    "既設遊具撤去工　ブランコ２連式                                                １基当り",
    "名　　称\t規　　格\t数　量\t単位\t単　価\t金　額\t摘　　要",
    "遊具撤去\tブランコ　２連式　鋼製\t１\t基\t\t\t",
    "普通作業員\t\t１．２\t人\t\t\t",
    "諸雑費\t\t\t\t\t\t",
    "２％",
    "計\t\t\t\t\t\t",
    "明　細　表　　第　２　号",
    "インターロッキング舗装補修                                                １００ｍ２当り",
    "名　　称\t規　　格\t数　量\t単位\t単　価\t金　額\t摘　　要",
    "既設ブロック撤去\t人力　再利用\t１００\tｍ２\t\t\t",
    "特殊作業員\t\t２．５\t人\t\t\t",
    "計\t\t\t\t\t\t",
};

// Columns 1 to 7 of the plain document after recognition. The loader splits
// the per-quantity phrases into rows of their own, so the grid has 35 rows.
const std::vector<std::string> kPlainResult = {
    "||||||-3",                       // office line (ignored text)
    "||||||-3",                       // title (ignored text)
    "-999|令和6年度みどり台公園改修工事|||||-3",
    "-998|美浜台市みどり台二丁目地内|||||-2",
    "|本工事費内訳書||||4001|0",      // the line that opens the breakdown
    "||||||0",                        // column header
    "-1|公園施設改修|||||0",
    "-2|遊戯施設整備工|||||0",
    "||||||0",                        // name line of the item below
    "|既設遊具撤去|ﾌﾞﾗﾝｺ2連式鋼製|1|基|1|0",
    "-2|園路広場整備工|||||0",
    "||||||0",
    "|ｲﾝﾀｰﾛｯｷﾝｸﾞ舗装補修|t=60mm|85|m2|2|0",
    "-997|直接工事費計|||||0",
    "||||||1",
    "||||||2",                        // 共通仮設費計
    "-995|請負工事費|||||2",          // 工事価格
    "||||||3",
    "||||||3",
    "||||||3",                        // 明細表第1号
    "||||||3",                        // sheet name
    "1|既設遊具撤去|ﾌﾞﾗﾝｺ2連式鋼製|1.|基||3",  // per-quantity line, linked to row 10
    "||||||4",                        // column header
    "|遊具撤去|ﾌﾞﾗﾝｺ2連式鋼製|1|基|4002|4",
    "|普通作業員||1.2|人|30003|4",
    "|諸雑費||2|%|-2|4",
    "||||||",                         // the rate line: the commit left the name line current
    "-994|計|||||4",
    "||||||3",
    "||||||3",
    "2|ｲﾝﾀｰﾛｯｷﾝｸﾞ舗装補修|t=60mm|100.|m2||3",
    "||||||4",
    "|既設ﾌﾞﾛｯｸ撤去|人力再利用|100|m2|4003|4",
    "|特殊作業員||2.5|人|30002|4",
    "-994|計|||||4",
};

TEST_F(DocumentTest, PlainLayout) {
  Load(Document(kPlainDocument));
  Recognize();
  ExpectRows(kPlainResult);
  EXPECT_TRUE(warnings.empty());
  EXPECT_FALSE(session.recognition().separate_works);
  EXPECT_FALSE(session.recognition().lettered);
  // Colours: headings and sheets by kind, temporary numbers in light blue.
  EXPECT_EQ(session.grid().GetBackColor(7, col::kKind), MakeRgb(200, 200, 250));
  EXPECT_EQ(session.grid().GetBackColor(22, col::kName), MakeRgb(230, 240, 220));
  EXPECT_EQ(session.grid().GetTextColor(24, col::kReadingStage), colors::kBlue);
}

TEST_F(DocumentTest, RecognisingASavedGridGivesWhatLoadingGives) {
  // What the recognize command does: a grid saved after loading, opened again
  // and recognised.
  Load(Document(kPlainDocument));
  const std::string path = ::testing::TempDir() + "/plain.grid";
  ASSERT_TRUE(testing::Succeeded(session.SaveGrid(path)));
  DocumentSession reopened;
  ASSERT_TRUE(testing::Succeeded(reopened.OpenGrid(path)));
  EXPECT_EQ(reopened.loaded_lines(), session.loaded_lines());
  Warnings(reopened.RecognizeDocument());
  session = reopened;  // the rows that ExpectRows checks
  ExpectRows(kPlainResult);
  std::remove(path.c_str());
}

// A bridge repair whose second part is separately accounted works: the
// second "請負工事費" sends the pass back to the row after the first contract
// cost, and the breakdown opened by the bare "附帯工事費" belongs to the second
// project; so does its detail sheet, through the post-pass link.
const std::vector<const char*> kSeparateWorksDocument = {
    "工　事　名\t令和６年度　清流橋補修工事",
    "施工場所\t七瀬市川端町三丁目　地内",
    "本工事費内訳書",
    "費目・工種・種別・細別・規格\t単位\t数量\t単価\t金額\t摘要",
    "‐橋梁補修\t式\t1\t\t\t",
    "素地調整\t\t\t\t\t",
    "３種ケレン\tｍ２\t４２０\t\t\t明第１号",
    "直接工事費\t式\t1\t\t\t",
    "共通仮設費計\t式\t1\t\t\t",
    "工事価格\t式\t1\t\t\t",
    "消費税相当額\t式\t1\t\t\t",
    "請負工事費\t式\t1\t\t\t",
    "附帯工事費内訳書",
    "費目・工種・種別・細別・規格\t単位\t数量\t単価\t金額\t摘要",
    "附帯工事費",
    "‐水道施設補修\t式\t1\t\t\t",
    "添架管塗装\t\t\t\t\t",
    "ダクタイル鋳鉄管　φ１５０\tｍ\t４８\t\t\t明第２号",
    "直接工事費\t式\t1\t\t\t",
    "共通仮設費計\t式\t1\t\t\t",
    "工事価格\t式\t1\t\t\t",
    "請負工事費\t式\t1\t\t\t",
    "明　細　表　　第　１　号",
    "素地調整　３種ケレン                                                １００ｍ２当り",
    "名　　称\t規　　格\t数　量\t単位\t単　価\t金　額\t摘　　要",
    "橋りょう塗装工\t\t２．８\t人\t\t\t",
    "計\t\t\t\t\t\t",
    "明　細　表　　第　２　号",
    "添架管塗装　ダクタイル鋳鉄管                                                １０ｍ当り",
    "名　　称\t規　　格\t数　量\t単位\t単　価\t金　額\t摘　　要",
    "塗装工\t\t１．５\t人\t\t\t",
    "計\t\t\t\t\t\t",
};

const std::vector<std::string> kSeparateWorksResult = {
    "-999|令和6年度清流橋補修工事|||||-3",
    "-998|七瀬市川端町三丁目地内|||||-2",
    "|本工事費内訳書||||4001|0",
    "||||||0",
    "-1|橋梁補修|||||0",
    "||||||0",
    "|素地調整|3種ｹﾚﾝ|420|m2|1|0",
    "-997|直接工事費計|||||0",
    "||||||2",
    "-995|請負工事費|||||2",   // 工事価格: the restart row is the row after it
    "||||||3",
    "||||||-1",                // the second contract cost: read again from here in the head state
    "||||||-1",
    "||||||-1",
    "|附帯工事費||||4002|0",
    "-1|水道施設補修|||||0",
    "||||||0",
    "|添架管塗装|ﾀﾞｸﾀｲﾙ鋳鉄管φ150|48|m|2|0",
    "-997|直接工事費計|||||0",
    "||||||2",
    "-995|請負工事費|||||2",
    "-995|請負工事費|||||2",
    "||||||3",
    "||||||3",
    "1|素地調整|3種ｹﾚﾝ|100.|m2||3",
    "||||||4",
    "|橋りょう塗装工||2.8|人|30022|4",
    "-994|計|||||4",
    "||||||3",
    "||||||3",
    "2|添架管塗装|ﾀﾞｸﾀｲﾙ鋳鉄管φ150|10.|m||3",
    "||||||4",
    "|塗装工||1.5|人|30036|4",
    "-994|計|||||4",
};

TEST_F(DocumentTest, SeparateWorksWithTheReread) {
  Load(Document(kSeparateWorksDocument));
  Recognize();
  ExpectRows(kSeparateWorksResult);
  EXPECT_TRUE(session.recognition().separate_works);
  EXPECT_EQ(session.recognition().reread_count, 2);
  std::vector<int> flagged;
  for (int r = 1; r <= session.grid().RowCount(); ++r) {
    if (Flag(r) != 0) flagged.push_back(r);
  }
  // The second part's breakdown up to its direct cost, and its detail sheet.
  EXPECT_EQ(flagged, (std::vector<int>{15, 16, 17, 18, 19, 31}));
  EXPECT_EQ(session.grid().GetTextColor(18, col::kReadingStage), colors::kRed);
  EXPECT_EQ(session.grid().GetTextColor(31, col::kReadingStage), colors::kRed);
  EXPECT_EQ(session.grid().GetTextColor(25, col::kReadingStage), colors::kBlack);
  EXPECT_TRUE(warnings.empty());
  // The grid file carries the separate-works mode and the flags.
  const GridFileContent content = session.GridContent();
  EXPECT_TRUE(content.header.separate_works);
  EXPECT_EQ(content.separate_flags[31], 1);
}

// An irrigation canal in the lettered layout: unit-price sheets headed by a
// code between asterisks in the second column, under a two-line column header
// whose first column reads "金" and "円". References written as sheet codes
// ("B単1号", "T単1号") link items and sheets as "第…号" numbers do.
const std::vector<const char*> kLetteredDocument = {
    "工　事　名\t令和６年度　東原地区用水路改修工事",
    "工事箇所\t東原市大字上沢　地内",
    "工事明(1)",
    "本工事費内訳書",
    "費目・工種・種別・細別・規格\t単位\t数量\t単価\t金額\t摘要",
    "‐用水路改修\t式\t1\t\t\t",
    "既設水路取壊し\t\t\t\t\t",
    "無筋コンクリート\tｍ３\t４８\t\t\tＢ単１号",
    "直接工事費\t式\t1\t\t\t",
    "共通仮設費計\t式\t1\t\t\t",
    "工事価格\t式\t1\t\t\t",
    "消費税相当額\t式\t1\t\t\t",
    "工事費計\t式\t1\t\t\t",
    "Ａ（１）",
    "単　価　表",
    "金\t名　　称\t規　　格\t数　量\t単位\t単　価\t摘　　要",
    "円",
    "\t＊＊＊＊　Ｂ単１号　＊＊＊＊",
    "\t既設水路取壊し\t\t\tｍ３",
    "\t\t\t\t\t\t１０",
    "\tコンクリート取壊し\t無筋\t１０\tｍ３\t\tＴ単１号",
    "\t普通作業員\t\t０．８\t人\t\t",
    "\t諸雑費",
    "\t２％",
    "\t計",
    "\t＊＊＊＊　Ｔ単１号　＊＊＊＊",
    "\tコンクリート取壊し\t\t\tｍ３",
    "\t\t\t\t\t\t１０",
    "\t無筋構造物　機械施工",
    "\t特殊作業員\t\t１．０\t人\t\t",
    "\t計",
};

const std::vector<std::string> kLetteredResult = {
    "-999|令和6年度東原地区用水路改修工事|||||-3",
    "-998|東原市大字上沢地内|||||-2",
    "||||||-1",
    "|本工事費内訳書||||4001|0",
    "||||||0",
    "-1|用水路改修|||||0",
    "||||||0",
    "|既設水路取壊し|無筋ｺﾝｸﾘｰﾄ|48|m3|1|0",  // closed by the direct cost line
    "-997|直接工事費計|||||0",
    "||||||2",
    "-995|請負工事費|||||2",
    "||||||3",
    "||||||3",
    "||||||3",  // A(1)
    "||||||3",
    "||||||3",  // 金 名称 規格 数量 単位 ...
    "||||||3",  // 円
    "||||||",   // B単1号: the heading reader moves on to its last line
    "||||||",
    "1|既設水路取壊し|無筋ｺﾝｸﾘｰﾄ|10.|m3||4",  // name, 規格 and unit of its item
    // The 規格 position of the column header holds for the sheet lines.
    "|ｺﾝｸﾘｰﾄ取壊し|無筋|10|m3|1001|4",
    "|普通作業員||0.8|人|30003|4",
    "|諸雑費||2|%|-2|4",
    "||||||",
    "-994|計|||||4",
    "||||||",   // T単1号
    "||||||",
    "||||||",
    "1001|ｺﾝｸﾘｰﾄ取壊し|無筋|10.|m3||4",  // the 規格 of the item that refers to it
    "|特殊作業員||1.0|人|30002|4",
    "-994|計|||||4",
};

TEST_F(DocumentTest, LetteredLayout) {
  Load(Document(kLetteredDocument));
  Recognize();
  ExpectRows(kLetteredResult);
  EXPECT_TRUE(session.recognition().lettered);
  EXPECT_TRUE(session.GridContent().header.lettered);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(session.grid().GetBackColor(29, col::kKind), MakeRgb(200, 250, 200));
  EXPECT_EQ(session.grid().GetTextColor(29, col::Field(2)), colors::kRed);  // the T heading's name cell
}

// A road repair whose lump-sum headings carry no leaders: the first reading
// takes them as items. The user then types codes into column 9 and recognises
// again: "-1" and "-4" make headings (-4 is raised to -3), "0" passes a row
// over, "9" commits a row at once. The document ends in a table of
// construction packages that is not recognised.
const std::vector<const char*> kCodesDocument = {
    "工　事　名\t令和６年度　本町線舗装工事",
    "工事箇所\t美浜台市本町　地内",
    "本工事費内訳書",
    "費目・工種・種別・細別・規格\t単位\t数量\t単価\t金額\t摘要",
    "道路改良\t式\t1\t\t\t",
    "舗装工\t式\t1\t\t\t",
    "表層工\t\t\t\t\t",
    "密粒度アスコン　ｔ＝５０ｍｍ\tｍ２\t１２０\t\t\t明第１号",
    "区画線設置\t\t\t\t\t",
    "溶融式　１５ｃｍ\tｍ\t３００\t\t\t",
    "直接工事費\t式\t1\t\t\t",
    "共通仮設費計\t式\t1\t\t\t",
    "工事価格\t式\t1\t\t\t",
    "明　細　表　　第　１　号",
    "表層工　密粒度アスコン                                                １００ｍ２当り",
    "名　　称\t規　　格\t数　量\t単位\t単　価\t金　額\t摘　　要",
    "アスファルト混合物\t密粒度（１３）\t１２．６\tｔ\t\t\t",
    "特殊作業員\t\t０．８\t人\t\t\t",
    "計\t\t\t\t\t\t",
    "施工パッケージ区分一覧表",
    "名　　称\t規　　格\t数　量\t単位\t単　価\t金　額\t摘　　要",
    "普通作業員\t\t１\t人\t\t\t",
};

TEST_F(DocumentTest, CodesTypedInColumnNineAndTheRecognitionRunAgain) {
  Load(Document(kCodesDocument));
  Recognize();
  EXPECT_EQ(Result(5), "|道路改良||1|式|4002|0");
  EXPECT_EQ(Result(6), "|舗装工||1|式|4003|0");
  EXPECT_EQ(Result(10), "|区画線設置|溶融式15cm|300|m|4004|0");

  Correct(5, col::kCode, u"-1");
  Correct(6, col::kCode, u"-4");
  Correct(7, col::kCode, u"0");
  Correct(9, col::kCode, u"9");
  Recognize();
  ExpectRows({
      "-999|令和6年度本町線舗装工事|||||-3",
      "-998|美浜台市本町地内|||||-2",
      "|本工事費内訳書||||4001|0",
      "||||||0",
      "-1|道路改良||1|式||0",  // a code keeps the lump sum's quantity and unit
      "-3|舗装工||1|式||0",    // -4, raised by the second post-pass
      "||||||0",               // code 0: not recognised
      "|密粒度ｱｽｺﾝt=50mm||120|m2|1|0",
      "|区画線設置||||4002|0",  // code 9: committed on its own
      "|溶融式15cm||300|m|4003|0",
      "-997|直接工事費計|||||0",
      "||||||2",
      "-995|請負工事費|||||2",
      "||||||3",
      "||||||3",
      "1|密粒度ｱｽｺﾝt=50mm||100.|m2||3",
      "||||||4",
      "|ｱｽﾌｧﾙﾄ混合物|密粒度(13)|12.6|t|4004|4",
      "|特殊作業員||0.8|人|30002|4",
      "-994|計|||||4",
      "||||||3",  // 施工ﾊﾟｯｹｰｼﾞ区分一覧表 ends the pass
      "||||||",
      "||||||",
  });
  EXPECT_EQ(Cell(6, col::kCode), "-4");  // the codes and the text columns stay
  EXPECT_EQ(Cell(23, col::Field(1)), "普通作業員");
  EXPECT_EQ(session.grid().GetBackColor(6, col::kKind), MakeRgb(200, 200, 250));
}

// A road job whose breakdown prints 規格 in a column of its own: every item
// keeps its 規格, so two lines of one name stay apart.
TEST_F(DocumentTest, BreakdownWithItsOwnKikakuColumn) {
  Load(Document({
      "工　事　名\t令和６年度　富岳線道路改良工事",
      "工事箇所\t富岳市上野　地内",
      "本工事費内訳書",
      "工種・種別・細別\t規　　格\t数　量\t単位\t単　価\t金　額\t摘　　要",
      "‐道路改良\t\t1\t式\t\t\t",
      "掘削\t土砂ｵｰﾌﾟﾝｶｯﾄ\t１２０\tｍ３\t\t\t明第１号",
      "‐‐擁壁工\t\t1\t式\t\t\t",
      "重力式擁壁\t型枠\t３５\tｍ２\t\t\t明第２号",
      "重力式擁壁\tコンクリート\t１８\tｍ３\t\t\t明第３号",
      "‐‐区画線工\t\t1\t式\t\t\t",
      "溶融式区画線\t実線　１５ｃｍ\t３００\tｍ\t\t\t",
      "溶融式区画線\t破線　１５ｃｍ\t１２０\tｍ\t\t\t",
      "直接工事費\t\t1\t式\t\t\t",
  }));
  Recognize();
  ExpectRows({
      "-999|令和6年度富岳線道路改良工事|||||-3",
      "-998|富岳市上野地内|||||-2",
      "|本工事費内訳書||||4001|0",
      "||||||0",
      "-1|道路改良|||||0",
      "|掘削|土砂ｵｰﾌﾟﾝｶｯﾄ|120|m3|1|0",
      "-2|擁壁工|||||0",
      "|重力式擁壁|型枠|35|m2|2|0",
      "|重力式擁壁|ｺﾝｸﾘｰﾄ|18|m3|3|0",
      "-2|区画線工|||||0",
      "|溶融式区画線|実線15cm|300|m|4002|0",
      "|溶融式区画線|破線15cm|120|m|4003|0",
      "-997|直接工事費計|||||0",
  });
}

// Leaders of half-width and full-width dots in front of item names go as
// hyphens do; a labour line then gets its labour code.
TEST_F(DocumentTest, DotLeadersAreRemovedFromItemNames) {
  Load(Document({
      "工　事　名\t令和６年度　本町線舗装工事",
      "工事箇所\t美浜台市本町　地内",
      "本工事費内訳書",
      "費目・工種・種別・細別・規格\t単位\t数量\t単価\t金額\t摘要",
      "‐舗装工\t式\t1\t\t\t",
      "････掘削\tｍ３\t１２０\t\t\t明第１号",
      "・・・・路盤工\tｍ２\t３００\t\t\t",
      "直接工事費\t式\t1\t\t\t",
      "共通仮設費計\t式\t1\t\t\t",
      "工事価格\t式\t1\t\t\t",
      "明　細　表　　第　１　号",
      "掘削                                                １００ｍ３当り",
      "名　　称\t規　　格\t数　量\t単位\t単　価\t金　額\t摘　　要",
      "････交通誘導警備員Ｂ\t昼間\t２\t人\t\t\t",
      "・・・・普通作業員\t\t１．２\t人\t\t\t",
      "計\t\t\t\t\t\t",
  }));
  Recognize();
  ExpectRows({
      "-999|令和6年度本町線舗装工事|||||-3",
      "-998|美浜台市本町地内|||||-2",
      "|本工事費内訳書||||4001|0",
      "||||||0",
      "-1|舗装工|||||0",
      "|掘削||120|m3|1|0",
      "|路盤工||300|m2|4002|0",
      "-997|直接工事費計|||||0",
      "||||||2",
      "-995|請負工事費|||||2",
      "||||||3",
      "||||||3",
      "1|掘削||100.|m3||3",
      "||||||4",
      "|交通誘導警備員B|昼間|2|人|30067|4",
      "|普通作業員||1.2|人|30003|4",
      "-994|計|||||4",
  });
}

// A breakdown over three pages, each headed by the office line, the project
// name, the title 本工事費内訳書 and the column header: the repeated title is
// no item.
TEST_F(DocumentTest, RepeatedBreakdownTitleIsNoItem) {
  std::vector<const char*> lines = {
      "工　事　名\t令和６年度　本町線舗装工事",
      "工事箇所\t美浜台市本町　地内",
  };
  const std::vector<std::vector<const char*>> pages = {
      {"‐舗装工\t式\t1\t\t\t", "表層工\tｍ２\t１２０\t\t\t明第１号"},
      {"路盤工\tｍ２\t１２０\t\t\t明第２号"},
      {"区画線工\tｍ\t３００\t\t\t", "直接工事費\t式\t1\t\t\t"},
  };
  for (const auto& page : pages) {
    lines.push_back("美浜台市　都市整備部　道路河川課");
    lines.push_back("工事名\t令和６年度　本町線舗装工事");
    lines.push_back("本工事費内訳書");
    lines.push_back("費目・工種・種別・細別・規格\t単位\t数量\t単価\t金額\t摘要");
    lines.insert(lines.end(), page.begin(), page.end());
  }
  Load(Document(lines));
  Recognize();
  ExpectRows({
      "-999|令和6年度本町線舗装工事|||||-3",
      "-998|美浜台市本町地内|||||-2",
      "||||||-1",
      "||||||-1",
      "|本工事費内訳書||||4001|0",  // the line that opens the breakdown
      "||||||0",
      "-1|舗装工|||||0",
      "|表層工||120|m2|1|0",
      "||||||0",
      "||||||0",
      "||||||0",  // the title of page 2
      "||||||0",
      "|路盤工||120|m2|2|0",
      "||||||0",
      "||||||0",
      "||||||0",  // the title of page 3
      "||||||0",
      "|区画線工||300|m|4002|0",
      "-997|直接工事費計|||||0",
  });
}

// The sheet numbers of column 1 in row order.
std::vector<int> SheetNumbers(const Grid& grid) {
  std::vector<int> sheets;
  for (int r = 1; r <= grid.RowCount(); ++r) {
    const double kind = NumberValue(grid.GetText(r, col::kKind));
    if (kind > 0) sheets.push_back(static_cast<int>(kind));
  }
  return sheets;
}

TEST_F(DocumentTest, SampleParkSmall) {
  LoadSample("park_small.txt");
  EXPECT_EQ(Item("令和6年度みどり台中央公園施設改修工事"), "-999|令和6年度みどり台中央公園施設改修工事||||");
  EXPECT_EQ(Item("美浜台市みどり台二丁目地内"), "-998|美浜台市みどり台二丁目地内||||");
  EXPECT_EQ(Item("既設遊具撤去"), "|既設遊具撤去|ﾌﾞﾗﾝｺ2連式鋼製|1|基|1");
  EXPECT_EQ(Item("遊具塗装塗替"), "|遊具塗装塗替|複合遊具ｹﾚﾝ3種|1|式|2");
  EXPECT_EQ(Item("ｲﾝﾀｰﾛｯｷﾝｸﾞ舗装補修"), "|ｲﾝﾀｰﾛｯｷﾝｸﾞ舗装補修|t=60mm|85|m2|3");
  EXPECT_EQ(Item("ﾍﾞﾝﾁ撤去･設置"), "|ﾍﾞﾝﾁ撤去･設置|背付W1800再生木材|4|基|4");  // printed 明4号
  EXPECT_EQ(Item("発生材運搬処分"), "|発生材運搬処分||1|式|5");
  EXPECT_EQ(SheetNumbers(session.grid()), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  // Each sheet takes the name of the item that refers to it; sheet 3 is per
  // 100 m2, sheet 6 is the unit price used by sheets 1 and 4.
  const int sheet3 = FindRow(col::kKind, "3");
  EXPECT_EQ(Result(sheet3), "3|ｲﾝﾀｰﾛｯｷﾝｸﾞ舗装補修|t=60mm|100.|m2||3");
  const int sheet6 = FindRow(col::kKind, "6");
  EXPECT_EQ(Result(sheet6), "6|基礎ｺﾝｸﾘｰﾄ取壊し|無筋|1.|m3||3");
  EXPECT_EQ(Cell(FindRow(col::kName, "基礎ｺﾝｸﾘｰﾄ取壊し", FindRow(col::kKind, "4")), col::kDetailNo), "6");
  // Labour, sundry rates (the misread 諾雑費 included) and codes.
  EXPECT_EQ(Item("造園工"), "|造園工||0.8|人|30038");
  EXPECT_EQ(Item("塗装工"), "|塗装工||2.5|人|30036");
  EXPECT_EQ(Item("土木一般世話役"), "|土木一般世話役||0.05|人|30001");
  EXPECT_EQ(Item("雑材料費"), "|雑材料費||5|%|-38");
  std::vector<std::string> sundries;
  for (int r = 1; r <= session.grid().RowCount(); ++r) {
    if (Cell(r, col::kName) == "諸雑費") sundries.push_back(Cell(r, col::kQuantity) + Cell(r, col::kUnit));
  }
  EXPECT_EQ(sundries, (std::vector<std::string>{"2%", "4%", "3%", "2%"}));
  EXPECT_TRUE(warnings.empty());
  EXPECT_FALSE(session.recognition().separate_works);
}

TEST_F(DocumentTest, SampleBridgeMidsize) {
  LoadSample("bridge_midsize.txt");
  EXPECT_EQ(Item("令和6年度市道川端中央線清流橋橋梁補修工事"), "-999|令和6年度市道川端中央線清流橋橋梁補修工事||||");
  EXPECT_EQ(Item("七瀬市川端町三丁目地内"), "-998|七瀬市川端町三丁目地内||||");  // labelled 施工場所
  EXPECT_EQ(Item("素地調整"), "|素地調整|3種ｹﾚﾝ動力工具|420|m2|1");
  EXPECT_EQ(Item("塗替塗装"), "|塗替塗装|Rc- 塗装系ふっ素樹脂|420|m2|2");
  EXPECT_EQ(Item("高欄塗装"), "|高欄塗装|鋼製高欄Rc- 塗装系|96|m|3");
  EXPECT_EQ(Item("断面修復"), "|断面修復|左官工法t=30mm|12.5|m2|4");
  EXPECT_EQ(Item("ひび割れ注入"), "|ひび割れ注入|低圧注入工法幅0.2mm以上|38|m|5");
  EXPECT_EQ(Item("支承防錆処理"), "|支承防錆処理|鋼製支承線支承|8|基|6");
  EXPECT_EQ(Item("吊足場"), "|吊足場|ﾊﾟｲﾌﾟ吊足場|460|m2|7");
  EXPECT_EQ(Item("板張防護"), "|板張防護|合板t=12mm|460|m2|8");
  EXPECT_EQ(Item("塗膜くず処分"), "|塗膜くず処分|鉛･PCB非含有|0.8|t|4002");  // no sheet: a temporary number
  EXPECT_EQ(Item("交通誘導警備員"), "|交通誘導警備員||1|式|9");
  EXPECT_EQ(SheetNumbers(session.grid()), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  // The separately accounted part: its items and sheets belong to the second
  // project.
  EXPECT_TRUE(session.recognition().separate_works);
  for (const char* name : {"添架管塗装", "添架金具取替", "伸縮可とう管取替"}) {
    const int item = FindRow(col::kName, name);
    EXPECT_EQ(Flag(item), 1) << name;
    const int sheet = FindRow(col::kKind, Cell(item, col::kDetailNo));
    EXPECT_EQ(Cell(sheet, col::kName), name);
    EXPECT_EQ(Flag(sheet), 1) << name;
  }
  EXPECT_EQ(Item("添架管塗装"), "|添架管塗装|ﾀﾞｸﾀｲﾙ鋳鉄管φ150|48|m|10");
  EXPECT_EQ(Item("添架金具取替"), "|添架金具取替|SUS304φ150用|12|基|11");
  EXPECT_EQ(Item("伸縮可とう管取替"), "|伸縮可とう管取替|φ150ﾌﾗﾝｼﾞ形|2|箇所|12");
  EXPECT_EQ(Flag(FindRow(col::kKind, "13")), 0);  // shared by both parts
  // A quantity split at its point is joined again; unit-price references
  // written 単13号 become sheet numbers.
  EXPECT_EQ(Item("橋りょう塗装工"), "|橋りょう塗装工||2.8|人|30022");
  EXPECT_EQ(Item("発動発電機運転"), "|発動発電機運転|排対型ﾃﾞｨｰｾﾞﾙ25kVA|0.8|日|13");
  EXPECT_EQ(Item("ｸﾚｰﾝ付ﾄﾗｯｸ運転"), "|ｸﾚｰﾝ付ﾄﾗｯｸ運転|2.9t吊|0.5|日|15");
  std::vector<std::string> fuel;
  for (int r = 1; r <= session.grid().RowCount(); ++r) {
    if (Cell(r, col::kName) == "軽油") fuel.push_back(Result(r));
  }
  EXPECT_EQ(fuel, (std::vector<std::string>{"|軽油|1.2号ﾊﾟﾄﾛｰﾙ給油|32|L|30051|4", "|軽油|1.2号ﾊﾟﾄﾛｰﾙ給油|26|L|30051|4",
                                            "|軽油|1.2号ﾊﾟﾄﾛｰﾙ給油|19|L|30051|4"}));
  EXPECT_EQ(Item("運転手(特殊)"), "|運転手(特殊)||1|人|30007");
  EXPECT_EQ(Item("運転手(一般)"), "|運転手(一般)||1|人|30039");
  EXPECT_EQ(Item("交通誘導警備員B"), "|交通誘導警備員B|昼間|120|人|30067");
  EXPECT_TRUE(warnings.empty());
}

TEST_F(DocumentTest, SampleLetteredCanal) {
  LoadSample("lettered_canal.txt");
  EXPECT_TRUE(session.recognition().lettered);
  // 60 bytes without a bracket or blank: cut at 50 bytes, the rest becomes
  // the 規格.
  EXPECT_EQ(Result(FindRow(col::kKind, "-999")),
            "-999|令和6年度県営かんがい排水事業東原地区第2号幹線用水|路改修工事||||-3");
  EXPECT_EQ(Item("東原市大字上沢字北田地内"), "-998|東原市大字上沢字北田地内||||");
  EXPECT_EQ(SheetNumbers(session.grid()),
            (std::vector<int>{1, 2, 3, 4, 5, 1001, 1002, 1003, 2001, 2002, 2003, 3001, 3002}));
  // Every sheet is linked to the item that names it in its remarks
  // ("Ｂ単１号", "Ｔ単１号", "Ｓ－２号" read as Ｓ単２号): the item carries the
  // sheet's number and the sheet the item's name, 規格 and unit.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
  EXPECT_EQ(Item("既設水路取壊し"), "|既設水路取壊し|無筋ｺﾝｸﾘｰﾄ機械施工|48|m3|1");
  EXPECT_EQ(Item("床掘り･埋戻し"), "|床掘り･埋戻し|ﾊﾞｯｸﾎｳ山積0.8m3|620|m3|2");
  EXPECT_EQ(Item("仮廻し水路"), "|仮廻し水路|VU管φ300|160|m|5");
  EXPECT_EQ(Result(FindRow(col::kKind, "1")), "1|既設水路取壊し|無筋ｺﾝｸﾘｰﾄ機械施工|10.|m3||4");
  const std::vector<std::pair<const char*, const char*>> references = {
      {"ｺﾝｸﾘｰﾄ取壊し", "1002"}, {"ﾀﾞﾝﾌﾟﾄﾗｯｸ運転", "2003"}, {"床掘り", "1001"}, {"埋戻し", "1003"},
      {"型枠", "3001"},          {"鉄筋", "3002"},          {"ﾊﾞｯｸﾎｳ運転", "2001"}, {"大型ﾌﾞﾚｰｶ運転", "2002"}};
  for (const auto& [name, sheet] : references) {
    const int item = FindRow(col::kName, name);
    EXPECT_EQ(Cell(item, col::kDetailNo), sheet) << name;
    EXPECT_EQ(Cell(FindRow(col::kKind, sheet), col::kName), name) << name;
  }
  // Sheet lines and the sheets they refer to carry their 規格.
  EXPECT_EQ(Result(FindRow(col::kKind, "1001")), "1001|床掘り|ﾊﾞｯｸﾎｳ山積0.8m3|100.|m3||4");
  EXPECT_EQ(Result(FindRow(col::kKind, "3001")), "3001|型枠|小型構造物|10.|m2||3");
  EXPECT_EQ(Item("ﾊﾞｯｸﾎｳ損料"), "|ﾊﾞｯｸﾎｳ損料|排対型山積0.8m3|1.5|供日|4018");
  EXPECT_EQ(Item("運転手(特殊)"), "|運転手(特殊)||1|人|30007");
  // The item without a sheet gets a temporary number.
  EXPECT_EQ(Item("水路蓋ｸﾞﾚｰﾁﾝｸﾞL=500"), "|水路蓋ｸﾞﾚｰﾁﾝｸﾞL=500||24|枚|4002");
}

// A UTF-8 text taken for UTF-16 (as happened before the loader judged the
// file) is recognised as nothing: such a grid has nothing to convert.
TEST_F(DocumentTest, ATextReadInTheWrongEncodingHasNothingToConvert) {
  std::ifstream in(std::string(DZ_SAMPLES_DIR) + "/park_small.txt", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  Load(DecodeUtf16Le(ToUtf8(DecodeUtf16Le(bytes.str()))));
  Recognize();
  EXPECT_GT(session.grid().RowCount(), 0);
  EXPECT_FALSE(HasSomethingToConvert(session.grid()));
  // The sample itself has.
  LoadSample("park_small.txt");
  EXPECT_TRUE(HasSomethingToConvert(session.grid()));
}

// Lines of the samples and of the documents above in random order, with
// random codes typed into column 9 and the recognition run again: whatever
// the order, the pass ends, keeps every loaded row and stamps only states.
TEST_F(DocumentTest, ShuffledDocumentsAreRecognisedWithoutHarm) {
  std::vector<Text> pool;
  for (const char* file_name : {"park_small.txt", "bridge_midsize.txt", "lettered_canal.txt"}) {
    std::ifstream in(std::string(DZ_SAMPLES_DIR) + "/" + file_name, std::ios::binary);
    ASSERT_TRUE(in) << file_name;
    std::stringstream bytes;
    bytes << in.rdbuf();
    const Text text = DecodeUtf16Le(bytes.str());
    size_t start = 0;
    for (size_t end; (end = text.find(u"\r\n", start)) != Text::npos; start = end + 2) {
      pool.push_back(text.substr(start, end - start));
    }
  }
  for (const auto* lines : {&kPlainDocument, &kSeparateWorksDocument, &kLetteredDocument, &kCodesDocument}) {
    for (const char* line : *lines) pool.push_back(U(line));
  }
  const std::vector<const char16_t*> codes = {u"0",  u"1",  u"2",  u"3",    u"5",    u"9",    u"-1",
                                              u"-2", u"-3", u"-4", u"-995", u"-997", u"-998", u"-999"};
  std::mt19937 random(2024);
  for (int round = 0; round < 120; ++round) {
    Text content;
    const int lines = std::uniform_int_distribution<int>(1, 400)(random);
    // Runs of consecutive pool lines keep sheets and their headers together.
    while (static_cast<int>(std::count(content.begin(), content.end(), u'\n')) < lines) {
      size_t at = std::uniform_int_distribution<size_t>(0, pool.size() - 1)(random);
      const size_t run = std::uniform_int_distribution<size_t>(1, 30)(random);
      for (size_t k = 0; k < run && at < pool.size(); ++k, ++at) content += pool[at] + u"\r\n";
    }
    session = DocumentSession();
    session.SetDocumentMode(DocumentModeOf(round % 3).value());
    Load(content);
    const int loaded = session.grid().RowCount();
    for (int pass = 0; pass < 2; ++pass) {
      Recognize();
      ASSERT_GE(session.grid().RowCount(), loaded) << "round " << round;
      for (int r = 1; r <= session.grid().RowCount(); ++r) {
        const std::string mode = Cell(r, col::kReadingStage);
        if (mode.empty()) continue;
        const double state = NumberValue(U(mode));
        ASSERT_TRUE(state >= -3 && state <= 5 && IntText(static_cast<int64_t>(state)) == U(mode))
            << "round " << round << " row " << r << " mode " << mode;
      }
      for (int r = 1; r <= session.grid().RowCount(); ++r) {
        if (std::uniform_int_distribution<int>(0, 19)(random) != 0) continue;
        const size_t code = std::uniform_int_distribution<size_t>(0, codes.size() - 1)(random);
        Correct(r, col::kCode, codes[code]);
      }
    }
  }
}

}  // namespace
}  // namespace dz
