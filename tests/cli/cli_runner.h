// Runs dizidoviz-cli as a user does, in a scratch folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/process.h"

namespace dz {

inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A path as the program takes it: UTF-8 (a folder with a Japanese name too).
inline std::string Utf8(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// True when the message names the path (on Windows the program may write its
// "\" separators as "/").
inline bool Names(std::string message, const std::filesystem::path& path) {
  std::string named = Utf8(path);
  std::replace(message.begin(), message.end(), '\\', '/');
  std::replace(named.begin(), named.end(), '\\', '/');
  return message.find(named) != std::string::npos;
}

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    root = std::filesystem::temp_directory_path() / ("dz_cli_" + std::to_string(std::random_device()()) + "_" +
                                                     test->test_suite_name() + "_" + test->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "config");
  }
  void TearDown() override { std::filesystem::remove_all(root); }

  // Runs the program with the scratch settings folder; `out` and `err`
  // receive what it printed. The arguments are separated by blanks (none of
  // them holds one). Returns the exit status.
  int Run(const std::string& args) {
    const int status = RunInto(args, "out", "err");
    out = ReadFile(root / "out");
    err = ReadFile(root / "err");
    return status;
  }

  // Runs the program with exactly these arguments (empty ones too, and no
  // settings folder added), as Run does.
  int RunExactly(const std::vector<std::string>& args) {
    std::vector<std::string> argv{DZ_CLI_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    const Result<int> status = RunProgram(argv, Utf8(root / "out"), Utf8(root / "err"));
    EXPECT_TRUE(status.ok()) << status.failure.reason;
    out = ReadFile(root / "out");
    err = ReadFile(root / "err");
    return status.ok() ? status.value : -1;
  }

  // Runs the program as Run does, its output and error streams into the
  // files of those names in the scratch folder. Several may run at once.
  int RunInto(const std::string& args, const std::string& output_name, const std::string& error_name) const {
    std::vector<std::string> argv{DZ_CLI_PATH};
    std::istringstream words(args);
    for (std::string word; words >> word;) argv.push_back(word);
    argv.push_back("--config-dir");
    argv.push_back(Utf8(root / "config"));
    const Result<int> status = RunProgram(argv, Utf8(root / output_name), Utf8(root / error_name));
    EXPECT_TRUE(status.ok()) << status.failure.reason;
    return status.ok() ? status.value : -1;
  }

  std::filesystem::path root;
  std::string out;
  std::string err;
};

}  // namespace dz
