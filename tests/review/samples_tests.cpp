// The review list of the sample documents after loading and recognising them:
// what an estimator reading the print would point at, row by row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/session.h"
#include "text/utf.h"

namespace dz {
namespace {

struct Expected {
  int row;
  FindingKind kind;
  const char* evidence;
};

std::vector<Finding> ReviewSample(const char* file_name) {
  DocumentSession session;
  session.ChooseTextFile(FromUtf8(std::string(DZ_SAMPLES_DIR) + "/" + file_name), /*remember_folder=*/false);
  EXPECT_TRUE(session.LoadTextFile().ok()) << file_name;
  session.RecognizeDocument();
  return session.findings();
}

void ExpectFindings(const char* file_name, const std::vector<Expected>& expected) {
  const std::vector<Finding> findings = ReviewSample(file_name);
  ASSERT_EQ(findings.size(), expected.size()) << file_name << ": " << ToUtf8(ReviewSummaryLine(findings));
  for (size_t k = 0; k < expected.size(); ++k) {
    EXPECT_EQ(findings[k].row, expected[k].row) << file_name << " #" << k;
    EXPECT_EQ(findings[k].kind, expected[k].kind) << file_name << " #" << k;
    EXPECT_EQ(ToUtf8(findings[k].evidence), expected[k].evidence) << file_name << " #" << k;
  }
}

TEST(SampleReview, ParkHasOnlyItsBreakdownTitleAsAnItem) {
  ExpectFindings("park_small.txt", {{13, FindingKind::kHeadingTemporary, "4001"}});
}

TEST(SampleReview, BridgeRecognisesCleanlyButForItsTwoBreakdownTitles) {
  ExpectFindings("bridge_midsize.txt", {
                                           {31, FindingKind::kHeadingTemporary, "4001"},  // 本工事費内訳書
                                           {87, FindingKind::kHeadingTemporary, "4004"},  // 附帯工事費
                                       });
}

TEST(SampleReview, LetteredCanalLinksEverySheetByItsCode) {
  // Its items name their sheets as B単1号 … S単2号: no sheet is left without one.
  ExpectFindings("lettered_canal.txt", {{16, FindingKind::kHeadingTemporary, "4001"}});
}

}  // namespace
}  // namespace dz
