#include "app/session.h"

#include <memory>

#include "app/messages.h"
#include "grid/grid_colors.h"
#include "platform/path_style.h"
#include "text/numbers.h"
#include "text/paths.h"
#include "text/utf.h"

namespace dz {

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

std::vector<Failure> DocumentSession::ReadSettings() { return Files().ReadAll(settings); }

void DocumentSession::ChooseTextFile(const Text& path, bool remember_folder) {
  paths_before_choice_ = {text_file_path_, text_file_name_, pdf_path_, grid_file_path_};
  text_file_path_ = path;
  grid_file_path_.clear();
  settings.text_folder = FolderPart(path);
  // A bare file name (as the command line may be given) lies in the current
  // folder; without a folder the conversion would not run.
  if (settings.text_folder.empty() && !path.empty()) settings.text_folder = Text(u".") + NativeSeparator();
  text_file_name_ = FileNamePart(path);
  pdf_path_ = CompanionPdfPath(path);
  // A failure to remember the folder is not shown: the next file dialog only
  // opens elsewhere.
  if (remember_folder) IgnoreFailure(Files().WriteTextFolder(settings));
}

LoadResult DocumentSession::LoadTextFile(ProgressFn progress) {
  LoadOptions options;
  options.document_mode = document_mode;
  options.water_works_offset = settings.start_codes[kWaterWorksOffset];
  options.ignore_list = settings.ignore_list;
  options.progress = std::move(progress);
  grid.SetColumnReadOnly(col::kReadingStage, true);
  LoadResult result = dz::LoadTextFile(ToUtf8(text_file_path_), grid, options, *fs_);
  if (!result.ok()) {
    text_file_path_ = paths_before_choice_.text_file_path;
    text_file_name_ = paths_before_choice_.text_file_name;
    pdf_path_ = paths_before_choice_.pdf_path;
    grid_file_path_ = paths_before_choice_.grid_file_path;
    return result;
  }
  loaded_lines = result.rows;
  ignored_strings_ = result.ignored_strings;
  pages_ = result.pages;
  recognition = RecognitionResult();
  findings_.clear();
  history_.Clear();
  history_.MarkClean();
  return result;
}

LoadOutcome DocumentSession::LoadAndRecognize(ProgressFn progress, bool recognize) {
  LoadOutcome outcome;
  outcome.load = LoadTextFile(progress);
  if (outcome.load.ok() && recognize) {
    outcome.summary = RecognizeDocument(*this, std::move(progress));
    outcome.recognized = true;
  }
  return outcome;
}

GridFileContent DocumentSession::GridContent() const {
  GridFileContent content;
  content.header.mode = document_mode;
  content.header.loaded_lines = loaded_lines;
  content.header.separate_works = recognition.separate_works;
  content.header.lettered = recognition.lettered;
  content.header.pdf = pdf_path_;
  content.header.pages = pages_;
  content.separate_flags = recognition.separate_flags;
  content.separate_flags.resize(static_cast<size_t>(grid.RowCount()) + 1, 0);
  return content;
}

Failure DocumentSession::SaveGrid(const std::string& path) {
  // The grid file is written beside its place and then renamed (WriteGridFile).
  if (Failure failure = WriteGridFile(path, grid, GridContent(), *fs_); failure.failed()) return failure;
  if (Failure failure = WriteGridColors(path, grid, *fs_); failure.failed()) return failure;
  grid_file_path_ = FromUtf8(path);
  history_.MarkClean();
  return {};
}

Failure DocumentSession::OpenGrid(const std::string& path) {
  GridFileContent content;
  if (Failure failure = ReadGridFile(path, grid, content, *fs_); failure.failed()) return failure;
  document_mode = content.header.mode;
  loaded_lines = content.header.loaded_lines;
  pdf_path_ = content.header.pdf;
  pages_ = content.header.pages;
  recognition = RecognitionResult();
  recognition.separate_flags = content.separate_flags;
  recognition.separate_works = content.header.separate_works;
  recognition.lettered = content.header.lettered;
  findings_.clear();
  ReadGridColors(path, grid, *fs_);  // without its colours file the grid keeps the default colours
  grid.SetColumnReadOnly(col::kReadingStage, true);
  grid_file_path_ = FromUtf8(path);
  history_.Clear();
  history_.MarkClean();
  return {};
}

namespace {

// The recognition's results beside the grid, before or after a recognition
// step of the history.
struct RecognitionState : EditAttachment {
  explicit RecognitionState(RecognitionResult r) : result(std::move(r)) {}
  RecognitionResult result;
};

void RestoreRecognition(DocumentSession& session, const std::shared_ptr<const EditAttachment>& state) {
  if (const auto* recognition = dynamic_cast<const RecognitionState*>(state.get())) {
    session.recognition = recognition->result;
  }
}

// The recognition pass over the session's grid; the history is left alone.
bool RunRecognition(DocumentSession& session, ProgressFn progress) {
  RecognitionOptions options;
  options.settings = &session.settings;
  options.document_mode = session.document_mode;
  options.loaded_lines = session.loaded_lines;
  options.detail_line_limits = session.detail_line_limits;
  options.progress = std::move(progress);
  RecognitionResult result = RecognizeGrid(session.grid, options);
  const bool recognized = result.recognized;
  if (recognized) session.recognition = std::move(result);
  ReviewDocument(session);
  return recognized;
}

}  // namespace

RecognitionSummary RecognizeDocument(DocumentSession& session, ProgressFn progress) {
  const bool recognized = RunRecognition(session, std::move(progress));
  const bool was_saved = session.history_.IsClean();
  session.history_.Clear();
  if (was_saved) session.history_.MarkClean();
  return SummarizeDocument(session, recognized);
}

RecognitionSummary RecognizeAsEdit(DocumentSession& session, ProgressFn progress) {
  const Grid before = session.grid;
  auto results_before = std::make_shared<const RecognitionState>(session.recognition);
  const bool recognized = RunRecognition(session, std::move(progress));
  GridEdit step = GridDifference(before, session.grid);
  if (!step.Empty()) {
    step.before = std::move(results_before);
    step.after = std::make_shared<const RecognitionState>(session.recognition);
    session.history_.Record(std::move(step));
  }
  return SummarizeDocument(session, recognized);
}

RecognitionSummary SummarizeDocument(const DocumentSession& session, bool with_warnings) {
  RecognitionSummary summary = SummarizeRecognition(session.grid);
  summary.separate_works = session.recognition.separate_works;
  if (with_warnings) summary.warnings = session.recognition.warnings;
  return summary;
}

const GridEdit* UndoEdit(DocumentSession& session) {
  const GridEdit* edit = session.history_.Undo(session.grid);
  if (edit) RestoreRecognition(session, edit->before);
  return edit;
}

const GridEdit* RedoEdit(DocumentSession& session) {
  const GridEdit* edit = session.history_.Redo(session.grid);
  if (edit) RestoreRecognition(session, edit->after);
  return edit;
}

bool IsRecognitionStep(const GridEdit& edit) { return dynamic_cast<const RecognitionState*>(edit.before.get()) != nullptr; }

const std::vector<Finding>& ReviewDocument(DocumentSession& session) {
  ReviewInput input;
  input.grid = &session.grid;
  input.unlinked_sheet_rows = session.recognition.unlinked_sheet_rows;
  input.start_codes = session.settings.start_codes;
  session.findings_ = ReviewGrid(input);
  return session.findings_;
}

ConversionContext DocumentSession::ConversionContextFor(Prompter& prompter, const Text& date) {
  ConversionContext context;
  context.fs = fs_;
  context.input.grid = &grid;
  context.input.settings = &settings;
  context.input.separate_flags = &recognition.separate_flags;
  context.input.separate_works_mode = recognition.separate_works ? 1 : 0;
  context.input.lettered = recognition.lettered;
  context.input.pdf_path = pdf_path_;
  context.input.date = date;
  context.text_file_path = DocumentPath();  // a reopened grid file stands for its text
  context.loaded_lines = loaded_lines;
  context.prompter = &prompter;
  return context;
}

ConversionOutcome DocumentSession::ProposeConversion(Prompter& prompter) {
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

bool DocumentSession::HasSomethingToConvert() const { return dz::HasSomethingToConvert(grid); }

Failure DocumentSession::RecoverDataArea() {
  if (settings.data_area.empty()) return {};
  return dz::RecoverDataArea(*fs_, settings.data_area);
}

GridEdit DocumentSession::Edit(const std::function<GridEdit(Grid&)>& edit) {
  GridEdit done = edit(grid);
  if (!done.Empty()) history_.Record(done);
  return done;
}

void DocumentSession::ClearGrid() {
  grid.SetRowCount(0);
  history_.Clear();
  history_.MarkClean();
}

}  // namespace dz
