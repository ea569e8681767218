/*
 * Tests for the settings commands: checking the five start-code boxes for order, range and whole
 * numbers, registering them to ZstartNO.ini or refusing with a beep and a message, rebuilding and
 * saving the ignore list to Zcut.ini, writing the chosen data area into nowdata.ini, and setting
 * the document mode. The fixture gives each test its own settings folder. ReadBack reads the files
 * into a fresh Settings, as the next start would. Tests that check a failed write point the
 * session at a folder that does not exist.
 */
#include "common/succeeded.h"
#include "app/settings_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/file_system.h"
#include "platform/path_style.h"
#include "text/numbers.h"
#include "text/strings.h"
#include "text/utf.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

// A session whose settings files live in a fresh folder of its own.
class SettingsCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the running test so tests do not share files; remove_all first
    // clears anything a run that stopped early left behind.
    folder_ = fs::temp_directory_path() /
              ("dz_settings_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // Pointing the session here before any test body keeps the written settings files inside the
    // temporary folder.
    session_.SetSettingsFolder(folder_.string());
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Read failures are ignored, so a test compares whatever the reads managed to fill in.
  Settings ReadBack() {
    Settings settings;
    IgnoreFailure(session_.Files().ReadStartCodes(settings));
    IgnoreFailure(session_.Files().ReadIgnoreList(settings));
    return settings;
  }

  fs::path folder_;
  DocumentSession session_;
  ScriptedUserInterface ui_;
};

// One row of the check table: the five box texts in their order, and the message the check must
// give.
struct StartCodeCase {
  std::array<const char16_t*, 5> boxes;
  const char16_t* message;  // nullptr: accepted
};

TEST(CheckStartCodes, ChecksInTheirOrder) {
  // Read together, the rows require the first box to be at least the fourth, the fourth at least
  // the third, and the third at least the second. The first four boxes must lie in 1..9999, and
  // the fifth in 200..899. For example, with {2999, 1000, 2000, 3000, 300}, 2999 is below 3000,
  // which gives the first order message.
  const StartCodeCase cases[] = {
      {{u"4000", u"1000", u"2000", u"3000", u"300"}, nullptr},
      {{u"3000", u"3000", u"3000", u"3000", u"899"}, nullptr},  // equal values pass
      {{u"9999", u"1", u"2", u"3", u"200"}, nullptr},
      {{u"2999", u"1000", u"2000", u"3000", u"300"}, u"臨時単価noはS番より大きく設定してください"},
      {{u"4000", u"1000", u"3001", u"3000", u"300"}, u"S番はC番より大きく設定してください"},
      {{u"4000", u"2500", u"2000", u"3000", u"300"}, u"C番はT番より大きく設定してください"},
      // The order checks come before the range checks.
      {{u"-5", u"1000", u"2000", u"3000", u"0"}, u"臨時単価noはS番より大きく設定してください"},
      {{u"4000", u"0", u"2000", u"3000", u"300"}, u"0以下は設定できません"},
      {{u"4000", u"-1", u"2000", u"3000", u"300"}, u"0以下は設定できません"},
      {{u"10000", u"1000", u"2000", u"3000", u"300"}, u"10000以上は設定できません"},
      // Boxes are checked one after another, each for both limits.
      {{u"10000", u"1000", u"2000", u"3000", u"-1"}, u"10000以上は設定できません"},
      {{u"4000", u"1000", u"2000", u"3000", u"-1"}, u"0以下は設定できません"},
      {{u"4000", u"1000", u"2000", u"3000", u"10000"}, u"10000以上は設定できません"},
      {{u"4000", u"1000", u"2000", u"3000", u"900"}, u"900以上は設定できません"},
      {{u"4000", u"1000", u"2000", u"3000", u"199"}, u"200未満は設定できません"},
      // Full-width digits and signs are digits; blanks round them are dropped.
      {{u"４０００", u"１０００", u" 2000　", u"＋3000", u"３００"}, nullptr},
      {{u"4000", u"1000", u"2000", u"3000", u"－５"}, u"0以下は設定できません"},
      {{u"4000", u"1000", u"2000", u"3000", u"99999999999999999999"}, u"10000以上は設定できません"},
      // A text that is no whole number is refused first, naming its box.
      {{u"4000", u"abc", u"2000", u"3000", u"300"}, u"「Ｔ番」には整数を入力してください"},
      {{u"2999", u"1000", u"2000", u"3000", u""}, u"「水道内訳」には整数を入力してください"},
      {{u"4000", u"0.4", u"2000", u"3000", u"300"}, u"「Ｔ番」には整数を入力してください"},
      {{u"4000", u"1000", u"2000", u"3000", u"-"}, u"「水道内訳」には整数を入力してください"},
      {{u"40 00", u"1000", u"2000", u"3000", u"300"}, u"「臨時単価」には整数を入力してください"},
  };
  for (const StartCodeCase& c : cases) {
    std::array<Text, 5> boxes;
    for (size_t i = 0; i < 5; ++i) boxes[i] = c.boxes[i];
    std::optional<Text> message = CheckStartCodes(boxes);
    if (c.message == nullptr) {
      EXPECT_FALSE(message.has_value()) << boxes[0].size();
    } else {
      ASSERT_TRUE(message.has_value());
      EXPECT_EQ(*message, c.message);
    }
  }
}

