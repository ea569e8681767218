// The document session: what the main window of the desktop program and the
// command line both hold while a document is open.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "config/settings.h"
#include "grid/document_mode.h"
#include "conversion/conversion_driver.h"
#include "conversion/conversion_state.h"
#include "editing/grid_editing.h"
#include "grid/grid.h"
#include "grid/grid_file.h"
#include "grid/progress.h"
#include "loading/text_loader.h"
#include "recognition/recognition.h"
#include "platform/file_system.h"
#include "review/review.h"

namespace dz {

// What a recognition found, as both programs report it after a load or a
// recognition.
struct RecognitionSummary {
  int sheets = 0;                // rows that head a detail or unit-price sheet
  int items = 0;                 // item lines with a name
  bool separate_works = false;   // the document holds separately accounted works
  // The post-pass's warnings, one for each sheet no item refers to.
  std::vector<RecognitionWarning> warnings;
};

// Counts the sheets and items of a recognised grid (the warnings are not in
// the grid: there are none in the summary).
RecognitionSummary SummarizeRecognition(const Grid& grid);

struct LoadOutcome {
  LoadResult load;
  bool recognized = false;
  RecognitionSummary summary;
};

// The open document with its settings. The grid, the recognition's results,
// the edit history, the review list and the saved state change together, and
// only through the session's own steps: the loads, OpenGrid, SaveGrid,
// ClearGrid, Edit, the recognitions, UndoEdit and RedoEdit. Everything else
// reads them through const accessors. The settings (EditSettings), the
// settings folder, the document mode and the detail line limits are the
// user's choices and change through their own setters; where the user stands
// in the grid (the active cell and the last selected block) changes through
// SetActiveCell and SetSelection, which leave the history alone.
class DocumentSession {
 public:
  explicit DocumentSession(FileSystem& file_system = LocalFileSystem()) : fs_(&file_system) {}

  FileSystem& file_system() const { return *fs_; }

  // The UTF-8 path of the settings files.
  const std::string& settings_folder() const { return settings_folder_; }
  void SetSettingsFolder(std::string folder) { settings_folder_ = std::move(folder); }
  const Settings& settings() const { return settings_; }
  // A change of the settings by the user (a settings editor, a command-line
  // option): `change` changes them; the settings files are left to the caller.
  void EditSettings(const std::function<void(Settings&)>& change) { change(settings_); }
  // The mode counts from the next load or recognition.
  DocumentMode document_mode() const { return document_mode_; }
  void SetDocumentMode(DocumentMode mode) { document_mode_ = mode; }
  // The most rows a detail item may take, by sheet kind.
  const std::array<int, 3>& detail_line_limits() const { return detail_line_limits_; }
  void SetDetailLineLimits(const std::array<int, 3>& limits) { detail_line_limits_ = limits; }

  // The document's paths follow ChooseTextFile, the loads, OpenGrid and
  // SaveGrid.
  const Text& text_file_path() const { return text_file_path_; }
  const Text& text_file_name() const { return text_file_name_; }
  // The grid file the document was opened from or last saved to; empty while
  // the document is a text file that was loaded.
  const Text& grid_file_path() const { return grid_file_path_; }
  // The companion PDF; the user may choose another one.
  const Text& pdf_path() const { return pdf_path_; }
  void SetPdfPath(const Text& path) { pdf_path_ = path; }
  // The rows the last load gave (or the grid file keeps).
  int loaded_lines() const { return loaded_lines_; }
  // The texts the last load discarded.
  const Text& ignored_strings() const { return ignored_strings_; }
  // Where each printed page begins; empty when not known.
  const PageMap& pages() const { return pages_; }

  // The document's grid.
  const Grid& grid() const { return grid_; }
  // Where the user stands in the grid: the commands that work on the active
  // cell or the last selected block (Enter, cut, paste, find) start there.
  void SetActiveCell(CellPos pos) { grid_.SetActiveCell(pos); }
  void SetSelection(const Block& block) { grid_.SetSelection(block); }
  // The observer told of every change of the grid's cells and rows (the
  // desktop program's table model); nullptr detaches it.
  void SetGridObserver(GridObserver* observer) { grid_.SetObserver(observer); }
  // The last recognition's findings besides the grid (or what a grid file
  // keeps of them).
  const RecognitionResult& recognition() const { return recognition_; }
  // The numbers of the last proposal or conversion.
  const ProjectNumbers& project_numbers() const { return project_numbers_; }

  // The review list of the grid as it was last reviewed (ReviewDocument).
  const std::vector<Finding>& findings() const { return findings_; }
  // The corrections since the load, and the mark of what was last saved.
  const EditHistory& history() const { return history_; }

  SettingsFiles Files() const { return SettingsFiles(*fs_, settings_folder_); }
  // Reads every settings file in the start-up order; the files refused
  // (devices, FIFOs, files too large), for the user to be told.
  std::vector<Failure> ReadSettings();
  // Remembers the chosen text file: its name, folder and companion PDF path;
  // the folder is also written to txtdir.ini when `remember_folder` is set
  // (the file dialog of the desktop program does; the command line does not).
  void ChooseTextFile(const Text& path, bool remember_folder = true);
  // Empties the grid and loads the chosen text file (no recognition). A file
  // that cannot be read or is refused leaves the document as it was (grid,
  // recognition and paths) and gives the message to show.
  LoadResult LoadTextFile(ProgressFn progress = {});
  // The load of both programs: the chosen text file is loaded and, when it
  // loaded and `recognize` is set, recognised. Progress of both steps goes to
  // `progress` (may be empty). The loaded grid counts as saved: there is
  // nothing to lose yet.
  LoadOutcome LoadAndRecognize(ProgressFn progress, bool recognize = true);

