// Prints its command-line arguments as the program reads them, one per line
// between brackets, for the tests of starting programs.
#include <string>

#include "platform/console.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args = dz::ProgramArguments(argc, argv);
  for (size_t i = 1; i < args.size(); ++i) dz::WriteOutput("[" + args[i] + "]\n");
  dz::WriteError("done\n");
  return static_cast<int>(args.size()) - 1;
}
