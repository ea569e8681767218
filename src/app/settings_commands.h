// The commands of the settings editors and of the document-mode menu: the
// start-code panel ("開始コードＮＯ"), the ignore-list editor
// ("行読込を無視するための文字列"), the data-area chooser and the modes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/session.h"
#include "app/user_interface.h"
#include "config/settings.h"
#include "text/strings.h"

namespace dz {

inline const Text kStartCodePanelTitle = u"開始コードＮＯ";
// The captions of the five start-code boxes, index 0 to 4.
inline const std::array<Text, 5> kStartCodeCaptions = {u"臨時単価", u"Ｔ番", u"Ｃ番", u"Ｓ番", u"水道内訳"};

inline const Text kIgnoreListEditorTitle = u"行読込を無視するための文字列";

// The captions of the document modes 0 to 2.
inline const std::array<Text, 3> kDocumentModeCaptions = {u"通常設計書", u"二重の明細番号の場合", u"水道工事設計書"};

// The texts the start-code boxes show for the current start codes.
std::array<Text, 5> StartCodeBoxTexts(const Settings& settings);

// The whole number a start-code box holds: its text made narrow (full-width
// digits and signs are what a Japanese keyboard types) and trimmed, then an
// optional sign and digits only. Nothing for any other text.
std::optional<int64_t> StartCodeBoxValue(const Text& box);

// The checks of "登録" on the box texts, in their order: every box holds a
// whole number (the message names the box), then the order and range checks;
// the message of the first check that fails, or nothing when every check
// passes.
std::optional<Text> CheckStartCodes(const std::array<Text, 5>& boxes);

// "登録". A refused value: beep, its message, nothing stored, false (the panel
// stays open). Otherwise the start codes become the box values, ZstartNO.ini
// is rewritten (a failure to write is not shown; the values hold until the
// program ends) and the result is true (the caller hides the panel and shows
// the stored values, StartCodeBoxTexts).
bool RegisterStartCodes(DocumentSession& session, const std::array<Text, 5>& boxes, UserInterface& ui);

// The rows the ignore-list editor shows: every entry, then one empty row for a
// new entry.
std::vector<Text> IgnoreListEditorRows(const Settings& settings);

// After every change in the editor: the ignore list becomes the editor's
// non-blank rows, trimmed, in order, at most 99.
void RebuildIgnoreList(DocumentSession& session, const std::vector<Text>& editor_rows);

// When the editor closes: Zcut.ini receives the current ignore list. The
// failure when the file cannot be written.
Failure SaveIgnoreList(DocumentSession& session);

// The data-area chooser under "設定2": nowdata.ini receives the folder as its
// first value (its other values stay) and the session's data area becomes it.
// The failure when nowdata.ini cannot be written; the data area then stays as
// it was.
Failure SetDataAreaFolder(DocumentSession& session, const Text& folder);

// The document-mode menu: the document mode becomes the mode of the menu item
// `index` (0 to 2, the mode's number; other values change nothing). The loaded grid stays as it is; the mode counts from the next load
// or recognition.
void SetDocumentMode(DocumentSession& session, int index);

}  // namespace dz
