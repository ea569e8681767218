// Loading and recognising a long generated design document, in both layouts.
// Reports the time per line.
#include <benchmark/benchmark.h>

#include <string>

#include "config/settings.h"
#include "grid/grid.h"
#include "loading/text_loader.h"
#include "recognition/recognizer.h"
#include "document_generator.h"

namespace dz {
namespace {

// Counts the sheets that nothing refers to.
class CountingReporter : public RecognitionReporter {
 public:
  void Warning(const Text&, const Text&) override { ++warnings; }
  void Progress(int, int) override {}
  int warnings = 0;
};

void BM_LoadAndRecognise(benchmark::State& state) {
  const Text document = bench::GenerateDocument(static_cast<int>(state.range(0)),
                                                 state.range(1) ? bench::Layout::kLettered : bench::Layout::kPlain);
  const Settings settings;
  int rows = 0;
  CountingReporter reporter;
  for (auto _ : state) {
    reporter.warnings = 0;
    Grid grid;
    LoadOptions options;
    options.ignore_list = settings.ignore_list;
    LoadResult loaded = LoadText(document, grid, options);
    RecognitionState recognition;
    RecognitionContext context;
    context.grid = &grid;
    context.settings = &settings;
    context.loaded_lines = loaded.rows;
    context.reporter = &reporter;
    Recognizer(recognition, context).RecognizeRows();
    rows = grid.RowCount();
    benchmark::DoNotOptimize(grid.GetText(rows, col::kMode));
  }
  state.counters["rows"] = rows;
  state.counters["unlinked_sheets"] = reporter.warnings;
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
