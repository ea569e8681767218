// The editing and find commands of the main window as the menu runs them:
// questions, messages and the clipboard go through the UserInterface, the grid
// work is done by src/editing. Each returns the edit it made, for the session
// to record (DocumentSession::Edit runs them).
#pragma once

#include "app/session.h"
#include "app/user_interface.h"
#include "editing/find_text.h"
#include "editing/grid_editing.h"

namespace dz {

inline const Text kCutQuestion = u"消去していいですか？";
inline const Text kCutTitle = u"選択範囲削除";
// Why cut and paste do nothing before any block was selected.
inline const Text kNothingSelected = u"セルが選択されていません。グリッドで範囲を選択してから実行してください。";

// "選択範囲削除(&D)": asks (OK/Cancel); on OK the grid's last
// selected block goes to the clipboard and its cells are emptied. Returns the
// edit (empty when cancelled, or when nothing was selected: that is said
// instead of asking).
GridEdit CutSelection(Grid& grid, UserInterface& ui);

// "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ貼付(&P)": pastes the clipboard text from the top-left cell of
// the last selected block (before any selection: says so).
GridEdit PasteClipboard(Grid& grid, UserInterface& ui);

// "-2=>-1,-3=>-2に自動変更": raises the levels. The caller disables the menu
// "小計修正" afterwards.
GridEdit RaiseLevelsCommand(Grid& grid);

// The Enter key in the grid.
GridEdit EnterKeyCommand(Grid& grid);

// "文字列検索(&M)": the active cell's text goes to the clipboard and from there into
// the search text (which restarts the search). Returns the search text for the
// search box.
Text StartFind(const Grid& grid, TextFinder& finder, UserInterface& ui);

// "次を検索(&N)": the next hit (the grid's active cell moves there) or, after a
// full round, the message "検索文字列が見つかりません" with the exclamation
// icon, titled by the converted search text.
FindResult FindNextCommand(Grid& grid, TextFinder& finder, UserInterface& ui);
// The same over the session's grid (the find window of the desktop program).
FindResult FindNextCommand(DocumentSession& session, TextFinder& finder, UserInterface& ui);

}  // namespace dz
