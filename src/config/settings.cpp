/*
 * Reads and writes the four settings files of one folder through a FileSystem, decoding and
 * encoding cp932. Each reader first resets its fields to defaults and then fills them from the
 * values ReadValues returns, so a missing, unreadable or refused file leaves the defaults. Only
 * refusals (kNotRegularFile, kFileTooLarge) come back as failures, and ReadAll gathers them.
 * Writers format their values with the setting_values functions and report any write failure as
 * kCannotWriteSettings.
 */
#include "config/settings.h"

#include "config/setting_values.h"
#include "platform/path_style.h"
#include "text/cp932.h"
#include "text/paths.h"
#include "text/utf.h"

namespace dz {

const std::vector<Text>& BuiltInIgnoreList() {
  // A function-local static, built once on the first call and shared by every caller.
  static const std::vector<Text> list = {
      u"事務所",
      u"道路課",
      u"数量計算表",
      u"静岡県",
      u"道路河川課",
      u"上下水道部上水道工務課",
      u"上下水道部下水道課",
      u"実施設計書",
      u"工事費内訳表",
      u"工事概要",
      u"都市整備課",
      u"産業振興部花と緑の課",
      u"環境水道部上水道工務課",
      u"環境水道部下水道課",
      u"河川課",
      u"設計書",
      u"環境森林課",
      u"1,#等:諸経費等対象額",
      u"富士山世界遺産課",
      u"30\u2010FU070\u201020\u201035\u201010",
  };
  return list;
}

std::vector<Text> CleanIgnoreList(const std::vector<Text>& raw) {
  std::vector<Text> out;
  for (const Text& entry : raw) {
    if (IsBlank(entry)) continue;
    // The cap is checked before each push, and blank entries do not count toward it; of 120
    // non-blank entries the first 99 are kept.
    if (static_cast<int>(out.size()) >= kMaxIgnoreEntries) break;
    out.push_back(Trim(entry));
  }
  return out;
}

std::string SettingsFiles::PathOf(const char* file_name) const {
  return ToUtf8(JoinPath(FromUtf8(folder_), FromUtf8(file_name)));
}

Result<std::vector<SettingValue>> SettingsFiles::ReadValues(const char* file_name) {
  const Result<std::string> bytes = fs_.ReadAll(PathOf(file_name), kMaxSettingsFileBytes);
  if (bytes.failed()) {
    const FailureCode code = bytes.failure.code;
    // Any other failure, such as a missing file, gives an empty list and no failure, so the reader
    // keeps its defaults.
    if (code == FailureCode::kNotRegularFile || code == FailureCode::kFileTooLarge) return bytes.failure;
    return std::vector<SettingValue>();
  }
  return ParseSettingValues(Cp932().Decode(bytes.value));
}

Failure SettingsFiles::WriteText(const char* file_name, const Text& content) {
  Failure failure = fs_.WriteAll(PathOf(file_name), Cp932().Encode(content));
  // Only the code is replaced; the path and the system's reason in the failure stay.
  if (failure.failed()) failure.code = FailureCode::kCannotWriteSettings;
  return failure;
}

std::vector<Failure> SettingsFiles::ReadAll(Settings& settings) {
  std::vector<Failure> refused;
  for (const Failure& failure :
       {ReadDataArea(settings), ReadTextFolder(settings), ReadIgnoreList(settings), ReadStartCodes(settings)}) {
    if (failure.failed()) refused.push_back(failure);
  }
  return refused;
}

Failure SettingsFiles::ReadDataArea(Settings& settings) {
  const Result<std::vector<SettingValue>> read = ReadValues("nowdata.ini");
  const std::vector<SettingValue>& values = read.value;
  settings.data_area.clear();
  settings.system_kind.clear();
  settings.third_value = 0;
  if (!values.empty()) settings.data_area = values[0].text;
  if (values.size() > 1) settings.system_kind = values[1].text;
  if (values.size() > 2) {
    // An unreadable third value leaves the 0 set above.
    if (auto v = ReadInt16(values[2])) settings.third_value = *v;
  }
  // Without a configured folder the data area is the system's default: the
  // root of the current drive on Windows, none elsewhere.
  if (settings.data_area.empty()) settings.data_area = Text(DefaultDataAreaFolder());
  // A configured folder such as d:\data gets a trailing separator, which the Settings invariant
  // requires.
  if (!settings.data_area.empty()) settings.data_area = WithTrailingSeparator(settings.data_area);
  return read.failure;
}

Failure SettingsFiles::ReadTextFolder(Settings& settings) {
  const Result<std::vector<SettingValue>> read = ReadValues("txtdir.ini");
  settings.text_folder = u"c:\\derez\\";
  // An empty first value keeps the default folder.
  if (!read.value.empty() && !read.value[0].text.empty()) settings.text_folder = read.value[0].text;
  return read.failure;
}

Failure SettingsFiles::ReadIgnoreList(Settings& settings) {
  const Result<std::vector<SettingValue>> read = ReadValues("Zcut.ini");
  std::vector<Text> raw;
  for (const SettingValue& v : read.value) raw.push_back(v.text);
  settings.ignore_list = CleanIgnoreList(raw);
  // An empty cleaned list, from a missing file or from blanks only, falls back to the built-in
  // list, so the list is never empty after reading.
  if (settings.ignore_list.empty()) settings.ignore_list = BuiltInIgnoreList();
  return read.failure;
}

Failure SettingsFiles::ReadStartCodes(Settings& settings) {
  const Result<std::vector<SettingValue>> read = ReadValues("ZstartNO.ini");
  const std::vector<SettingValue>& values = read.value;
  settings.start_codes = kDefaultStartCodes;
  // With fewer than four values every code, the water-works offset included, stays at its default.
  if (values.size() < 4) return read.failure;
  std::array<int, 5> codes = kDefaultStartCodes;
  for (int i = 0; i < 4; ++i) {
    auto v = ReadInt16(values[static_cast<size_t>(i)]);
    // A bad value among the first four discards codes, so a partial set is never taken.
    if (!v) return read.failure;
    codes[static_cast<size_t>(i)] = *v;
  }
  // The water-works offset, when the file holds one the panel would accept.
  if (values.size() > 4) {
    // For example 150 or 900 is ignored and 300 stays; 250 is taken.
    if (auto v = ReadInt16(values[4]); v && *v >= kWaterWorksOffsetLowest && *v < kWaterWorksOffsetLimit) codes[4] = *v;
  }
  settings.start_codes = codes;
  return read.failure;
}

Failure SettingsFiles::WriteTextFolder(const Settings& settings) {
  return WriteText("txtdir.ini", FormatQuotedLines({settings.text_folder}));
}

Failure SettingsFiles::WriteDataArea(const Text& folder) {
  // A refused file is returned without being written; a missing one gives an empty list, so the
  // written line holds only the folder.
  Result<std::vector<SettingValue>> read = ReadValues("nowdata.ini");  // a missing file has no other values to keep
  if (read.failed()) return read.failure;
  std::vector<SettingValue>& values = read.value;
  if (values.empty()) values.emplace_back();
  // Marked quoted, so the folder is written in double quotes and any commas in it survive the next
  // parse.
  values[0] = SettingValue{folder, true};
  return WriteText("nowdata.ini", FormatValueLine(values));
}

Failure SettingsFiles::WriteStartCodes(const Settings& settings) {
  const auto& c = settings.start_codes;
  return WriteText("ZstartNO.ini", FormatNumberLines({c[0], c[1], c[2], c[3], c[4]}));
}

Failure SettingsFiles::WriteIgnoreList(const std::vector<Text>& entries) {
  std::vector<Text> clean;
  for (const Text& e : entries)
    if (!IsBlank(e)) clean.push_back(Trim(e));
  // Unlike CleanIgnoreList, this path has no 99-entry cap.
  return WriteText("Zcut.ini", FormatQuotedLines(clean));
}

}  // namespace dz