  // The document the programs name: the grid file, else the text file.
  const Text& DocumentPath() const { return grid_file_path_.empty() ? text_file_path_ : grid_file_path_; }
  // Corrections that no grid file holds yet. Undo back to what was saved
  // clears it again.
  bool HasUnsavedCorrections() const { return !history_.IsClean(); }

  GridFileContent GridContent() const;
  // The grid file with its colours file beside it; the document becomes that
  // file and counts as saved. The failure names the file that could not be
  // written.
  Failure SaveGrid(const std::string& path);
  // The grid file (and its colours, when the colours file is there). A file
  // that cannot be read or is no grid file leaves the document as it was.
  Failure OpenGrid(const std::string& path);
  // Closes the document: no rows, nothing to undo, nothing unsaved.
  void ClearGrid();

  // A correction of the grid: `edit` changes the grid and returns what it
  // changed, which becomes one step of the history (an empty edit adds none).
  // The edit is returned for the caller to show.
  GridEdit Edit(const std::function<GridEdit(Grid&)>& edit);

  // Runs the recognition pass with its post-pass over the grid, as loading
  // and "再認識" do: the result columns are recomputed, the text columns stay.
  // Progress goes to `progress` (may be empty); the warnings are in the
  // summary. The edit history is cleared (the result columns were rewritten
  // as a whole); a grid that was saved before stays saved. A grid with nothing
  // to recognise keeps the findings as they were.
  RecognitionSummary RecognizeDocument(ProgressFn progress = {});
  // "再認識" of the desktop program: RecognizeDocument as one step of the edit
  // history. Undo brings back the grid and the recognition's results as they
  // were before it, then the edits before that; a recognition that changes
  // nothing adds no step.
  RecognitionSummary RecognizeAsEdit(ProgressFn progress = {});
  // Undo and redo of the history; a recognition's step brings its results
  // back with the grid. The edit taken back or done again, or nullptr when
  // there was none.
  const GridEdit* UndoEdit();
  const GridEdit* RedoEdit();
  // Reviews the grid as it stands (after a recognition, an edit, or before a
  // conversion) and keeps the findings.
  const std::vector<Finding>& ReviewDocument();

  // The conversion of the document into the data area of the settings (see
  // ConversionDriver): questions and failures go to `prompter`; the numbers
  // proposed and taken are kept in project_numbers.
  // The menu item "変換実行(&G)": proposes the next free project number; kDone
  // when the panel is to be shown.
  ConversionOutcome ProposeConversion(Prompter& prompter);
  // The proposal alone, with only the data area needed (the command line
  // proposes without a document).
  ConversionOutcome ProposeProjectNumber(Prompter& prompter);
  // Converts as `project_number` (the button; nothing runs without a number);
  // `date` is written into the unit-price records, today when empty.
  ConversionOutcome Convert(Prompter& prompter, std::optional<int64_t> project_number, const Text& date = {});
  // Converts as the next free project number, proposed and taken while the
  // data area is held (the command line without a number).
  ConversionOutcome ConvertAsNextFreeNumber(Prompter& prompter, const Text& date = {});
  // The grid holds a project name or an item row: a conversion has something
  // to write.
  bool HasSomethingToConvert() const;
  // Rolls back a conversion of the settings' data area that was cut short (the
  // program or the machine stopped half-way), before anything reads the data
  // area. Nothing to do without a data area.
  Failure RecoverDataArea();

 private:
  // Tests put the session into states that only a long history leads to.
  friend struct DocumentSessionTestAccess;

  FileSystem* fs_;
  std::string settings_folder_;
  Settings settings_;
  DocumentMode document_mode_ = DocumentMode::kNormal;
  std::array<int, 3> detail_line_limits_ = kDetailLineLimits;
  Grid grid_;
  RecognitionResult recognition_;
  int loaded_lines_ = 0;
  ProjectNumbers project_numbers_;
  Text text_file_path_;
  Text text_file_name_;
  Text grid_file_path_;
  Text pdf_path_;
  Text ignored_strings_;
  PageMap pages_;
  std::vector<Finding> findings_;
  EditHistory history_;

  // The paths before the last ChooseTextFile, put back when its load fails.
  struct Paths {
    Text text_file_path;
    Text text_file_name;
    Text pdf_path;
    Text grid_file_path;
  } paths_before_choice_;

  // The recognition pass over the grid; the history is left alone.
  bool RunRecognition(ProgressFn progress);
  // What a conversion of the grid needs: the grid with its recognition
  // results, the settings and the document's paths.
  ConversionContext ConversionContextFor(Prompter& prompter, const Text& date = {});
};

// The summary of the session's grid and recognition results (the warnings
// only when `with_warnings`: they belong to the recognition just run).
RecognitionSummary SummarizeDocument(const DocumentSession& session, bool with_warnings = true);

// True for an edit that rewrote the grid as a whole (a recognition).
bool IsRecognitionStep(const GridEdit& edit);

}  // namespace dz
