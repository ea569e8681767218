/*
 * Starts a program with fork and execv, sends its output and error streams into two truncated
 * files, and waits for it. A close-on-exec pipe tells the parent whether the start failed. The
 * child writes errno to the pipe only when opening, dup2 or execv fails. A successful execv closes
 * the pipe with nothing written.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace dz {

namespace {

Failure CannotRun(const std::vector<std::string>& args, std::string reason) {
  return Failure{FailureCode::kCannotRunProgram, args.empty() ? std::string() : args[0], std::move(reason)};
}

}  // namespace

Result<int> RunProgram(const std::vector<std::string>& args, const std::string& output_file,
                       const std::string& error_file) {
  if (args.empty()) return CannotRun(args, "no program named");
  std::vector<char*> argv;
  // execv takes char* but leaves the strings unchanged, and argv must end with a null pointer.
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // The child reports on this pipe why it could not start the program; the
  // pipe closes unused when the program starts.
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return CannotRun(args, std::strerror(errno));
  const pid_t child = fork();
  if (child < 0) {
    const int reason = errno;
    close(report[0]);
    close(report[1]);
    return CannotRun(args, std::strerror(reason));
  }
  if (child == 0) {
    close(report[0]);
    const int out = open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    const int err = open(error_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out >= 0 && err >= 0 && dup2(out, STDOUT_FILENO) >= 0 && dup2(err, STDERR_FILENO) >= 0)
      execv(argv[0], argv.data());
    const int reason = errno;
    [[maybe_unused]] ssize_t ignored = write(report[1], &reason, sizeof reason);
    _exit(127);
  }
  close(report[1]);
  int reason = 0;
  ssize_t got;
  do got = read(report[0], &reason, sizeof reason);
  while (got < 0 && errno == EINTR);
  close(report[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return CannotRun(args, std::strerror(errno));
  }
  // A whole errno read from the pipe means the program never started, even though the child then
  // exited with 127.
  if (got == static_cast<ssize_t>(sizeof reason)) return CannotRun(args, std::strerror(reason));
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return CannotRun(args, "ended by signal " + std::to_string(WTERMSIG(status)));
}

}  // namespace dz
