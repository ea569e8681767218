#include "app/settings_commands.h"

#include "text/numbers.h"

namespace dz {

std::array<Text, 5> StartCodeBoxTexts(const Settings& settings) {
  std::array<Text, 5> boxes;
  for (size_t i = 0; i < boxes.size(); ++i) boxes[i] = IntText(settings.start_codes[i]);
  return boxes;
}

namespace {

// A box holds the number its text begins with; the start codes are whole
// numbers, so the checks judge the whole number that would be stored (a box
// holding 0.4 would otherwise pass the check against 0 and store 0).
std::array<int64_t, 5> BoxValues(const std::array<Text, 5>& boxes) {
  std::array<int64_t, 5> values{};
  for (size_t i = 0; i < boxes.size(); ++i) values[i] = RoundToInt(NumberValue(boxes[i]));
  return values;
}

}  // namespace

std::optional<Text> CheckStartCodes(const std::array<Text, 5>& boxes) {
  const std::array<int64_t, 5> v = BoxValues(boxes);
  if (v[kSStart] > v[kTemporaryStart]) return Text(u"臨時単価noはS番より大きく設定してください");
  if (v[kCStart] > v[kSStart]) return Text(u"S番はC番より大きく設定してください");
  if (v[kTStart] > v[kCStart]) return Text(u"C番はT番より大きく設定してください");
  for (int64_t value : v) {
    if (value <= 0) return Text(u"0以下は設定できません");
    if (value >= 10000) return Text(u"10000以上は設定できません");
  }
  if (v[kWaterWorksOffset] >= 900) return Text(u"900以上は設定できません");
  if (v[kWaterWorksOffset] < 200) return Text(u"200未満は設定できません");
  return std::nullopt;
}

bool RegisterStartCodes(DocumentSession& session, const std::array<Text, 5>& boxes, UserInterface& ui) {
  if (std::optional<Text> refusal = CheckStartCodes(boxes)) {
    ui.Beep();
    ui.ShowMessage(*refusal, Text());
    return false;
  }
  const std::array<int64_t, 5> values = BoxValues(boxes);
  for (size_t i = 0; i < values.size(); ++i) session.settings.start_codes[i] = static_cast<int>(values[i]);
  std::string ignored;
  session.Files().WriteStartCodes(session.settings, ignored);  // the new codes hold even when the file stays old
  return true;
}

std::vector<Text> IgnoreListEditorRows(const Settings& settings) {
  std::vector<Text> rows = settings.ignore_list;
  rows.emplace_back();
  return rows;
}

void RebuildIgnoreList(Settings& settings, const std::vector<Text>& editor_rows) {
  settings.ignore_list = CleanIgnoreList(editor_rows);
}

bool SaveIgnoreList(DocumentSession& session, std::string& error) {
  return session.Files().WriteIgnoreList(session.settings.ignore_list, error);
}

void SetDocumentMode(DocumentSession& session, int index) {
  if (index < 0 || index >= static_cast<int>(kDocumentModeCaptions.size())) return;
  session.document_mode = index;
}

}  // namespace dz
