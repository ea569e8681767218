// Images of data-area files for the file-family tests: a DataFiles whose
// loader reads from a map of file names to bytes.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "conversion/data_files.h"

namespace dz::testing {

struct ImageArea {
  std::map<std::string, std::string> stored;  // the data area before the conversion
  std::string unreadable;                     // a file whose reading fails
  DataFiles files{[this](const std::string& name) -> Result<std::optional<std::string>> {
    if (name == unreadable) return Failure{FailureCode::kCannotRead, "", "permission denied"};
    auto it = stored.find(name);
    if (it == stored.end()) return std::optional<std::string>();
    return std::optional<std::string>(it->second);
  }};

  // The image as the conversion left it.
  std::string& Image(const std::string& name) { return *files.Open(name).value; }
};

}  // namespace dz::testing
