#include "app/messages.h"

#include <gtest/gtest.h>

namespace dz {
namespace {

// A text file that was not loaded is worded as the program has always shown
// it: the error number for what failed, then the file and the reason.
TEST(LoadFailureText, NamesTheNumberTheFileAndTheReason) {
  const struct {
    FailureCode code;
    std::string reason;
    FileKind kind;
    Text expected;
  } cases[] = {
      {FailureCode::kTextFileMissing, "No such file or directory", FileKind::kEmpty,
       u"ｴﾗｰ番号 53 dizidoviz でｴﾗｰが発生しました。\r/d/設計書.txt: No such file or directory"},
      {FailureCode::kTextFileDenied, "Permission denied", FileKind::kEmpty,
       u"ｴﾗｰ番号 70 dizidoviz でｴﾗｰが発生しました。\r/d/設計書.txt: Permission denied"},
      {FailureCode::kCannotReadTextFile, "Input/output error", FileKind::kEmpty,
       u"ｴﾗｰ番号 57 dizidoviz でｴﾗｰが発生しました。\r/d/設計書.txt: Input/output error"},
      {FailureCode::kTextFileIsFolder, "", FileKind::kEmpty,
       u"ｴﾗｰ番号 75 dizidoviz でｴﾗｰが発生しました。\r/d/設計書.txt: is a folder, not a text file"},
      {FailureCode::kNotDocumentText, "", FileKind::kCp932,
       u"/d/設計書.txt\rUTF-16 のテキストではありません (Shift_JIS のようです)"},
  };
  for (const auto& c : cases) {
    LoadResult result;
    result.failure = Failure{c.code, reinterpret_cast<const char*>(u8"/d/設計書.txt"), c.reason};
    result.kind = c.kind;
    EXPECT_EQ(LoadFailureText(result), c.expected);
  }
  EXPECT_EQ(kLoadFailureTitle, u"ｴﾗｰ");
}

}  // namespace
}  // namespace dz
