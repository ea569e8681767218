/*
 * Holds the open document and moves it between its files and its passes. ChooseTextFile records
 * the paths. LoadTextFile fills the grid and resets the recognition results, the findings and the
 * history, and OpenGrid and SaveGrid read and write a grid file with its colours file.
 * RunRecognition runs the recognition pass and then always reviews the grid. RecognizeDocument
 * clears the history around that pass, while RecognizeAsEdit records the grid's difference as one
 * history step that carries the recognition results from before and after; UndoEdit and RedoEdit
 * bring those results back. Each conversion entry point builds a context from the grid, settings,
 * recognition results and paths, then hands it to a new ConversionDriver that shares
 * project_numbers_.
 */
#include "app/session.h"

#include <memory>

#include "app/messages.h"
#include "grid/grid_colors.h"
#include "platform/path_style.h"
#include "text/numbers.h"
#include "text/paths.h"
#include "text/utf.h"

namespace dz {

// Rows run from 1 to RowCount. A row with a positive number in the kind column counts as a sheet.
// A row with an empty kind and a non-blank name counts as an item. Any other kind text counts as
// neither. For example, kinds "3", "" and "x", each row with a name, give 1 sheet and 1 item.
RecognitionSummary SummarizeRecognition(const Grid& grid) {
  RecognitionSummary summary;
  for (int r = 1; r <= grid.RowCount(); ++r) {
    const Text& kind = grid.GetText(r, col::kKind);
    if (NumberValue(kind) > 0) {
      ++summary.sheets;
    } else if (kind.empty() && !IsBlank(grid.GetText(r, col::kName))) {
      ++summary.items;
    }
  }
  return summary;
}

std::vector<Failure> DocumentSession::ReadSettings() { return Files().ReadAll(settings_); }

void DocumentSession::ChooseTextFile(const Text& path, bool remember_folder) {
  // The current paths are kept before anything changes, so that a failing LoadTextFile can put
  // them back. A second ChooseTextFile before any load overwrites this kept copy.
  paths_before_choice_ = {text_file_path_, text_file_name_, pdf_path_, grid_file_path_};
  text_file_path_ = path;
  // Clearing the grid file path makes DocumentPath name the new text file from here on.
  grid_file_path_.clear();
  settings_.text_folder = FolderPart(path);
  // A bare file name (as the command line may be given) lies in the current
  // folder; without a folder the conversion would not run.
  if (settings_.text_folder.empty() && !path.empty()) settings_.text_folder = Text(u".") + NativeSeparator();
  text_file_name_ = FileNamePart(path);
  pdf_path_ = CompanionPdfPath(path);
  // A failure to remember the folder is not shown: the next file dialog only
  // opens elsewhere.
  if (remember_folder) IgnoreFailure(Files().WriteTextFolder(settings_));
}

LoadResult DocumentSession::LoadTextFile(ProgressFn progress) {
  LoadOptions options;
  options.document_mode = document_mode_;
  options.water_works_offset = settings_.start_codes[kWaterWorksOffset];
  options.ignore_list = settings_.ignore_list;
  options.progress = std::move(progress);
  // The reading-stage column is made read-only before the load, whether the load succeeds or not.
  grid_.SetColumnReadOnly(col::kReadingStage, true);
  LoadResult result = dz::LoadTextFile(ToUtf8(text_file_path_), grid_, options, *fs_);
  // On failure, only the four paths are put back from paths_before_choice_. The loaded lines,
  // recognition results, findings and history keep their old values.
  if (!result.ok()) {
    text_file_path_ = paths_before_choice_.text_file_path;
    text_file_name_ = paths_before_choice_.text_file_name;
    pdf_path_ = paths_before_choice_.pdf_path;
    grid_file_path_ = paths_before_choice_.grid_file_path;
    return result;
  }
  loaded_lines_ = result.rows;
  ignored_strings_ = result.ignored_strings;
  pages_ = result.pages;
  recognition_ = RecognitionResult();
  findings_.clear();
  // A fresh load empties the history and marks it clean, so HasUnsavedCorrections stays false
  // until the first edit.
  history_.Clear();
  history_.MarkClean();
  return result;
}

LoadOutcome DocumentSession::LoadAndRecognize(ProgressFn progress, bool recognize) {
  LoadOutcome outcome;
  outcome.load = LoadTextFile(progress);
  // LoadTextFile took `progress` by copy, so it can still be moved into the recognition here.
  // Recognition runs only after a successful load, and only when `recognize` is set.
  if (outcome.load.ok() && recognize) {
    outcome.summary = RecognizeDocument(std::move(progress));
    outcome.recognized = true;
  }
  return outcome;
}

GridFileContent DocumentSession::GridContent() const {
  GridFileContent content;
  content.header.mode = document_mode_;
  content.header.loaded_lines = loaded_lines_;
  content.header.separate_works = recognition_.separate_works;
  content.header.lettered = recognition_.lettered;
  content.header.pdf = pdf_path_;
  content.header.pages = pages_;
  content.separate_flags = recognition_.separate_flags;
  // The flags are padded with 0 (or cut) to RowCount + 1 entries, so that each row index from 1 to
  // RowCount has a flag. For example, 10 rows and 4 flags give 11 entries, the last 7 of them 0.
  content.separate_flags.resize(static_cast<size_t>(grid_.RowCount()) + 1, 0);
  return content;
}

Failure DocumentSession::SaveGrid(const std::string& path) {
  // The grid file is written beside its place and then renamed (WriteGridFile).
  if (Failure failure = WriteGridFile(path, grid_, GridContent(), *fs_); failure.failed()) return failure;
  if (Failure failure = WriteGridColors(path, grid_, *fs_); failure.failed()) return failure;
  grid_file_path_ = FromUtf8(path);
  history_.MarkClean();
  return {};
}

Failure DocumentSession::OpenGrid(const std::string& path) {
  GridFileContent content;
  // A failed read returns before any of the session's other members change.
  if (Failure failure = ReadGridFile(path, grid_, content, *fs_); failure.failed()) return failure;
  document_mode_ = content.header.mode;
  loaded_lines_ = content.header.loaded_lines;
  pdf_path_ = content.header.pdf;
  pages_ = content.header.pages;
  // The recognition results are reset, and only what the grid file keeps comes back: the separate
  // flags, separate works and lettered. The findings are cleared, not reviewed again.
  recognition_ = RecognitionResult();
  recognition_.separate_flags = content.separate_flags;
  recognition_.separate_works = content.header.separate_works;
  recognition_.lettered = content.header.lettered;
  findings_.clear();
  ReadGridColors(path, grid_, *fs_);  // without its colours file the grid keeps the default colours
  grid_.SetColumnReadOnly(col::kReadingStage, true);
  grid_file_path_ = FromUtf8(path);
  history_.Clear();
  history_.MarkClean();
  return {};
}

namespace {

// The recognition's results beside the grid, before or after a recognition
// step of the history.
struct RecognitionState : EditAttachment {
  // Carries a copy of the recognition results as a history attachment, so that an undo or redo
  // step can bring them back with the grid.
  explicit RecognitionState(RecognitionResult r) : result(std::move(r)) {}
  RecognitionResult result;
};

void RestoreRecognition(RecognitionResult& recognition, const std::shared_ptr<const EditAttachment>& state) {
  // The cast gives null for an empty pointer or any other attachment type, so plain edits leave
  // `recognition` untouched.
  if (const auto* kept = dynamic_cast<const RecognitionState*>(state.get())) recognition = kept->result;
}

}  // namespace

bool DocumentSession::RunRecognition(ProgressFn progress) {
  RecognitionOptions options;
  options.settings = &settings_;
  options.document_mode = document_mode_;
  options.loaded_lines = loaded_lines_;
  options.detail_line_limits = detail_line_limits_;
  options.progress = std::move(progress);
  RecognitionResult result = RecognizeGrid(grid_, options);
  const bool recognized = result.recognized;
  // Only a successful recognition replaces recognition_. The review runs either way, so the
  // findings always match the grid as it now stands.
  if (recognized) recognition_ = std::move(result);
  ReviewDocument();
  return recognized;
}

RecognitionSummary DocumentSession::RecognizeDocument(ProgressFn progress) {
  const bool recognized = RunRecognition(std::move(progress));
  // The clean state is read before Clear, because Clear drops the mark. For example, a saved grid
  // stays saved after a recognition, and a grid with unsaved edits stays unsaved.
  const bool was_saved = history_.IsClean();
  history_.Clear();
  if (was_saved) history_.MarkClean();
  return SummarizeDocument(*this, recognized);
}

RecognitionSummary DocumentSession::RecognizeAsEdit(ProgressFn progress) {
  // A full copy of the grid, and of the results, is taken before the pass, so that GridDifference
  // can find the changed cells and undo can restore the old results.
  const Grid before = grid_;
  auto results_before = std::make_shared<const RecognitionState>(recognition_);
  const bool recognized = RunRecognition(std::move(progress));
  GridEdit step = GridDifference(before, grid_);
  // A grid that the pass left unchanged adds no step, even if recognition_ was replaced.
  if (!step.Empty()) {
    step.before = std::move(results_before);
    step.after = std::make_shared<const RecognitionState>(recognition_);
    history_.Record(std::move(step));
  }
  return SummarizeDocument(*this, recognized);
}

RecognitionSummary SummarizeDocument(const DocumentSession& session, bool with_warnings) {
  RecognitionSummary summary = SummarizeRecognition(session.grid());
  summary.separate_works = session.recognition().separate_works;
  // RecognizeDocument and RecognizeAsEdit pass whether the recognition succeeded. A failed pass
  // therefore reports no warnings left over from an older result.
  if (with_warnings) summary.warnings = session.recognition().warnings;
  return summary;
}

const GridEdit* DocumentSession::UndoEdit() {
  const GridEdit* edit = history_.Undo(grid_);
  // Undo restores the results kept before the step, and redo the results kept after it. Plain
  // edits carry neither.
  if (edit) RestoreRecognition(recognition_, edit->before);
  return edit;
}

const GridEdit* DocumentSession::RedoEdit() {
  const GridEdit* edit = history_.Redo(grid_);
  if (edit) RestoreRecognition(recognition_, edit->after);
  return edit;
}

// Only RecognizeAsEdit attaches a RecognitionState to a step, so its type marks a recognition
// step.
bool IsRecognitionStep(const GridEdit& edit) { return dynamic_cast<const RecognitionState*>(edit.before.get()) != nullptr; }

const std::vector<Finding>& DocumentSession::ReviewDocument() {
  ReviewInput input;
  input.grid = &grid_;
  input.unlinked_sheet_rows = recognition_.unlinked_sheet_rows;
  input.start_codes = settings_.start_codes;
  // Each review replaces the whole findings list.
  findings_ = ReviewGrid(input);
  return findings_;
}

ConversionContext DocumentSession::ConversionContextFor(Prompter& prompter, const Text& date) {
  ConversionContext context;
  context.fs = fs_;
  context.input.grid = &grid_;
  context.input.settings = &settings_;
  context.input.separate_flags = &recognition_.separate_flags;
  // The driver's input takes the separate-works flag as 1 or 0.
  context.input.separate_works_mode = recognition_.separate_works ? 1 : 0;
  context.input.lettered = recognition_.lettered;
  context.input.pdf_path = pdf_path_;
  context.input.date = date;
  context.text_file_path = DocumentPath();  // a reopened grid file stands for its text
  context.loaded_lines = loaded_lines_;
  context.prompter = &prompter;
  return context;
}

ConversionOutcome DocumentSession::ProposeConversion(Prompter& prompter) {
  // Every call builds a new driver. project_numbers_ is passed by reference, so proposals and
  // conversions keep their numbers across calls.
  return ConversionDriver(ConversionContextFor(prompter), project_numbers_).Propose();
}

ConversionOutcome DocumentSession::ProposeProjectNumber(Prompter& prompter) {
  return ConversionDriver(ConversionContextFor(prompter), project_numbers_).ProposeNumber();
}

ConversionOutcome DocumentSession::Convert(Prompter& prompter, std::optional<int64_t> project_number,
                                           const Text& date) {
  return ConversionDriver(ConversionContextFor(prompter, date), project_numbers_).Run(project_number);
}

ConversionOutcome DocumentSession::ConvertAsNextFreeNumber(Prompter& prompter, const Text& date) {
  return ConversionDriver(ConversionContextFor(prompter, date), project_numbers_).RunAsNextFreeNumber();
}

bool DocumentSession::HasSomethingToConvert() const { return dz::HasSomethingToConvert(grid_); }

Failure DocumentSession::RecoverDataArea() {
  // Without a data area there is nothing to roll back, and no failure is given.
  if (settings_.data_area.empty()) return {};
  return dz::RecoverDataArea(*fs_, settings_.data_area);
}

GridEdit DocumentSession::Edit(const std::function<GridEdit(Grid&)>& edit) {
  GridEdit done = edit(grid_);
  // Only a non-empty edit becomes a history step, but every edit is returned.
  if (!done.Empty()) history_.Record(done);
  return done;
}

void DocumentSession::ClearGrid() {
  // Only the rows and the history are reset. The recognition results, findings and paths keep
  // their values.
  grid_.SetRowCount(0);
  history_.Clear();
  history_.MarkClean();
}

}  // namespace dz
