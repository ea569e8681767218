#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "platform/file_system.h"
#include "platform/process.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

class PlatformFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("dz_platform_" + std::to_string(std::random_device()()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / u8"データ領域");
  }
  void TearDown() override { fs::remove_all(root_); }
  std::string Path(const char8_t* name) const { return Utf8(root_ / u8"データ領域" / name); }
  fs::path root_;
};

TEST_F(PlatformFilesTest, JapaneseNamesThroughEveryOperation) {
  FileSystem& files = LocalFileSystem();
  std::string error, bytes;
  const std::string data("\x00\r\n\x1A\xFF", 5);  // binary: no newline or end-of-file translation
  ASSERT_TRUE(files.WriteAll(Path(u8"工事.UCH"), data, error)) << error;
  ASSERT_TRUE(files.ReadAll(Path(u8"工事.UCH"), bytes, error)) << error;
  EXPECT_EQ(bytes, data);
  ASSERT_TRUE(files.WriteAll(Path(u8"工事.UCH"), "short", error)) << error;  // replaced, not appended to
  ASSERT_TRUE(files.ReadAll(Path(u8"工事.UCH"), bytes, error)) << error;
  EXPECT_EQ(bytes, "short");

  EXPECT_FALSE(files.CreateExclusive(Path(u8"工事.UCH"), "x", error));
  EXPECT_FALSE(error.empty());
  ASSERT_TRUE(files.CreateExclusive(Path(u8"新しい.tmp"), "new", error)) << error;
  // A rename replaces the file at its target.
  ASSERT_TRUE(files.Rename(Path(u8"新しい.tmp"), Path(u8"工事.UCH"), error)) << error;
  ASSERT_TRUE(files.ReadAll(Path(u8"工事.UCH"), bytes, error)) << error;
  EXPECT_EQ(bytes, "new");

  std::vector<std::string> names;
  ASSERT_TRUE(files.List(Utf8(root_ / u8"データ領域"), names, error)) << error;
  EXPECT_EQ(names, std::vector<std::string>{reinterpret_cast<const char*>(u8"工事.UCH")});
  EXPECT_TRUE(files.IsDirectory(Utf8(root_ / u8"データ領域")));
  EXPECT_FALSE(files.IsDirectory(Path(u8"工事.UCH")));
  EXPECT_TRUE(files.Exists(Path(u8"工事.UCH")));

  // Failures say why and touch nothing.
  error.clear();
  EXPECT_FALSE(files.ReadAll(Utf8(root_ / u8"データ領域"), bytes, error));
  EXPECT_FALSE(error.empty());
  for (const std::string& missing : {Path(u8"無い"), Utf8(root_ / u8"無い" / u8"x")}) {
    error.clear();
    EXPECT_FALSE(files.ReadAll(missing, bytes, error)) << missing;
    EXPECT_FALSE(error.empty()) << missing;
    EXPECT_FALSE(files.Rename(missing, Path(u8"工事.UCH"), error)) << missing;
    EXPECT_FALSE(files.Remove(missing, error)) << missing;
  }
  EXPECT_FALSE(files.WriteAll(Utf8(root_ / u8"無い" / u8"x"), "x", error));
  EXPECT_FALSE(files.List(Utf8(root_ / u8"無い"), names, error));
  EXPECT_TRUE(files.Exists(Path(u8"工事.UCH")));

  ASSERT_TRUE(files.Remove(Path(u8"工事.UCH"), error)) << error;
  EXPECT_FALSE(files.Exists(Path(u8"工事.UCH")));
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
  for (const Case& c : encoded) EXPECT_EQ(Cp932().Encode(c.text), c.bytes) << testing::PrintToString(c.bytes);
  // Decoding: a byte that starts no character becomes U+FFFD and the next
  // byte is read afresh.
  const std::vector<Case> decoded = {
      {u"\uFFFD", "\x81"},             // a lead byte at the end
      {u"\uFFFD ", "\x81\x20"},        // a lead byte before no trail byte
      {u"A\uFFFD@B", "A\x85\x40" "B"},  // no character at 0x8540
      {u"工\uFFFD", "\x8D\x48\x8E"},
      {u"ｱ", "\xB1"},
  };
  for (const Case& c : decoded) EXPECT_EQ(Cp932().Decode(c.bytes), c.text) << testing::PrintToString(c.bytes);
}

// Texts of one-byte characters only are converted without the platform's
// converter: each must come out as the converter gives it beside a kanji.
TEST(Cp932Rules, OneByteCharactersAsTheConverterHasThem) {
  for (char16_t c = 0; c <= 0xFF9F; c = c == 0x7F ? 0xFF61 : c + 1) {
    const std::string byte(1, static_cast<char>(c < 0x80 ? c : c - 0xFF61 + 0xA1));
    const std::u16string text(1, c);
    ASSERT_EQ(Cp932().Encode(text), byte) << static_cast<int>(c);
    ASSERT_EQ(Cp932().Encode(u"工" + text), "\x8D\x48" + byte) << static_cast<int>(c);
    ASSERT_EQ(Cp932().Decode(byte), text) << static_cast<int>(c);
    ASSERT_EQ(Cp932().Decode("\x8D\x48" + byte), u"工" + text) << static_cast<int>(c);
  }
}

TEST(RunProgram, ArgumentsArriveAsTheyWereGiven) {
  const fs::path folder = fs::temp_directory_path() / ("dz_run_" + std::to_string(std::random_device()()));
  fs::create_directories(folder);
  const std::vector<std::string> args = {
      DZ_SHOW_ARGUMENTS, "plain", "with blank", "", "quote\"inside", "ends\\", "back\\\\\"slash", "C:\\データ領域\\",
      reinterpret_cast<const char*>(u8"設計書 (1).txt")};
  std::string error;
  const int status = RunProgram(args, Utf8(folder / "out"), Utf8(folder / "err"), error);
  EXPECT_EQ(status, static_cast<int>(args.size()) - 1) << error;
  std::string out, err;
  LocalFileSystem().ReadAll(Utf8(folder / "out"), out, error);
  LocalFileSystem().ReadAll(Utf8(folder / "err"), err, error);
  std::string expected;
  for (size_t i = 1; i < args.size(); ++i) expected += "[" + args[i] + "]\n";
  EXPECT_EQ(out, expected);
  EXPECT_EQ(err, "done\n");

  EXPECT_EQ(RunProgram({Utf8(folder / "no_such_program")}, Utf8(folder / "out"), Utf8(folder / "err"), error), -1);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace dz