TEST_F(SettingsCommandsTest, RegisterStoresTheCodesOrRefusesWithBeepAndMessage) {
  // In the refused set, box two (2500) is above box three (2000), so an order check fails. Nothing
  // is stored in the session or written to ZstartNO.ini.
  EXPECT_FALSE(RegisterStartCodes(session_, {u"5000", u"2500", u"2000", u"3000", u"300"}, ui_));
  EXPECT_EQ(ui_.beeps, 1);
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0].text, u"C番はT番より大きく設定してください");
  EXPECT_EQ(session_.settings().start_codes, kDefaultStartCodes);
  EXPECT_FALSE(fs::exists(folder_ / "ZstartNO.ini"));

  // The full-width ３１００ is accepted and stored as 3100. The beep count stays at 1, so an accepted
  // set makes no beep.
  EXPECT_TRUE(RegisterStartCodes(session_, {u"5000", u"1100", u"2100", u"３１００", u"250"}, ui_));
  EXPECT_EQ(ui_.beeps, 1);
  EXPECT_EQ(session_.settings().start_codes, (std::array<int, 5>{5000, 1100, 2100, 3100, 250}));
  // The box text is rebuilt from the stored number, so it reads back in half-width digits.
  EXPECT_EQ(StartCodeBoxTexts(session_.settings())[3], u"3100");
  // All five are there at the next start.
  EXPECT_EQ(ReadBack().start_codes, (std::array<int, 5>{5000, 1100, 2100, 3100, 250}));
}

TEST_F(SettingsCommandsTest, RegisterHoldsTheCodesWhenTheFileCannotBeWritten) {
  // A folder that does not exist makes the file write fail while the check itself still passes.
  session_.SetSettingsFolder((folder_ / "missing" / "folder").string());
  // Registration still returns true and keeps the codes in the session; only the message tells of
  // the file that was not written.
  EXPECT_TRUE(RegisterStartCodes(session_, {u"4001", u"1000", u"2000", u"3000", u"300"}, ui_));
  EXPECT_EQ(session_.settings().start_codes[0], 4001);
  // The user is told that the next start will not have them.
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_TRUE(StartsWith(ui_.messages[0].text, u"設定ファイルに書き込めません: ")) << ToUtf8(ui_.messages[0].text);
}

