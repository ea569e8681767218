// The conversion command: from the menu item that proposes a free project
// number ("変換実行(&G)") and the button that runs the conversion ("変換実行") to
// the closing message. The data area is locked for the whole run, every file
// is written in memory first (the settled records of large new files beside
// the data files, as working files), and the data area changes only when the
// whole conversion succeeded (see data_area.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "conversion/conversion_state.h"
#include "conversion/convert_grid.h"
#include "conversion/data_area.h"
#include "conversion/data_files.h"
#include "conversion/prompter.h"
#include "platform/file_system.h"

namespace dz {

// What the command works on: the document and the settings of the session.
struct ConversionContext {
  FileSystem* fs = nullptr;
  ConversionInput input;  // grid, settings, separate works, lettered, PDF path, date
  Text text_file_path;
  int loaded_lines = 0;
  Prompter* prompter = nullptr;
};

enum class ConversionOutcome {
  kNotRun,            // a precondition is not met, or no project number was given
  kNoFreeNumber,      // every project number is taken (beep)
  kNothingToConvert,  // no project name and no item row in the grid: nothing written
  kDeclined,          // the user declined to overwrite: nothing written
  kFailed,            // reported through the prompter; the data area is unchanged
  kDone,
};

class ConversionDriver {
 public:
  ConversionDriver(const ConversionContext& context, ProjectNumbers& numbers);

  // The text file path, the text folder, rows, loaded lines and the data area
  // folder are all there.
  bool PreconditionsMet() const;

  // The grid holds a project name or an item row (see HasSomethingToConvert);
  // Propose and Run refuse a grid without either.
  bool HasSomethingToConvert() const;

  // The menu item: proposes the next free project number (numbers.project_number,
  // base name and record number). kDone when the panel is to be shown.
  ConversionOutcome Propose();
  // The proposal alone, with only the data area folder needed (the command
  // line proposes without a document).
  ConversionOutcome ProposeNumber();

  // The button: runs the conversion as the project `project_number` (and the
  // next number for separate works). Without a number nothing runs (kNotRun),
  // but a grid with nothing to convert is refused first; a number outside 1 to
  // the last project number is refused (kFailed).
  ConversionOutcome Run(std::optional<int64_t> project_number);
  // Runs the conversion as the next free project number, proposed and taken
  // while the data area is held, so that no other conversion takes it in
  // between (the command line without a number). kNoFreeNumber (beep) when
  // every number is taken.
  ConversionOutcome RunAsNextFreeNumber();

  // Why the last command ended in kFailed (also given to the prompter); no
  // failure after any other outcome.
  const Failure& LastFailure() const { return failure_; }
  // The closing message of the last successful run.
  const Text& ClosingTitle() const { return closing_title_; }
  const Text& ClosingText() const { return closing_text_; }

  // The project file record that holds the project number in the project
  // number index, or 0.
  int32_t FindProjectRecord(int32_t number);

  // The question asked before an existing project is overwritten.
  static Text OverwriteTitle(int32_t number);
  static Text OverwritePrompt();

 private:
  // The failure of a project number outside 1 to the last project number,
  // or of a second project's number beyond it.
  Failure CheckProjectNumber(int64_t number) const;
  // Run's work once the data area is held: the conversion as `number`.
  ConversionOutcome RunHeld(int32_t number);
  Failure OpenDataArea();
  void CloseDataArea();
  Failure LoadProjectIndex();
  // Sets the project number to a free number after the value of Kno.INI (0
  // when none is free) and the project record number to the record a new
  // project is appended at. Needs the data area to be open.
  Failure FindNextFreeProjectNumber();
  // The number Kno.INI holds; 0 when it is missing, unreadable or no number.
  int64_t ReadKnoIni();
  // Ends a command that failed: the failure is kept and given to the
  // prompter, the data area is let go; kFailed.
  ConversionOutcome Failed(const Failure& failure);

  ConversionContext context_;
  ProjectNumbers& numbers_;
  std::unique_ptr<DataArea> area_;
  std::unique_ptr<DataFiles> files_;
  // Project number -> first record of the project number index holding it.
  std::unordered_map<int32_t, int32_t> index_;
  int32_t project_file_records_ = 0;
  Failure failure_;
  Text closing_title_;
  Text closing_text_;
};

}  // namespace dz
