/*
 * Checks the local file system, cp932 conversion and program starting against Japanese names,
 * binary content and awkward input. Each PlatformFilesTest gets its own temporary root, named with
 * a random number and the test name, holding a Japanese-named folder, and every path reaches the
 * FileSystem as UTF-8 bytes made by Utf8. The cp932 tests compare Encode and Decode with fixed
 * texts and walk the one-byte range. The RunProgram test starts the DZ_SHOW_ARGUMENTS program and
 * reads back its exit status and the two files its output went to.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "common/succeeded.h"
#include "platform/cp932.h"
#include "platform/file_system.h"
#include "platform/process.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

// 2^40 bytes, a limit that no file here comes near, so ReadAll's size check never decides a result
// in these tests.
constexpr uint64_t kAnySize = uint64_t{1} << 40;

// Copies the path's UTF-8 text byte for byte into a std::string; u8string gives UTF-8 whatever the
// platform's native narrow encoding is, and that is the form the FileSystem calls take here and
// give back from List.
std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

class PlatformFilesTest : public ::testing::Test {
 protected:
  // The random number makes it unlikely that two runs of one test share a root; create_directories
  // makes the root and the Japanese folder in one call.
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("dz_platform_" + std::to_string(std::random_device()()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / u8"データ領域");
  }
  void TearDown() override { fs::remove_all(root_); }
  // UTF-8 path of a name inside the Japanese folder.
  std::string Path(const char8_t* name) const { return Utf8(root_ / u8"データ領域" / name); }
  fs::path root_;
};

TEST_F(PlatformFilesTest, JapaneseNamesThroughEveryOperation) {
  FileSystem& files = LocalFileSystem();
  // The content of a file, or why it could not be read.
  auto read = [&](const std::string& path) {
    Result<std::string> bytes = files.ReadAll(path, kAnySize);
    return bytes.ok() ? bytes.value : "failed: " + bytes.failure.reason;
  };
  const std::string data("\x00\r\n\x1A\xFF", 5);  // binary: no newline or end-of-file translation
  ASSERT_TRUE(testing::Succeeded(files.WriteAll(Path(u8"工事.UCH"), data)));
  EXPECT_EQ(read(Path(u8"工事.UCH")), data);
  ASSERT_TRUE(testing::Succeeded(files.WriteAll(Path(u8"工事.UCH"), "short")));  // replaced, not appended to
  EXPECT_EQ(read(Path(u8"工事.UCH")), "short");

  // CreateExclusive refuses a path that already exists, failing with kCannotWrite and naming it,
  // while on a new name it writes the content; that new file then replaces the old one through
  // Rename.
  const Failure exists = files.CreateExclusive(Path(u8"工事.UCH"), "x");
  EXPECT_EQ(exists.code, FailureCode::kCannotWrite);
  EXPECT_EQ(exists.file, Path(u8"工事.UCH"));
  EXPECT_FALSE(exists.reason.empty());
  ASSERT_TRUE(testing::Succeeded(files.CreateExclusive(Path(u8"新しい.tmp"), "new")));
  // A rename replaces the file at its target.
  ASSERT_TRUE(testing::Succeeded(files.Rename(Path(u8"新しい.tmp"), Path(u8"工事.UCH"))));
  EXPECT_EQ(read(Path(u8"工事.UCH")), "new");

  // After the rename only the target name remains, so the temporary name is gone; List gives names
  // as UTF-8 bytes, hence the cast of the u8 literal.
  const Result<std::vector<std::string>> names = files.List(Utf8(root_ / u8"データ領域"));
  ASSERT_TRUE(names.ok()) << names.failure.reason;
  EXPECT_EQ(names.value, std::vector<std::string>{reinterpret_cast<const char*>(u8"工事.UCH")});
  EXPECT_EQ(files.Look(Utf8(root_ / u8"データ領域")).value, PathKind::kFolder);
  EXPECT_EQ(files.Look(Path(u8"工事.UCH")).value, PathKind::kFile);

  // Failures say what failed and why, and touch nothing.
  const Result<std::string> folder = files.ReadAll(Utf8(root_ / u8"データ領域"), kAnySize);
  EXPECT_EQ(folder.failure.code, FailureCode::kCannotRead);
  EXPECT_FALSE(folder.failure.reason.empty());
  // Both a missing file in an existing folder and a file under a missing folder fail reading with
  // kCannotRead naming the path, and Rename and Remove of them fail too.
  for (const std::string& missing : {Path(u8"無い"), Utf8(root_ / u8"無い" / u8"x")}) {
    const Result<std::string> bytes = files.ReadAll(missing, kAnySize);
    EXPECT_EQ(bytes.failure.code, FailureCode::kCannotRead) << missing;
    EXPECT_EQ(bytes.failure.file, missing);
    EXPECT_FALSE(bytes.failure.reason.empty()) << missing;
    EXPECT_TRUE(files.Rename(missing, Path(u8"工事.UCH")).failed()) << missing;
    EXPECT_TRUE(files.Remove(missing).failed()) << missing;
  }
  EXPECT_TRUE(files.WriteAll(Utf8(root_ / u8"無い" / u8"x"), "x").failed());
  EXPECT_EQ(files.List(Utf8(root_ / u8"無い")).failure.code, FailureCode::kCannotList);
  // The failed Rename calls above left the existing file where it was.
  EXPECT_EQ(files.Look(Path(u8"工事.UCH")).value, PathKind::kFile);

  ASSERT_TRUE(testing::Succeeded(files.Remove(Path(u8"工事.UCH"))));
  // After Remove, Look answers kMissing as a success, also for a path whose folder is missing,
  // rather than failing.
  for (const std::string& missing : {Path(u8"工事.UCH"), Utf8(root_ / u8"無い" / u8"x")}) {
    const Result<PathKind> look = files.Look(missing);
    ASSERT_TRUE(look.ok()) << look.failure.reason;
    EXPECT_EQ(look.value, PathKind::kMissing) << missing;
  }
}

TEST(Cp932Rules, UnmappableAndInvalidInput) {
  struct Case {
    std::u16string text;
    std::string bytes;
  };
  // Encoding: "?" for each character cp932 cannot hold (a surrogate pair is
  // one character; a lone surrogate is one too).
  const std::vector<Case> encoded = {
      {u"半角ｶﾅと全角", "\x94\xBC\x8A\x70\xB6\xC5\x82\xC6\x91\x53\x8A\x70"},
      {u"①Ⅱ㈱", "\x87\x40\x87\x55\x87\x8A"},
      {u"\u00E9\u00E9", "??"},
      {u"a\U0001F600b", "a?b"},
      {u"a\xD800" u"b", "a?b"},
      {u"\xDC00", "?"},
  };
  // PrintToString shows the expected bytes escaped when a case fails.
  for (const Case& c : encoded) EXPECT_EQ(Cp932().Encode(c.text), c.bytes) << ::testing::PrintToString(c.bytes);
  // Decoding: a byte that starts no character becomes U+FFFD and the next
  // byte is read afresh.
  const std::vector<Case> decoded = {
      {u"\uFFFD", "\x81"},             // a lead byte at the end
      {u"\uFFFD ", "\x81\x20"},        // a lead byte before no trail byte
      {u"A\uFFFD@B", "A\x85\x40" "B"},  // no character at 0x8540
      {u"工\uFFFD", "\x8D\x48\x8E"},
      {u"ｱ", "\xB1"},
  };
  for (const Case& c : decoded) EXPECT_EQ(Cp932().Decode(c.bytes), c.text) << ::testing::PrintToString(c.bytes);
}

// Texts of one-byte characters only are converted without the platform's
// converter: each must come out as the converter gives it beside a kanji.
TEST(Cp932Rules, OneByteCharactersAsTheConverterHasThem) {
  // Walks 0x00 to 0x7F, then jumps from 0x7F to 0xFF61 and runs to 0xFF9F: the ASCII range and the
  // half-width katakana.
  for (char16_t c = 0; c <= 0xFF9F; c = c == 0x7F ? 0xFF61 : c + 1) {
    // ASCII maps to its own byte; half-width katakana map by offset onto 0xA1..0xDF, e.g. U+FF71
    // gives 0xA1 + 0x10 = 0xB1, and U+FF9F gives 0xDF.
    const std::string byte(1, static_cast<char>(c < 0x80 ? c : c - 0xFF61 + 0xA1));
    const std::u16string text(1, c);
    ASSERT_EQ(Cp932().Encode(text), byte) << static_cast<int>(c);
    // Prefixing 工 makes the text more than one-byte characters, so these two checks go through the
    // converter and must agree with the lone-character results.
    ASSERT_EQ(Cp932().Encode(u"工" + text), "\x8D\x48" + byte) << static_cast<int>(c);
    ASSERT_EQ(Cp932().Decode(byte), text) << static_cast<int>(c);
    ASSERT_EQ(Cp932().Decode("\x8D\x48" + byte), u"工" + text) << static_cast<int>(c);
  }
}

TEST(RunProgram, ArgumentsArriveAsTheyWereGiven) {
  const fs::path folder = fs::temp_directory_path() / ("dz_run_" + std::to_string(std::random_device()()));
  fs::create_directories(folder);
  // args[0] is the program; the others cover a blank inside, an empty argument, an embedded quote,
  // a trailing backslash, backslashes before a quote, a Japanese path ending in a backslash and a
  // Japanese name with a blank and parentheses.
  const std::vector<std::string> args = {
      DZ_SHOW_ARGUMENTS, "plain", "with blank", "", "quote\"inside", "ends\\", "back\\\\\"slash", "C:\\データ領域\\",
      reinterpret_cast<const char*>(u8"設計書 (1).txt")};
  // The child's standard output and standard error go to the two named files.
  const Result<int> status = RunProgram(args, Utf8(folder / "out"), Utf8(folder / "err"));
  ASSERT_TRUE(status.ok()) << status.failure.reason;
  // show_arguments returns its argument count less the program itself: these 9 entries give 8.
  EXPECT_EQ(status.value, static_cast<int>(args.size()) - 1);
  std::string expected;
  // Each argument comes back between brackets on its own line, so the empty one shows as [].
  for (size_t i = 1; i < args.size(); ++i) expected += "[" + args[i] + "]\n";
  EXPECT_EQ(LocalFileSystem().ReadAll(Utf8(folder / "out"), kAnySize).value, expected);
  EXPECT_EQ(LocalFileSystem().ReadAll(Utf8(folder / "err"), kAnySize).value, "done\n");

  const std::string missing = Utf8(folder / "no_such_program");
  // A program that cannot be started is a failure naming its path, not an exit status.
  const Result<int> not_started = RunProgram({missing}, Utf8(folder / "out"), Utf8(folder / "err"));
  EXPECT_EQ(not_started.failure.code, FailureCode::kCannotRunProgram);
  EXPECT_EQ(not_started.failure.file, missing);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace dz
