// Starting another program and waiting for it (the command-line tests run
// the command-line program as a user does).
#pragma once

#include <string>
#include <vector>

#include "platform/failure.h"

namespace dz {

// Runs the program `args[0]` with the other arguments (UTF-8, passed as they
// are, without a shell), its output and error streams written to the two
// files. Returns its exit status; fails with kCannotRunProgram when it could
// not be started or did not end by itself.
Result<int> RunProgram(const std::vector<std::string>& args, const std::string& output_file,
                       const std::string& error_file);

}  // namespace dz
