// The estimating system's files of one conversion, held in memory. The
// writers of each file family work on these images; the conversion driver
// loads them from the data area on first use and writes every changed file
// back at the end in one safe step (or nothing at all when anything failed).
// A new file written at its end need not stay in memory whole: the part its
// writer has settled (that no longer changes) is handed to the stager (the
// data area's Stage) in chunks, and only the rest is held.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"

namespace dz {

class DataFiles {
 public:
  // Reads a file of the data area: its content, nullopt when there is no
  // such file, or the failure when it exists but cannot be read.
  using Loader = std::function<Result<std::optional<std::string>>(const std::string& name)>;

  // Takes the settled start of a new file's content in order: `bytes` go at
  // `offset` (0 begins the content anew, else it is what was staged before).
  using Stager = std::function<Failure(const std::string& name, uint64_t offset, std::string_view bytes)>;

  explicit DataFiles(Loader loader) : loader_(std::move(loader)) {}

  // Settled bytes are handed to `stager` once at least `chunk` of them are
  // held; without a stager every image stays in memory whole.
  void SetStager(Stager stager, size_t chunk) {
    stager_ = std::move(stager);
    chunk_ = chunk;
  }

  // The image of a file (empty when the file does not exist yet), loaded on
  // first use. The failure names the file. A file that was settled is opened
  // with OpenTail.
  Result<std::string*> Open(const std::string& name);

  // The image of a file written at its end: its bytes from `start` on; those
  // before were staged and are out of reach.
  struct Tail {
    std::string* bytes = nullptr;
    uint64_t start = 0;
    uint64_t Size() const { return start + bytes->size(); }
  };
  Result<Tail> OpenTail(const std::string& name);
  // The writer of a file says that its bytes before `end` no longer change.
  // Only a file made or replaced by this conversion is staged; the failure
  // is the stager's.
  Failure Settle(const std::string& name, uint64_t end);
  // True when the file exists in the data area or was created in memory.
  Result<bool> Exists(const std::string& name);
  // The image of a file to read: nullptr when the file does not exist.
  Result<const std::string*> Existing(const std::string& name);
  // Marks a file for deletion; a later Open starts it anew (empty).
  void Delete(const std::string& name);

  struct Change {
    std::string name;
    bool deleted = false;
    std::string bytes;    // the new content when not deleted (after the staged bytes)
    uint64_t staged = 0;  // bytes of the new content handed to the stager before `bytes`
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
    bool replaced = false;  // existed, deleted and begun anew: always a change
    std::string original;
    std::string bytes;    // the content from `staged` on
    uint64_t staged = 0;  // bytes handed to the stager
  };
  Result<Entry*> Load(const std::string& name);

  Loader loader_;
  Stager stager_;
  size_t chunk_ = 0;
  std::map<std::string, Entry> files_;
};

}  // namespace dz
