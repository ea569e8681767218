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

struct InspectArgs {
  std::string data_area;
  int64_t project = 0;
};

int RunInspect(const InspectArgs& args) {
  // Reading needs no lock: nothing in the data area changes.
  DataArea area(LocalFileSystem(), FromUtf8(args.data_area));
  DataFiles::Loader read = area.Loader();
  Text out;
  const Failure failure = args.project == 0 ? InspectProjectList(read, out)
                                             : InspectProject(read, static_cast<int32_t>(args.project), out);
  if (failure) {
    PrintErr(FailureText(failure) + "\n");
    return kFailed;
  }
  PrintOut(out);
  return kOk;
}

}  // namespace

void AddInspectCommand(CLI::App& app, int& status) {
  auto args = std::make_shared<InspectArgs>();
  CLI::App* inspect =
      app.add_subcommand("inspect", "Print a data area's project list, or a project's files, record by record");
  inspect->add_option("data_area", args->data_area, "the data area folder")->required();
  inspect->add_option("--project", args->project, "the project whose files are printed")
      ->transform(WholeNumberFrom(int64_t{1}, int64_t{kMaxProjectNumber}));
  inspect->callback([args, &status] { status = RunInspect(*args); });
}

}  // namespace dz::cli