TEST_F(SettingsCommandsTest, IgnoreListEditorRebuildsAndSavesOnClose) {
  std::vector<Text> rows = IgnoreListEditorRows(session_.settings());
  // The editor lists the built-in words followed by one empty row at the end.
  ASSERT_EQ(rows.size(), BuiltInIgnoreList().size() + 1);
  EXPECT_EQ(rows.front(), u"事務所");
  EXPECT_EQ(rows.back(), u"");

  // Each entry is trimmed of half- and full-width blanks and blank entries are dropped. A comma
  // inside an entry is kept as it is.
  RebuildIgnoreList(session_, {u"  土木課 ", u"", u"　", u"a,b", u"   "});
  EXPECT_EQ(session_.settings().ignore_list, (std::vector<Text>{u"土木課", u"a,b"}));

  std::vector<Text> many;
  for (int i = 1; i <= 120; ++i) many.push_back(u"x" + IntText(i));
  // Of the 120 entries only the first 99 are kept, so the last one is x99.
  RebuildIgnoreList(session_, many);
  ASSERT_EQ(session_.settings().ignore_list.size(), 99u);
  EXPECT_EQ(session_.settings().ignore_list.back(), u"x99");

  RebuildIgnoreList(session_, {u"  土木課 ", u"a,b"});
  ASSERT_TRUE(testing::Succeeded(SaveIgnoreList(session_)));
  EXPECT_EQ(ReadBack().ignore_list, (std::vector<Text>{u"土木課", u"a,b"}));

  // A missing folder makes the save fail with the settings failure code. The failure names
  // Zcut.ini in that folder and carries a non-empty reason.
  session_.SetSettingsFolder((folder_ / "missing").string());
  const Failure unwritten = SaveIgnoreList(session_);
  EXPECT_EQ(unwritten.code, FailureCode::kCannotWriteSettings);
  EXPECT_EQ(unwritten.file, session_.Files().PathOf("Zcut.ini"));
  EXPECT_FALSE(unwritten.reason.empty());
}

TEST_F(SettingsCommandsTest, ChosenDataAreaGoesIntoNowdataKeepingItsOtherValues) {
  // The file starts with other values in its second and third fields, which must survive the
  // change of data area.
  ASSERT_TRUE(testing::Succeeded(LocalFileSystem().WriteAll((folder_ / "nowdata.ini").string(), "\"/old/\",\"K\",7\r\n")));
  session_.ReadSettings();
  ASSERT_TRUE(testing::Succeeded(SetDataAreaFolder(session_, u"/srv/data")));
  // The folder gets the system's separator at its end.
  const Text chosen = u"/srv/data" + Text(1, NativeSeparator());
  EXPECT_EQ(session_.settings().data_area, chosen);
  Settings read;
  IgnoreFailure(session_.Files().ReadDataArea(read));
  EXPECT_EQ(read.data_area, chosen);
  EXPECT_EQ(read.system_kind, u"K");
  EXPECT_EQ(read.third_value, 7);

  // A failed write leaves the data area held in the session as it was.
  session_.SetSettingsFolder((folder_ / "missing").string());
  const Failure unwritten = SetDataAreaFolder(session_, u"/elsewhere");
  EXPECT_EQ(unwritten.code, FailureCode::kCannotWriteSettings);
  EXPECT_EQ(unwritten.file, session_.Files().PathOf("nowdata.ini"));
  EXPECT_FALSE(unwritten.reason.empty());
  EXPECT_EQ(session_.settings().data_area, chosen);
}

// Mode 2 sets water works and 0 sets normal; 3 and -1 are ignored, leaving the mode unchanged.
TEST(SetDocumentMode, TakesTheThreeModesOnly) {
  DocumentSession session;
  SetDocumentMode(session, 2);
  EXPECT_EQ(session.document_mode(), DocumentMode::kWaterWorks);
  SetDocumentMode(session, 3);
  SetDocumentMode(session, -1);
  EXPECT_EQ(session.document_mode(), DocumentMode::kWaterWorks);
  SetDocumentMode(session, 0);
  EXPECT_EQ(session.document_mode(), DocumentMode::kNormal);
}

}  // namespace
}  // namespace dz
