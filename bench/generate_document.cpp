// Writes a generated design document as the text tool would:
//   generate_document LINES plain|lettered OUTPUT.txt
#include <cstdio>
#include <cstdlib>
#include <string>

#include "document_generator.h"
#include "platform/file_system.h"

// Returns 2 on wrong arguments and 1 when the file cannot be written.
int main(int argc, char** argv) {
  using dz::bench::Layout;
  if (argc != 4 || (std::string(argv[2]) != "plain" && std::string(argv[2]) != "lettered")) {
    std::fprintf(stderr, "usage: generate_document LINES plain|lettered OUTPUT.txt\n");
    return 2;
  }
  // atoi gives 0 for text that is not a number, which still produces one sheet and the head.
  const int lines = std::atoi(argv[1]);
  const Layout layout = std::string(argv[2]) == "plain" ? Layout::kPlain : Layout::kLettered;
  // Generation and encoding finish before any write, so a failed write leaves no partial output
  // from this program.
  if (const dz::Failure failure = dz::LocalFileSystem().WriteAll(
          argv[3], dz::bench::EncodeTextFile(dz::bench::GenerateDocument(lines, layout)));
      failure.failed()) {
    std::fprintf(stderr, "cannot write %s: %s\n", argv[3], failure.reason.c_str());
    return 1;
  }
  return 0;
}
