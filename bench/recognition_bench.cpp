// Loading and recognising a long generated design document, in both layouts.
// Reports the time per line.
#include <benchmark/benchmark.h>

#include <string>

#include "config/settings.h"
#include "grid/grid.h"
#include "loading/text_loader.h"
#include "recognition/recognition.h"
#include "document_generator.h"

namespace dz {
namespace {

// Arguments are the line count and a lettered flag; the document is generated once outside the
// timed loop, and each iteration loads it into a new grid.
void BM_LoadAndRecognise(benchmark::State& state) {
  const Text document = bench::GenerateDocument(static_cast<int>(state.range(0)),
                                                 state.range(1) ? bench::Layout::kLettered : bench::Layout::kPlain);
  const Settings settings;
  int rows = 0;
  size_t unlinked_sheets = 0;
  for (auto _ : state) {
    Grid grid;
    LoadOptions options;
    options.ignore_list = settings.ignore_list;
    LoadResult loaded = LoadText(document, grid, options);
    RecognitionOptions recognition;
    recognition.settings = &settings;
    recognition.loaded_lines = loaded.rows;
    // The count of recognition warnings is reported as unlinked_sheets.
    unlinked_sheets = RecognizeGrid(grid, recognition).warnings.size();
    rows = grid.RowCount();
    // Reading the last row keeps the compiler from discarding the recognised grid.
    benchmark::DoNotOptimize(grid.GetText(rows, col::kReadingStage));
  }
  state.counters["rows"] = rows;
  state.counters["unlinked_sheets"] = static_cast<double>(unlinked_sheets);
  // Inverting the per-row rate reports time per loaded row instead of rows per second.
  state.counters["per_line"] =
      benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadAndRecognise)
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->ArgNames({"lines", "lettered"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dz
