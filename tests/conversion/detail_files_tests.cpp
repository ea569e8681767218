/*
 * Checks that WriteDetailRecord appends a 76-byte record to the .REI file and returns its number,
 * counting from 1. It also keeps a five-digit slot per line in two companion files: the code in
 * .REO and the parent sheet in .REM, each grown in 900-byte slot records.
 */
#include <gtest/gtest.h>

#include "common/succeeded.h"
#include "conversion/detail_files.h"
#include "conversion/record_layout.h"
#include "image_files.h"

namespace dz {
namespace {

using testing::ImageArea;

const Text kBase = u"0000007n";

TEST(DetailFiles, RecordAndSlotsOfEachLine) {
  ImageArea area;
  Result<int64_t> k = WriteDetailRecord(area.files, kBase, 12, 3, 2.25);
  ASSERT_TRUE(testing::Succeeded(k));
  EXPECT_EQ(k.value, 1);
  // The second line fills the second five-digit slot of each companion file, after the first
  // line's "00012" and "00003".
  k = WriteDetailRecord(area.files, kBase, -5, 123456, 0);
  ASSERT_TRUE(testing::Succeeded(k));
  EXPECT_EQ(k.value, 2);

  const std::string& rei = area.Image("0000007n.REI");
  ASSERT_EQ(rei.size(), 152u);
  Record first(DetailLayout(), RecordAt(rei, 76, 1));
  EXPECT_EQ(first.GetNumber("code"), 12);
  EXPECT_EQ(first.GetNumber("parent_sheet"), 3);
  EXPECT_EQ(first.GetNumber("quantity"), 2.25);
  EXPECT_EQ(first.Bytes().substr(24, 2), "  ");
  EXPECT_EQ(first.Bytes().substr(26), std::string(50, '\0'));

  const std::string& reo = area.Image("0000007n.REO");
  const std::string& rem = area.Image("0000007n.REM");
  ASSERT_EQ(reo.size(), 900u);
  EXPECT_EQ(reo.substr(0, 10), "00012-0000");  // a negative code keeps its sign and four digits
  EXPECT_EQ(rem.substr(0, 10), "0000312345");  // a number above 99999 keeps its first five digits
  EXPECT_EQ(reo.substr(10), std::string(890, '0'));
}

TEST(DetailFiles, Record181OpensTheSecondSlotRecord) {
  ImageArea area;
  // A 900-byte slot record holds 900 / 5 = 180 slots, so after 180 existing records the next line
  // is record 181. It starts a second slot record, and the first 900 bytes keep their old
  // contents.
  area.stored["0000007n.REI"] = std::string(76 * 180, '\0');
  area.stored["0000007n.REO"] = std::string(900, '1');
  area.stored["0000007n.REM"] = std::string(900, '2');
  const Result<int64_t> k = WriteDetailRecord(area.files, kBase, 77, 9, 1);
  ASSERT_TRUE(testing::Succeeded(k));
  EXPECT_EQ(k.value, 181);
  const std::string& reo = area.Image("0000007n.REO");
  ASSERT_EQ(reo.size(), 1800u);
  EXPECT_EQ(reo.substr(0, 900), std::string(900, '1'));
  EXPECT_EQ(reo.substr(900, 5), "00077");
  EXPECT_EQ(reo.substr(905), std::string(895, '0'));
  EXPECT_EQ(area.Image("0000007n.REM").substr(900, 5), "00009");
}

TEST(DetailFiles, UnreadableSlotFileStopsWithItsName) {
  ImageArea area;
  // Only the slot file is unreadable, so the failure names .REM rather than the .REI written
  // beside it.
  area.unreadable = "0000007n.REM";
  const Failure failure = WriteDetailRecord(area.files, kBase, 1, 1, 1).failure;
  EXPECT_EQ(failure.code, FailureCode::kCannotRead);
  EXPECT_EQ(failure.file, "0000007n.REM");
}

}  // namespace
}  // namespace dz
