// What putting a commit on the disk costs: one conversion's worth of files
// (the three index files and a project's eleven files) committed into a real
// folder, with the syncs and with them left out. The difference is the price
// of a data area that survives a power cut.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "conversion/data_area.h"
#include "platform/file_system.h"
#include "text/utf.h"

namespace {

// The local file system, with or without its syncs.
class SyncChoice final : public dz::FileSystem {
 public:
  explicit SyncChoice(bool sync) : sync_(sync) {}
  dz::Result<std::string> ReadAll(const std::string& p, uint64_t max) override { return fs_.ReadAll(p, max); }
  dz::Failure WriteAll(const std::string& p, std::string_view b) override { return fs_.WriteAll(p, b); }
  dz::Failure Append(const std::string& p, std::string_view b) override { return fs_.Append(p, b); }
  dz::Failure CreateExclusive(const std::string& p, std::string_view b) override { return fs_.CreateExclusive(p, b); }
  dz::Failure Remove(const std::string& p) override { return fs_.Remove(p); }
  dz::Failure Rename(const std::string& f, const std::string& t) override { return fs_.Rename(f, t); }
  dz::Result<std::vector<std::string>> List(const std::string& f) override { return fs_.List(f); }
  dz::Failure Sync(const std::string& p) override { return sync_ ? fs_.Sync(p) : dz::Failure(); }
  dz::Result<std::unique_ptr<dz::FileLock>> TryLock(const std::string& p) override { return fs_.TryLock(p); }
  dz::Result<dz::PathKind> Look(const std::string& p) override { return fs_.Look(p); }

 private:
  dz::FileSystem& fs_ = dz::LocalFileSystem();
  bool sync_;
};

void BM_CommitProject(benchmark::State& state) {
  const bool sync = state.range(0) != 0;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "dz_data_area_bench";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::vector<dz::DataFiles::Change> changes;
  for (const char* name : {"N_KOJI.RDM", "N_K-IXO.RDM", "N_kno.rdm"}) changes.push_back({name, false, std::string(93100, 'k')});
  for (const char* ext : {"UCH", "UC2", "REI", "REO", "REM", "RDM", "RX", "RX2", "RX3"})
    changes.push_back({std::string("0000001n.") + ext, false, std::string(60000, 'p')});
  SyncChoice files(sync);
  for (auto _ : state) {
    dz::DataArea area(files, dz::FromUtf8(folder.string()));
    dz::Failure failure = area.Lock();
    if (failure.ok()) failure = area.Commit(changes);
    if (failure.failed()) {
      state.SkipWithError(failure.file.c_str());
      break;
    }
  }
  std::filesystem::remove_all(folder);
}

}  // namespace

BENCHMARK(BM_CommitProject)->ArgName("synced")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
