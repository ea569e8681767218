// The review list against the recognition it follows, on a long realistic
// document: the bridge sample repeated until it has the wanted number of
// lines. The review should cost a small fraction of the recognition.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "config/settings.h"
#include "grid/grid.h"
#include "loading/text_loader.h"
#include "recognition/recognition.h"
#include "review/review.h"
#include "text/utf.h"

namespace dz {
namespace {

// The bridge sample, repeated to at least `lines` lines.
Text LongDocument(int lines) {
  std::ifstream in(std::string(DZ_SAMPLES_DIR) + "/bridge_midsize.txt", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  const Text one = DecodeUtf16Le(bytes.str());
  const int one_lines = std::max<int>(1, static_cast<int>(std::count(one.begin(), one.end(), u'\n')));
  Text text;
  for (int n = 0; n < lines; n += one_lines) text += one;
  return text;
}

// Loads and recognises the document into `grid`; returns what the recognition found.
RecognitionResult LoadAndRecognise(const Text& document, const Settings& settings, Grid& grid) {
  LoadOptions options;
  options.ignore_list = settings.ignore_list;
  const LoadResult loaded = LoadText(document, grid, options);
  RecognitionOptions recognition;
  recognition.settings = &settings;
  recognition.loaded_lines = loaded.rows;
  return RecognizeGrid(grid, recognition);
}

void PerLine(benchmark::State& state, int rows) {
  state.counters["rows"] = rows;
  state.counters["per_line"] = benchmark::Counter(
      static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Recognition(benchmark::State& state) {
  const Text document = LongDocument(static_cast<int>(state.range(0)));
  const Settings settings;
  int rows = 0;
  for (auto _ : state) {
    Grid grid;
    LoadAndRecognise(document, settings, grid);
    rows = grid.RowCount();
    benchmark::DoNotOptimize(grid.GetText(rows, col::kReadingStage));
  }
  PerLine(state, rows);
}
BENCHMARK(BM_Recognition)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Review(benchmark::State& state) {
  const Text document = LongDocument(static_cast<int>(state.range(0)));
  const Settings settings;
  Grid grid;
  const RecognitionResult recognition = LoadAndRecognise(document, settings, grid);
  ReviewInput input;
  input.grid = &grid;
  input.unlinked_sheet_rows = recognition.unlinked_sheet_rows;
  input.start_codes = settings.start_codes;
  size_t findings = 0;
  for (auto _ : state) {
    findings = ReviewGrid(input).size();
    benchmark::DoNotOptimize(findings);
  }
  PerLine(state, grid.RowCount());
  state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(BM_Review)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dz
