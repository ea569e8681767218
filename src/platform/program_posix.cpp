/*
 * Finds the program's folder by reading the /proc/self/exe link, and falls back to "." when the
 * link cannot be read. Arguments are kept exactly as main received them.
 */
#include "platform/program.h"

#include <filesystem>
#include <system_error>

namespace dz {

std::string ProgramFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  std::u8string folder = exe.parent_path().u8string();
  return std::string(folder.begin(), folder.end());
}

std::vector<std::string> ProgramArguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

}  // namespace dz
