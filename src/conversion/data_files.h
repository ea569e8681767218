// The estimating system's files of one conversion, held in memory. The
// writers of each file family work on these images; the conversion driver
// loads them from the data area on first use and writes every changed file
// back at the end in one safe step (or nothing at all when anything failed).
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace dz {

class DataFiles {
 public:
  // Reads a file of the data area: returns false with the system's reason in
  // `error` when it exists but cannot be read; sets `exists` to false (and
  // returns true) when there is no such file.
  using Loader = std::function<bool(const std::string& name, std::string& bytes, bool& exists, std::string& error)>;

  explicit DataFiles(Loader loader) : loader_(std::move(loader)) {}

  // The image of a file (empty when the file does not exist yet), loaded on
  // first use; nullptr when it cannot be read (see `error`).
  std::string* Open(const std::string& name, std::string& error);
  // True when the file exists in the data area or was created in memory.
  bool Exists(const std::string& name, std::string& error);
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
  Entry* Load(const std::string& name, std::string& error);

  Loader loader_;
  std::map<std::string, Entry> files_;
};

// Opens an image for the writers of the file families; on failure `error`
// names the file and gives the reason.
std::string* OpenImage(DataFiles& files, const std::string& name, std::string& error);

}  // namespace dz
