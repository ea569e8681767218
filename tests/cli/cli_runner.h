// Runs dizidoviz-cli as a user does, in a scratch folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace dz {

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = std::filesystem::temp_directory_path() /
           ("dz_cli_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "config");
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  // Runs the program with the scratch settings folder; `out` and `err`
  // receive what it printed. Returns the exit status.
  int Run(const std::string& args) {
    std::string command = std::string(DZ_CLI_PATH) + " " + args + " --config-dir " + (root / "config").string() +
                          " >" + (root / "out").string() + " 2>" + (root / "err").string();
    int status = std::system(command.c_str());
    out = ReadFile(root / "out");
    err = ReadFile(root / "err");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::filesystem::path root;
  std::string out;
  std::string err;
};

}  // namespace dz
