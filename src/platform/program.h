// The running program: its own folder and its command-line arguments.
#pragma once

#include <string>
#include <vector>

namespace dz {

// The folder the program's executable file lies in (UTF-8, without a
// trailing separator); "." when the system cannot tell.
std::string ProgramFolder();

// The command-line arguments as UTF-8, the program's name first. `argc` and
// `argv` are main's; a system whose arguments are not UTF-8 reads its own.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace dz
