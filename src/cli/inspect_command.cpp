// inspect: the estimating system's files of a data area as readable text.
#include <memory>

#include "cli/cli_common.h"
#include "cli/commands.h"
#include "conversion/conversion_state.h"
#include "conversion/data_area.h"
#include "conversion/inspect.h"
#include "platform/file_system.h"
#include "text/utf.h"

namespace dz::cli {

namespace {

// A project of 0 means no --project was given, so RunInspect prints the project list; any value
// given is kept within 1..kMaxProjectNumber by the option's transform.
struct InspectArgs {
  std::string data_area;
  int64_t project = 0;
};

// What the next start does about the journal of an interrupted conversion;
// empty when there is none.
std::string InterruptedConversionText(DataArea& area) {
  const std::string journal = area.PathOf(DataArea::kJournalName);
  const Result<DataArea::PendingRecovery> pending = area.Pending();
  // kCannotCheck yields only the failure text, without claiming that a conversion was interrupted;
  // any other failure means the journal is there but cannot be used.
  if (pending.failed()) {
    if (pending.failure.code == FailureCode::kCannotCheck) return FailureText(pending.failure);
    return "A conversion into this data area was interrupted, or " + journal +
           " was put there from elsewhere: " + FailureText(pending.failure) +
           "\nThe next conversion (and the desktop program's start) refuses it in the same way.";
  }
  const std::string interrupted = "A conversion into this data area was interrupted (" + journal + " is there). ";
  // kNone is the only case that gives an empty text, and RunInspect reads an empty text as an area
  // fit to show.
  switch (pending.value) {
    case DataArea::PendingRecovery::kNone:
      return {};
    case DataArea::PendingRecovery::kDropUnfinished:
      return interrupted +
             "It stopped while writing its journal, before any data file changed; the next conversion (or the "
             "desktop program's start) removes the journal.";
    case DataArea::PendingRecovery::kRestore:
      return interrupted +
             "Its files are partly in place; the next conversion (or the desktop program's start) restores the "
             "data area as it was before that conversion.";
    case DataArea::PendingRecovery::kKeepFinished:
      return interrupted +
             "Its files were all in place; the next conversion (or the desktop program's start) keeps them and "
             "removes the journal.";
  }
  // Reached only when pending.value holds none of the four enumerators.
  return {};
}

int RunInspect(const InspectArgs& args) {
  // Reading needs no lock: nothing in the data area changes. A data area
  // left half-way by an interrupted conversion is not shown as it stands.
  DataArea area(LocalFileSystem(), FromUtf8(args.data_area));
  // Any non-empty text, a kCannotCheck failure included, ends the command with kFailed before any
  // data file is read.
  if (const std::string interrupted = InterruptedConversionText(area); !interrupted.empty()) {
    PrintErr(interrupted + "\n");
    return kFailed;
  }
  DataFiles::Loader read = area.Loader();
  Text out;
  // The cast cannot lose digits, because the option transform limits a given project to
  // 1..kMaxProjectNumber.
  const Failure failure = args.project == 0 ? InspectProjectList(read, out)
                                             : InspectProject(read, static_cast<int32_t>(args.project), out);
  if (failure.failed()) {
    PrintErr(FailureText(failure) + "\n");
    return kFailed;
  }
  // Output goes to stdout only after the whole inspection succeeded, so a failure never leaves
  // partial records there.
  PrintOut(out);
  return kOk;
}

}  // namespace

void AddInspectCommand(CLI::App& app, int& status) {
  // CLI11 writes the parsed values into these fields after this function returns; the shared_ptr
  // captured by the callback keeps the struct alive until then.
  auto args = std::make_shared<InspectArgs>();
  CLI::App* inspect =
      app.add_subcommand("inspect", "Print a data area's project list, or a project's files, record by record");
  inspect->add_option("data_area", args->data_area, "the data area folder")->required();
  inspect->add_option("--project", args->project, "the project whose files are printed")
      ->transform(WholeNumberFrom(int64_t{1}, int64_t{kMaxProjectNumber}));
  // status is captured by reference, so the int passed in must outlive app.parse; main's local
  // does.
  inspect->callback([args, &status] { status = RunInspect(*args); });
}

}  // namespace dz::cli
