// The estimating system's files of one conversion, held in memory. The
// writers of each file family work on these images; the conversion driver
// loads them from the data area on first use and writes every changed file
// back at the end in one safe step (or nothing at all when anything failed).
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace dz {

class DataFiles {
 public:
  // Reads a file of the data area: its content, nullopt when there is no
  // such file, or the failure when it exists but cannot be read.
  using Loader = std::function<Result<std::optional<std::string>>(const std::string& name)>;

  explicit DataFiles(Loader loader) : loader_(std::move(loader)) {}

  // The image of a file (empty when the file does not exist yet), loaded on
  // first use. The failure names the file.
  Result<std::string*> Open(const std::string& name);
  // True when the file exists in the data area or was created in memory.
  Result<bool> Exists(const std::string& name);
  // The image of a file to read: nullptr when the file does not exist.
  Result<const std::string*> Existing(const std::string& name);
  // Marks a file for deletion; a later Open starts it anew (empty).
  void Delete(const std::string& name);

  struct Change {
    std::string name;
    bool deleted = false;
    std::string bytes;  // the new content when not deleted
  };
  // Every file whose content differs from the data area, or that is deleted.
  std::vector<Change> Changes() const;
  // The same with the new contents moved out instead of copied; the files
  // are left without content, for the end of a conversion.
  std::vector<Change> TakeChanges();

 private:
  struct Entry {
    bool existed = false;  // in the data area when first opened
    bool deleted = false;
    bool touched = false;  // opened for writing or deleted since loading
    std::string original;
    std::string bytes;
  };
  Result<Entry*> Load(const std::string& name);

  Loader loader_;
  std::map<std::string, Entry> files_;
};

}  // namespace dz
