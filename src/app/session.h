// The document session: what the main window of the desktop program and the
// command line both hold while a document is open.
#pragma once

#include <functional>
#include <string>

#include "config/settings.h"
#include "conversion/conversion_driver.h"
#include "conversion/conversion_state.h"
#include "grid/grid.h"
#include "grid/grid_file.h"
#include "loading/text_loader.h"
#include "recognition/recognition_state.h"
#include "platform/file_system.h"
#include "review/review.h"

namespace dz {

class RecognitionReporter;

struct DocumentSession {
  explicit DocumentSession(FileSystem& file_system = LocalFileSystem()) : fs(&file_system) {}

  FileSystem* fs;
  std::string settings_folder;  // UTF-8 path of the settings files
  Settings settings;
  int document_mode = 0;  // 0 "通常設計書", 1 "二重の明細番号の場合", 2 "vavuve"

  Text text_file_path;
  Text text_file_name;
  Text pdf_path;  // companion PDF
  int loaded_lines = 0;
  Text ignored_strings;
  PageMap pages;  // where each printed page begins; empty when not known

  Grid grid;
  RecognitionState recognition;
  ConversionState conversion;
  // The review list of the grid as it was last reviewed.
  std::vector<Finding> findings;

  SettingsFiles Files() const { return SettingsFiles(*fs, settings_folder); }
  // Reads every settings file in the start-up order.
  void ReadSettings();
  // Remembers the chosen text file: its name, folder and companion PDF path;
  // the folder is also written to txtdir.ini when `remember_folder` is set
  // (the file dialog of the desktop program does; the command line does not).
  void ChooseTextFile(const Text& path, bool remember_folder = true);
  // Empties the grid and loads the chosen text file (no recognition). A file
  // that cannot be read or is refused leaves the document as it was (grid,
  // recognition and paths) and gives the message to show.
  LoadResult LoadTextFile(std::function<void(const Text&)> progress = {});

  GridFileContent GridContent() const;
  bool SaveGrid(const std::string& path, std::string& error) const;
  bool OpenGrid(const std::string& path, std::string& error);

 private:
  // The paths before the last ChooseTextFile, put back when its load fails.
  struct Paths {
    Text text_file_path;
    Text text_file_name;
    Text pdf_path;
  } paths_before_choice_;
};

// Runs the recognition pass with its post-pass over the session's grid, as
// loading and "再認識" do: the result columns are recomputed, the text columns stay.
// Warnings and progress go to the reporter, which may be null.
void RecognizeDocument(DocumentSession& session, RecognitionReporter* reporter = nullptr);

// Reviews the session's grid as it stands (after a recognition, an edit, or
// before a conversion) and keeps the findings in the session.
const std::vector<Finding>& ReviewDocument(DocumentSession& session);

// What a conversion of the session's grid needs: the grid with its
// recognition results, the settings and the document's paths.
ConversionContext ConversionContextOf(DocumentSession& session, Prompter& prompter);

}  // namespace dz
