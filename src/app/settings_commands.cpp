/*
 * Serves the settings editors: the start-code boxes (parsed, checked and registered), the
 * ignore-list editor, the data area folder and the document mode. RegisterStartCodes works in a
 * fixed order: it checks all five boxes, parses them, stores the codes in the session, then writes
 * the file. A write failure is shown, but the new codes still hold. The ignore list is rebuilt in
 * the session by RebuildIgnoreList and written only by SaveIgnoreList.
 */
#include "app/settings_commands.h"

#include <algorithm>

#include "app/messages.h"
#include "text/numbers.h"
#include "text/paths.h"

namespace dz {

std::array<Text, 5> StartCodeBoxTexts(const Settings& settings) {
  std::array<Text, 5> boxes;
  for (size_t i = 0; i < boxes.size(); ++i) boxes[i] = IntText(settings.start_codes[i]);
  return boxes;
}

// The box accepts an optional sign followed by digits only. Each step is capped at 1,000,000,000,
// so "12345678901" gives 1000000000. An empty box or "+" alone gives nullopt, and "-5" gives -5.
std::optional<int64_t> StartCodeBoxValue(const Text& box) {
  const Text text = Trim(ToNarrow(box));
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    // Far beyond every limit; stays there instead of overflowing.
    value = std::min<int64_t>(value * 10 + (text[i] - u'0'), 1'000'000'000);
  }
  return negative ? -value : value;
}

namespace {

bool BoxValues(const std::array<Text, 5>& boxes, std::array<int64_t, 5>& values, Text& refusal) {
  for (size_t i = 0; i < boxes.size(); ++i) {
    const std::optional<int64_t> value = StartCodeBoxValue(boxes[i]);
    if (!value) {
      // Only the first box that is not an integer is named, by its caption. The boxes after it are
      // not parsed.
      refusal = u"「" + kStartCodeCaptions[i] + u"」には整数を入力してください";
      return false;
    }
    values[i] = *value;
  }
  return true;
}

}  // namespace

std::optional<Text> CheckStartCodes(const std::array<Text, 5>& boxes) {
  std::array<int64_t, 5> v{};
  Text not_a_number;
  if (!BoxValues(boxes, v, not_a_number)) return not_a_number;
  // The checks run in order: integers, then T ≤ C ≤ S ≤ temporary, then each value from 1 to 9999,
  // then the water-works offset range. Only the first failure is reported. Equal values pass the
  // ordering check. For example, T = 100 with C = 50 gives the C番 message.
  if (v[kSStart] > v[kTemporaryStart]) return Text(u"臨時単価noはS番より大きく設定してください");
  if (v[kCStart] > v[kSStart]) return Text(u"S番はC番より大きく設定してください");
  if (v[kTStart] > v[kCStart]) return Text(u"C番はT番より大きく設定してください");
  for (int64_t value : v) {
    if (value <= 0) return Text(u"0以下は設定できません");
    if (value >= 10000) return Text(u"10000以上は設定できません");
  }
  // The loop has already kept the offset between 1 and 9999. Here it must also be at least
  // kWaterWorksOffsetLowest and below kWaterWorksOffsetLimit.
  if (v[kWaterWorksOffset] >= kWaterWorksOffsetLimit) return Text(u"900以上は設定できません");
  if (v[kWaterWorksOffset] < kWaterWorksOffsetLowest) return Text(u"200未満は設定できません");
  return std::nullopt;
}

bool RegisterStartCodes(DocumentSession& session, const std::array<Text, 5>& boxes, UserInterface& ui) {
  if (std::optional<Text> refusal = CheckStartCodes(boxes)) {
    ui.Beep();
    ui.ShowMessage(*refusal, Text());
    return false;
  }
  std::array<int64_t, 5> values{};
  Text ignored_refusal;
  // CheckStartCodes has already parsed every box, so this parse succeeds. Each value is at most
  // 9999, so the cast to int keeps it.
  BoxValues(boxes, values, ignored_refusal);
  session.EditSettings([&](Settings& settings) {
    for (size_t i = 0; i < values.size(); ++i) settings.start_codes[i] = static_cast<int>(values[i]);
  });
  // The new codes hold until the program ends even when the file stays old;
  // the user is told that the next start will not have them.
  if (const Failure failure = session.Files().WriteStartCodes(session.settings()); failure.failed()) {
    ui.ShowMessage(FailureMessage(failure), Text(), MessageIcon::kExclamation);
  }
  return true;
}

std::vector<Text> IgnoreListEditorRows(const Settings& settings) {
  std::vector<Text> rows = settings.ignore_list;
  // An empty row is added at the end for the user to type a new entry.
  rows.emplace_back();
  return rows;
}

void RebuildIgnoreList(DocumentSession& session, const std::vector<Text>& editor_rows) {
  // The cleaned list replaces the session's list; the file is written only by SaveIgnoreList.
  session.EditSettings([&](Settings& settings) { settings.ignore_list = CleanIgnoreList(editor_rows); });
}

Failure SaveIgnoreList(DocumentSession& session) {
  return session.Files().WriteIgnoreList(session.settings().ignore_list);
}

Failure SetDataAreaFolder(DocumentSession& session, const Text& folder) {
  SettingsFiles files = session.Files();
  // The folder is written with a trailing separator, then read back, so the settings hold exactly
  // what the file gives. A write failure leaves the settings as they were.
  if (Failure failure = files.WriteDataArea(WithTrailingSeparator(folder)); failure.failed()) return failure;
  // Just written: nothing to refuse.
  session.EditSettings([&](Settings& settings) { IgnoreFailure(files.ReadDataArea(settings)); });
  return {};
}

void SetDocumentMode(DocumentSession& session, int index) {
  // An index that DocumentModeOf does not map leaves the mode unchanged.
  if (const std::optional<DocumentMode> mode = DocumentModeOf(index)) session.SetDocumentMode(*mode);
}

}  // namespace dz
