/*
 * Carries out the main window's edit and find commands. Each reads the grid's selection or active
 * cell, asks and tells the user through UserInterface, hands the grid work to the editing
 * functions and returns their GridEdit, or an empty edit when nothing was done. The two find
 * commands share FindAndTell, which runs the TextFinder and reports a miss; afterwards they move
 * the active cell of either the bare grid or the session to the hit.
 */
#include "app/edit_commands.h"

namespace dz {

GridEdit CutSelection(Grid& grid, UserInterface& ui) {
  // Before any block was selected there is nothing to cut and nothing to ask.
  Block block = grid.Selection();
  if (!block.IsValid()) {
    ui.ShowMessage(kNothingSelected, kCutTitle, MessageIcon::kInformation);
    return GridEdit();
  }
  // Cancel returns an empty edit before CutBlock runs, so neither the grid nor the clipboard
  // changes.
  if (!ui.AskOkCancel(kCutQuestion, kCutTitle, true, MessageIcon::kNone)) return GridEdit();
  CutResult cut = CutBlock(grid, block);
  // The clipboard receives the text CutBlock took out; the returned edit is what the session
  // records.
  ui.SetClipboardText(cut.clipboard);
  return cut.edit;
}

GridEdit PasteClipboard(Grid& grid, UserInterface& ui) {
  Block block = grid.Selection();
  if (!block.IsValid()) {
    ui.ShowMessage(kNothingSelected, Text(), MessageIcon::kInformation);
    return GridEdit();
  }
  return PasteText(grid, block, ui.ClipboardText());
}

GridEdit RaiseLevelsCommand(Grid& grid) { return RaiseLevels(grid); }

GridEdit EnterKeyCommand(Grid& grid) { return ApplyEnterKey(grid, grid.ActiveCell()); }

Text StartFind(const Grid& grid, TextFinder& finder, UserInterface& ui) {
  // The search text is read back from the clipboard rather than taken from the cell, so the finder
  // searches for whatever the clipboard holds after the copy.
  ui.SetClipboardText(ActiveCellText(grid));
  Text search = ui.ClipboardText();
  finder.SetSearchText(search);
  return search;
}

namespace {

// The search and its message; the caller moves the active cell to a hit.
FindResult FindAndTell(const Grid& grid, TextFinder& finder, UserInterface& ui) {
  // Busy is switched off again before any message is shown, so the not-found box never appears
  // while busy is on.
  ui.SetBusy(true);
  FindResult result = finder.FindNext(grid);
  ui.SetBusy(false);
  if (result.outcome == FindResult::Outcome::kNotFound) {
    ui.ShowMessage(result.message, result.title, MessageIcon::kExclamation);
  }
  return result;
}

}  // namespace

FindResult FindNextCommand(Grid& grid, TextFinder& finder, UserInterface& ui) {
  FindResult result = FindAndTell(grid, finder, ui);
  // Only a hit moves the active cell; on a miss it stays where it was.
  if (result.outcome == FindResult::Outcome::kFound) grid.SetActiveCell({result.row, result.col});
  return result;
}

FindResult FindNextCommand(DocumentSession& session, TextFinder& finder, UserInterface& ui) {
  FindResult result = FindAndTell(session.grid(), finder, ui);
  // The same rule as above, but the move goes through the session instead of the grid.
  if (result.outcome == FindResult::Outcome::kFound) session.SetActiveCell({result.row, result.col});
  return result;
}

}  // namespace dz
