// The program's settings files (txtdir.ini, nowdata.ini, ZstartNO.ini,
// Zcut.ini) in a settings folder, normally the program's own folder. They hold
// cp932 text. A missing or damaged file gives the defaults; nothing is shown.
// A settings file that is no regular file (a device, a FIFO) or is larger
// than kMaxSettingsFileBytes is not read: it gives the defaults too, and the
// reader returns the refusal for the user interfaces to show.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "platform/file_system.h"
#include "text/strings.h"

namespace dz {

// Indexes of the start codes.
enum StartCode : int {
  kTemporaryStart = 0,  // "臨時単価"
  kTStart = 1,          // "Ｔ番"
  kCStart = 2,          // "Ｃ番"
  kSStart = 3,          // "Ｓ番"
  kWaterWorksOffset = 4 // "水道内訳": added to the sheet numbers of water-works documents
};

// The water-works offset the start-code panel accepts: from 200 up to 899.
constexpr int kWaterWorksOffsetLowest = 200;
constexpr int kWaterWorksOffsetLimit = 900;

constexpr std::array<int, 5> kDefaultStartCodes = {4000, 1000, 2000, 3000, 300};
constexpr int kMaxIgnoreEntries = 99;
// The largest settings file read: far beyond any real one.
constexpr uint64_t kMaxSettingsFileBytes = uint64_t{1} << 20;

const std::vector<Text>& BuiltInIgnoreList();

struct Settings {
  Text text_folder = u"c:\\derez\\";
  // Always ends with a separator, or is empty when no data area is configured.
  Text data_area;
  Text system_kind;
  int third_value = 0;
  std::array<int, 5> start_codes = kDefaultStartCodes;
  std::vector<Text> ignore_list = BuiltInIgnoreList();
};

// The settings files of one folder (a UTF-8 path).
class SettingsFiles {
 public:
  SettingsFiles(FileSystem& fs, std::string folder) : fs_(fs), folder_(std::move(folder)) {}

  const std::string& Folder() const { return folder_; }
  std::string PathOf(const char* file_name) const;

  // Reads everything in the start-up order: nowdata.ini, txtdir.ini,
  // Zcut.ini, ZstartNO.ini. The files refused (kNotRegularFile,
  // kFileTooLarge), in that order.
  std::vector<Failure> ReadAll(Settings& settings);
  // Each reader: the refusal of its file, or no failure.
  Failure ReadDataArea(Settings& settings);
  Failure ReadTextFolder(Settings& settings);
  Failure ReadIgnoreList(Settings& settings);
  Failure ReadStartCodes(Settings& settings);

  // The writers fail with kCannotWriteSettings, the file (PathOf its name)
  // and the system's reason.
  Failure WriteTextFolder(const Settings& settings);
  // nowdata.ini with `folder` as its first value; the values after it stay
  // as the file holds them. A refused nowdata.ini is not written over.
  Failure WriteDataArea(const Text& folder);
  // ZstartNO.ini: the five start codes, one per line; a reader of the first
  // four values finds them where it always did.
  Failure WriteStartCodes(const Settings& settings);
  // Every non-blank entry, trimmed, one quoted text per line.
  Failure WriteIgnoreList(const std::vector<Text>& entries);

 private:
  // The values of a settings file: none when it is missing or unreadable; the
  // failure when it is refused.
  Result<std::vector<struct SettingValue>> ReadValues(const char* file_name);
  Failure WriteText(const char* file_name, const Text& content);

  FileSystem& fs_;
  std::string folder_;
};

// The entries kept from a list as the editor and Zcut.ini give them: trimmed,
// not blank, at most 99.
std::vector<Text> CleanIgnoreList(const std::vector<Text>& raw);

}  // namespace dz
