// The commands of the two settings editors and of the document-mode menu:
// the start-code panel (`Frame2`, "開始コードＮＯ"), the ignore-list editor
// (`CUT1`, "行読込を無視するための文字列") and `suiSET`.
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
// The captions of the five start-code boxes `imBno`, index 0 to 4.
inline const std::array<Text, 5> kStartCodeCaptions = {u"臨時単価", u"Ｔ番", u"Ｃ番", u"Ｓ番", u"vavuve内訳"};

inline const Text kIgnoreListEditorTitle = u"行読込を無視するための文字列";

// The captions of the document modes 0 to 2 (menu items `suiSET`).
inline const std::array<Text, 3> kDocumentModeCaptions = {u"通常設計書", u"二重の明細番号の場合", u"vavuve"};

// The texts the start-code boxes show for the current start codes.
std::array<Text, 5> StartCodeBoxTexts(const Settings& settings);

// The checks of "登録" on the box texts, in their order: the message of the
// first check that fails, or nothing when every check passes.
std::optional<Text> CheckStartCodes(const std::array<Text, 5>& boxes);

// `Command3` "登録". A refused value: beep, its message, nothing stored, false
// (the panel stays open). Otherwise the start codes become the box values as
// whole numbers, ZstartNO.ini is rewritten (a failure to write is not shown;
// the values hold until the program ends) and the result is true (the caller
// hides the panel).
bool RegisterStartCodes(DocumentSession& session, const std::array<Text, 5>& boxes, UserInterface& ui);

// The rows the ignore-list editor shows: every entry, then one empty row for a
// new entry.
std::vector<Text> IgnoreListEditorRows(const Settings& settings);

// After every change in the editor: the ignore list becomes the editor's
// non-blank rows, trimmed, in order, at most 99.
void RebuildIgnoreList(Settings& settings, const std::vector<Text>& editor_rows);

// When the editor closes: Zcut.ini receives the current ignore list. False with
// the reason in `error` when the file cannot be written.
bool SaveIgnoreList(DocumentSession& session, std::string& error);

// `suiSET`: the document mode becomes `index` (0 to 2; other values change
// nothing). The loaded grid stays as it is; the mode counts from the next load
// or recognition.
void SetDocumentMode(DocumentSession& session, int index);

}  // namespace dz
