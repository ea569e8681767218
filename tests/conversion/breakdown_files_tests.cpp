/*
 * Tests OpenBreakdownFiles and AppendBreakdownRecord on an in-memory image area. Each appended
 * line becomes a 104-byte record in the .UCH file and a 316-byte record in the .UC2 file. Opening
 * first brings .UC2 to the record count of .UCH, so record k of the two files always describes the
 * same line. Short, kept and unreadable files are each covered.
 */
#include <gtest/gtest.h>

#include "common/succeeded.h"
#include "conversion/breakdown_files.h"
#include "conversion/record_layout.h"
#include "image_files.h"

namespace dz {
namespace {

using testing::ImageArea;

const Text kBase = u"0000123n";

TEST(BreakdownFiles, LinesAppendInOrderWithTheirExtraRecords) {
  ImageArea area;
  ASSERT_TRUE(testing::Succeeded(OpenBreakdownFiles(area.files, kBase)));
  ASSERT_TRUE(testing::Succeeded(AppendBreakdownRecord(area.files, kBase, -1, 0, u"本工事費")));
  ASSERT_TRUE(testing::Succeeded(AppendBreakdownRecord(area.files, kBase, 12, 3.5, u"")));
  const std::string& uch = area.Image("0000123n.UCH");
  const std::string& uc2 = area.Image("0000123n.UC2");
  // Two lines give 2 × 104 = 208 and 2 × 316 = 632 bytes. The extra records stay all zero.
  ASSERT_EQ(uch.size(), 208u);
  ASSERT_EQ(uc2.size(), 632u);
  EXPECT_EQ(uc2, std::string(632, '\0'));

  Record heading(BreakdownLayout(), RecordAt(uch, 104, 1));
  EXPECT_EQ(heading.GetNumber("code"), -1);
  // Four double-byte characters take 8 bytes, so 16 spaces pad the name out to 24 bytes.
  EXPECT_EQ(heading.GetText("name"), u"本工事費" + Text(16, u' '));
  Record item(BreakdownLayout(), RecordAt(uch, 104, 2));
  EXPECT_EQ(item.GetNumber("code"), 12);
  EXPECT_EQ(item.GetNumber("quantity"), 3.5);
  EXPECT_EQ(item.GetBytes("name"), std::string(24, ' '));
  // Everything else is the empty record.
  Record expected(BreakdownLayout());
  expected.SetNumber("code", 12);
  expected.SetNumber("quantity", 3.5);
  EXPECT_EQ(item.Bytes(), expected.Bytes());
  EXPECT_EQ(item.Bytes().substr(92, 2), "  ");
}

TEST(BreakdownFiles, HeadingNameIsCutTo24Bytes) {
  ImageArea area;
  ASSERT_TRUE(testing::Succeeded(OpenBreakdownFiles(area.files, kBase)));
  // 13 double-byte characters: the 13th would straddle the end.
  ASSERT_TRUE(testing::Succeeded(AppendBreakdownRecord(area.files, kBase, -2, 0, u"一二三四五六七八九十壱弐参")));
  Record r(BreakdownLayout(), RecordAt(area.Image("0000123n.UCH"), 104, 1));
  EXPECT_EQ(r.GetText("name"), u"一二三四五六七八九十壱弐");
}

TEST(BreakdownFiles, ShortExtraFileIsPaddedBeforeTheFirstNewLine) {
  ImageArea area;
  // Three .UCH records against one .UC2 record. Opening adds two zero records to .UC2 before
  // anything is appended.
  area.stored["0000123n.UCH"] = std::string(104 * 3, '\x01');
  area.stored["0000123n.UC2"] = std::string(316, '\x02');
  ASSERT_TRUE(testing::Succeeded(OpenBreakdownFiles(area.files, kBase)));
  const std::string& uc2 = area.Image("0000123n.UC2");
  ASSERT_EQ(uc2.size(), 316u * 3);
  EXPECT_EQ(uc2.substr(0, 316), std::string(316, '\x02'));
  EXPECT_EQ(uc2.substr(316), std::string(632, '\0'));
  ASSERT_TRUE(testing::Succeeded(AppendBreakdownRecord(area.files, kBase, 0, 0, u"")));
  EXPECT_EQ(area.Image("0000123n.UCH").size(), 104u * 4);
  EXPECT_EQ(area.Image("0000123n.UC2").size(), 316u * 4);
}

// An overwritten project loses its .UCH but keeps its .UC2: the new lines
// start at record 1 of both, and the old extra records beyond stay.
TEST(BreakdownFiles, KeptExtraFileIsOverwrittenFromRecordOne) {
  ImageArea area;
  area.stored["0000123n.UC2"] = std::string(316 * 3, '\x07');
  ASSERT_TRUE(testing::Succeeded(OpenBreakdownFiles(area.files, kBase)));
  ASSERT_TRUE(testing::Succeeded(AppendBreakdownRecord(area.files, kBase, 5, 1, u"")));
  const std::string& uc2 = area.Image("0000123n.UC2");
  // The .UC2 file keeps 3 × 316 bytes, because only record 1 is replaced, with zeros.
  ASSERT_EQ(uc2.size(), 316u * 3);
  EXPECT_EQ(uc2.substr(0, 316), std::string(316, '\0'));
  EXPECT_EQ(uc2.substr(316), std::string(632, '\x07'));
  EXPECT_EQ(area.Image("0000123n.UCH").size(), 104u);
}

TEST(BreakdownFiles, UnreadableFileIsAnErrorNamingIt) {
  ImageArea area;
  // The failure carries the file's name and the reason the image area reports for it.
  area.unreadable = "0000123n.UC2";
  const Failure failure = OpenBreakdownFiles(area.files, kBase);
  EXPECT_EQ(failure.code, FailureCode::kCannotRead);
  EXPECT_EQ(failure.file, "0000123n.UC2");
  EXPECT_EQ(failure.reason, "permission denied");
}

}  // namespace
}  // namespace dz
