#include "cli/cli_common.h"

#include "platform/console.h"
#include "platform/program.h"
#include "text/utf.h"

namespace dz::cli {

std::string SettingsFolder(const std::string& option) {
  if (!option.empty()) return option;
  return ProgramFolder();
}

void PrintOut(const Text& text) { WriteOutput(ToUtf8(text)); }
void PrintErr(const Text& text) { WriteError(ToUtf8(text)); }
void PrintErr(const std::string& utf8) { WriteError(utf8); }

void OpenSession(DocumentSession& session, const std::string& config_dir, int mode) {
  session.settings_folder = SettingsFolder(config_dir);
  session.ReadSettings();
  session.document_mode = mode;
}

bool LoadDocument(DocumentSession& session, const std::string& input) {
  session.ChooseTextFile(FromUtf8(input), /*remember_folder=*/false);
  const LoadResult result = session.LoadAndRecognize(nullptr).load;
  if (!result.ok) {
    PrintErr(result.error_title + u": " + ReplaceAll(result.error_message, u"\r", u"\n") + u"\n");
    return false;
  }
  return true;
}

}  // namespace dz::cli
