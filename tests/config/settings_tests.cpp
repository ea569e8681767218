/*
 * Checks how SettingsFiles reads and writes nowdata.ini, txtdir.ini, Zcut.ini and ZstartNO.ini in
 * a fresh temporary folder per test. Each test writes CP932 text through the fixture, reads it
 * into a Settings and compares the fields with the defaults or with the written values. Missing,
 * oversized, malformed or garbage files fall back to defaults, and the read still finishes.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/succeeded.h"
#include "config/setting_values.h"
#include "config/settings.h"
#include "platform/path_style.h"
#include "text/cp932.h"

namespace dz {
namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins the run's random seed and the test name, so two tests never share a
    // folder. Any leftover from an earlier run is removed before the folder is created.
    dir_ = std::filesystem::temp_directory_path() /
           ("dz_settings_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Encodes the text as CP932, so each ASCII character becomes one byte. A write failure stops the
  // test.
  void Write(const char* name, const Text& content) {
    ASSERT_TRUE(testing::Succeeded(LocalFileSystem().WriteAll((dir_ / name).string(), Cp932().Encode(content))));
  }
  SettingsFiles Files() { return SettingsFiles(LocalFileSystem(), dir_.string()); }
  std::filesystem::path dir_;
};

// A settings file too large is refused (named, for the user) and gives the
// defaults (a folder gives them silently, as a missing file); a refused
// nowdata.ini is not written over.
TEST_F(SettingsTest, FilesThatAreNoSettingsFilesAreRefused) {
  std::filesystem::create_directories(dir_ / "txtdir.ini");
  // 'x' is one byte in CP932, so these files are one and two bytes over the limit. The refusals
  // come back with nowdata.ini first, in the order ReadAll reads the files.
  Write("Zcut.ini", Text(kMaxSettingsFileBytes + 2, u'x'));
  Write("nowdata.ini", Text(kMaxSettingsFileBytes + 1, u'x'));
  Settings s;
  const std::vector<Failure> refused = Files().ReadAll(s);
  ASSERT_EQ(refused.size(), 2u);
  EXPECT_EQ(refused[0].code, FailureCode::kFileTooLarge);
  EXPECT_EQ(refused[0].file, Files().PathOf("nowdata.ini"));
  EXPECT_EQ(refused[1].file, Files().PathOf("Zcut.ini"));
  EXPECT_EQ(s.data_area, Text(DefaultDataAreaFolder()));
  EXPECT_EQ(s.ignore_list, BuiltInIgnoreList());
  // The refused nowdata.ini keeps its size, so writing a new data area is refused rather than
  // replacing it.
  EXPECT_EQ(Files().WriteDataArea(u"/d/").code, FailureCode::kFileTooLarge);
  EXPECT_EQ(std::filesystem::file_size(dir_ / "nowdata.ini"), kMaxSettingsFileBytes + 1);
}

TEST_F(SettingsTest, MissingFilesGiveDefaults) {
  Settings s;
  // Start codes and the ignore list are spoiled first, so the checks prove that ReadAll replaces
  // them rather than leaving them as they were.
  s.start_codes = {1, 2, 3, 4, 5};
  s.ignore_list.clear();
  Files().ReadAll(s);
  EXPECT_EQ(s.text_folder, u"c:\\derez\\");
  // No data area configured: the system's default (the drive's root on Windows).
  EXPECT_EQ(s.data_area, Text(DefaultDataAreaFolder()));
  EXPECT_EQ(s.start_codes, kDefaultStartCodes);
  ASSERT_EQ(s.ignore_list.size(), 20u);
  EXPECT_EQ(s.ignore_list[0], u"事務所");
  EXPECT_EQ(s.ignore_list[19], u"30‐FU070‐20‐35‐10");
}

TEST_F(SettingsTest, StartCodes) {
  // Four values are required. A fifth is taken only inside the range the panel accepts: 400 is
  // taken, while 900 and 199 give 300. Fewer than four values, a non-number, or 50000 (beyond 16
  // bits) turns all five into the defaults.
  struct Case {
    const char16_t* file;
    std::array<int, 5> expected;
  } cases[] = {
      {u"5000\r\n1100\r\n2100\r\n3100\r\n", {5000, 1100, 2100, 3100, 300}},
      {u"5000\r\n1100\r\n2100\r\n3100\r\n400\r\n", {5000, 1100, 2100, 3100, 400}},
      // A water-works offset the start-code panel would refuse is not taken.
      {u"5000\r\n1100\r\n2100\r\n3100\r\n900\r\n", {5000, 1100, 2100, 3100, 300}},
      {u"5000\r\n1100\r\n2100\r\n3100\r\n199\r\n", {5000, 1100, 2100, 3100, 300}},
      {u"5000\r\n1100\r\n2100\r\n", kDefaultStartCodes},
      {u"5000\r\nabc\r\n2100\r\n3100\r\n", kDefaultStartCodes},
      {u"50000\r\n1100\r\n2100\r\n3100\r\n", kDefaultStartCodes},  // outside 16 bits
      {u"", kDefaultStartCodes},
  };
  for (const auto& c : cases) {
    // Each case overwrites the same file in the same folder.
    Write("ZstartNO.ini", c.file);
    Settings s;
    IgnoreFailure(Files().ReadStartCodes(s));
    EXPECT_EQ(s.start_codes, c.expected);
  }
}

TEST_F(SettingsTest, IgnoreListValues) {
  // A quoted value keeps its comma and loses its surrounding spaces. An unquoted line splits at
  // commas and each part is trimmed. Blank and all-space lines are skipped.
  Write("Zcut.ini", u"\"a,b\"\r\nc, d \r\n\r\n  \r\n\"  e  \"\r\n");
  Settings s;
  IgnoreFailure(Files().ReadIgnoreList(s));
  EXPECT_EQ(s.ignore_list, (std::vector<Text>{u"a,b", u"c", u"d", u"e"}));

  // A file of blank lines gives back the built-in list, even into a Settings that already holds
  // values.
  Write("Zcut.ini", u"\r\n  \r\n");
  IgnoreFailure(Files().ReadIgnoreList(s));
  EXPECT_EQ(s.ignore_list, BuiltInIgnoreList());

  // 120 entries are cut to the first 99.
  Text many;
  for (int i = 0; i < 120; ++i) many += u"\"x\"\r\n";
  Write("Zcut.ini", many);
  IgnoreFailure(Files().ReadIgnoreList(s));
  EXPECT_EQ(s.ignore_list.size(), 99u);
}

TEST_F(SettingsTest, DataAreaAndTextFolder) {
  Write("nowdata.ini", u"\"d:\\zarod\\data\",\"K\",7\r\n");
  Write("txtdir.ini", u"\"\"\r\n");
  Settings s;
  Files().ReadAll(s);
  // A data area without a trailing separator gets the native one appended. The empty quoted text
  // folder gives the default.
  EXPECT_EQ(s.data_area, u"d:\\zarod\\data" + Text(1, NativeSeparator()));
  EXPECT_EQ(s.system_kind, u"K");
  EXPECT_EQ(s.third_value, 7);
  EXPECT_EQ(s.text_folder, u"c:\\derez\\");

  // A third value that is not a number reads as 0.
  Write("nowdata.ini", u"\"/srv/data/\",x,garbage\r\n");
  IgnoreFailure(Files().ReadDataArea(s));
  EXPECT_EQ(s.data_area, u"/srv/data/");
  EXPECT_EQ(s.third_value, 0);

  // A new data area replaces the first value only; the file need not exist.
  Write("nowdata.ini", u"\"d:\\old\\\",\"K\",7\r\n");
  ASSERT_TRUE(testing::Succeeded(Files().WriteDataArea(u"/srv/新しい/")));
  IgnoreFailure(Files().ReadDataArea(s));
  EXPECT_EQ(s.data_area, u"/srv/新しい/");
  EXPECT_EQ(s.system_kind, u"K");
  EXPECT_EQ(s.third_value, 7);
  std::filesystem::remove(dir_ / "nowdata.ini");
  // With the file gone, WriteDataArea creates it. The path reads back whole, comma included, and
  // the kind is empty.
  ASSERT_TRUE(testing::Succeeded(Files().WriteDataArea(u"/srv/a,b/")));
  IgnoreFailure(Files().ReadDataArea(s));
  EXPECT_EQ(s.data_area, u"/srv/a,b/");
  EXPECT_EQ(s.system_kind, u"");
}

TEST_F(SettingsTest, WrittenFilesReadBack) {
  Settings s;
  s.text_folder = u"/home/計画/";
  s.start_codes = {5000, 1100, 2100, 3100, 250};
  ASSERT_TRUE(testing::Succeeded(Files().WriteTextFolder(s)));
  ASSERT_TRUE(testing::Succeeded(Files().WriteStartCodes(s)));
  // The entry with spaces comes back trimmed, and the empty entry is dropped.
  ASSERT_TRUE(testing::Succeeded(Files().WriteIgnoreList({u" 設計書 ", u"", u"a,b"})));
  Settings r;
  Files().ReadAll(r);
  EXPECT_EQ(r.text_folder, s.text_folder);
  EXPECT_EQ(r.start_codes, s.start_codes);
  EXPECT_EQ(r.ignore_list, (std::vector<Text>{u"設計書", u"a,b"}));
}

TEST_F(SettingsTest, GarbageDoesNotCrash) {
  std::string garbage;
  // 5000 bytes that pass through many byte values, written raw without CP932 encoding into all
  // four files.
  for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 7919) % 256);
  for (const char* name : {"nowdata.ini", "txtdir.ini", "Zcut.ini", "ZstartNO.ini"})
    ASSERT_TRUE(testing::Succeeded(LocalFileSystem().WriteAll((dir_ / name).string(), garbage)));
  Settings s;
  Files().ReadAll(s);
  EXPECT_EQ(s.start_codes, kDefaultStartCodes);
  EXPECT_LE(s.ignore_list.size(), 99u);
}

}  // namespace
}  // namespace dz
