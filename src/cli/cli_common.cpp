#include "cli/cli_common.h"

#include <filesystem>
#include <iostream>

#include "text/utf.h"

namespace dz::cli {

std::string SettingsFolder(const std::string& option) {
  if (!option.empty()) return option;
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  std::u8string folder = exe.parent_path().u8string();
  return std::string(folder.begin(), folder.end());
}

void PrintOut(const Text& text) { std::cout << ToUtf8(text) << std::flush; }
void PrintErr(const Text& text) { std::cerr << ToUtf8(text) << std::flush; }
void PrintErr(const std::string& utf8) { std::cerr << utf8 << std::flush; }

void OpenSession(DocumentSession& session, const std::string& config_dir, int mode) {
  session.settings_folder = SettingsFolder(config_dir);
  session.ReadSettings();
  session.document_mode = mode;
}

}  // namespace dz::cli
