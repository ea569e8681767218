#include "app/session.h"

#include "app/messages.h"
#include "recognition/recognizer.h"
#include "text/paths.h"
#include "text/utf.h"

namespace dz {

void DocumentSession::ReadSettings() { Files().ReadAll(settings); }

void DocumentSession::ChooseTextFile(const Text& path, bool remember_folder) {
  paths_before_choice_ = {text_file_path, text_file_name, pdf_path};
  text_file_path = path;
  settings.text_folder = FolderPart(path);
  text_file_name = FileNamePart(path);
  pdf_path = CompanionPdfPath(path);
  if (remember_folder) {
    std::string ignored;
    Files().WriteTextFolder(settings, ignored);  // a failure to remember the folder is not shown
  }
}

LoadResult DocumentSession::LoadTextFile(std::function<void(const Text&)> progress) {
  LoadOptions options;
  options.document_mode = document_mode;
  options.water_works_offset = settings.start_codes[kWaterWorksOffset];
  options.ignore_list = settings.ignore_list;
  options.progress = std::move(progress);
  grid.SetColumnReadOnly(col::kMode, true);
  LoadResult result = dz::LoadTextFile(ToUtf8(text_file_path), grid, options, *fs);
  if (!result.ok) {
    if (result.refused) {
      result.error_title = u"ｴﾗｰ";
      result.error_message = text_file_path + u"\r" + RefusedFileText(result.kind);
    }
    text_file_path = paths_before_choice_.text_file_path;
    text_file_name = paths_before_choice_.text_file_name;
    pdf_path = paths_before_choice_.pdf_path;
    return result;
  }
  loaded_lines = result.rows;
  ignored_strings = result.ignored_strings;
  pages = result.pages;
  recognition = RecognitionState();
  findings.clear();
  return result;
}

GridFileContent DocumentSession::GridContent() const {
  GridFileContent content;
  content.header.mode = document_mode;
  content.header.loaded_lines = loaded_lines;
  content.header.separate_works = recognition.separate_works_mode != 0;
  content.header.lettered = recognition.lettered;
  content.header.pdf = pdf_path;
  content.header.pages = pages;
  content.separate_flags = recognition.separate_flags;
  content.separate_flags.resize(static_cast<size_t>(grid.RowCount()) + 1, 0);
  return content;
}

bool DocumentSession::SaveGrid(const std::string& path, std::string& error) const {
  return WriteGridFile(path, grid, GridContent(), *fs, error);
}

bool DocumentSession::OpenGrid(const std::string& path, std::string& error) {
  GridFileContent content;
  if (!ReadGridFile(path, grid, content, *fs, error)) return false;
  document_mode = content.header.mode;
  loaded_lines = content.header.loaded_lines;
  pdf_path = content.header.pdf;
  pages = content.header.pages;
  recognition = RecognitionState();
  recognition.separate_flags = content.separate_flags;
  recognition.separate_works_mode = content.header.separate_works ? 1 : 0;
  recognition.lettered = content.header.lettered;
  findings.clear();
  return true;
}

void RecognizeDocument(DocumentSession& session, RecognitionReporter* reporter) {
  RecognitionContext context;
  context.grid = &session.grid;
  context.settings = &session.settings;
  context.document_mode = session.document_mode;
  context.loaded_lines = session.loaded_lines;
  context.reporter = reporter;
  Recognizer(session.recognition, context).RecognizeRows();
  ReviewDocument(session);
}

const std::vector<Finding>& ReviewDocument(DocumentSession& session) {
  ReviewInput input;
  input.grid = &session.grid;
  input.unlinked_sheet_rows = session.recognition.unlinked_sheet_rows;
  input.start_codes = session.settings.start_codes;
  session.findings = ReviewGrid(input);
  return session.findings;
}

ConversionContext ConversionContextOf(DocumentSession& session, Prompter& prompter) {
  ConversionContext context;
  context.fs = session.fs;
  context.input.grid = &session.grid;
  context.input.settings = &session.settings;
  context.input.separate_flags = &session.recognition.separate_flags;
  context.input.separate_works_mode = session.recognition.separate_works_mode;
  context.input.lettered = session.recognition.lettered;
  context.input.pdf_path = session.pdf_path;
  context.text_file_path = session.text_file_path;
  context.loaded_lines = session.loaded_lines;
  context.prompter = &prompter;
  return context;
}

}  // namespace dz
