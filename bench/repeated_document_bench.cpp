// The review and the conversion of a document that repeats itself: the road
// sample over and over, so that the same unit-price names, sheet numbers,
// temporary unit prices and sundry codes come back thousands of times (every
// copy registers its unit prices again, and a negative code never finds the
// record it wrote before). Every lookup should cost the same however many
// duplicates there are: the time per line stays flat from 10,000 to 1,000,000
// lines.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "config/settings.h"
#include "conversion/convert_grid.h"
#include "conversion/record_layout.h"
#include "conversion/conversion_state.h"
#include "grid/grid.h"
#include "loading/text_loader.h"
#include "recognition/recognition.h"
#include "review/review.h"
#include "text/utf.h"

namespace dz {
namespace {

// The road sample (its byte-order mark left out), repeated to at least `lines` lines.
Text RepeatedRoad(int lines) {
  std::ifstream in(DZ_ROAD_SAMPLE, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  Text one = DecodeUtf16Le(bytes.str());
  if (!one.empty() && one.front() == u'\uFEFF') one.erase(0, 1);
  const int one_lines = std::max<int>(1, static_cast<int>(std::count(one.begin(), one.end(), u'\n')));
  Text text;
  text.reserve(one.size() * static_cast<size_t>(lines / one_lines + 1));
  for (int n = 0; n < lines; n += one_lines) text += one;
  return text;
}

// A loaded and recognised repeated document, made once per size for every
// benchmark of this file.
struct Recognised {
  Settings settings;
  Grid grid;
  RecognitionResult recognition;
};

const Recognised& RecognisedRoad(int lines) {
  static std::map<int, std::unique_ptr<Recognised>> made;
  std::unique_ptr<Recognised>& doc = made[lines];
  if (!doc) {
    doc = std::make_unique<Recognised>();
    LoadOptions options;
    options.ignore_list = doc->settings.ignore_list;
    const LoadResult loaded = LoadText(RepeatedRoad(lines), doc->grid, options);
    RecognitionOptions recognition;
    recognition.settings = &doc->settings;
    recognition.loaded_lines = loaded.rows;
    doc->recognition = RecognizeGrid(doc->grid, recognition);
  }
  return *doc;
}

void PerLine(benchmark::State& state, int rows) {
  state.counters["rows"] = rows;
  state.counters["per_line"] = benchmark::Counter(
      static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ReviewRepeated(benchmark::State& state) {
  const Recognised& doc = RecognisedRoad(static_cast<int>(state.range(0)));
  ReviewInput input;
  input.grid = &doc.grid;
  input.unlinked_sheet_rows = doc.recognition.unlinked_sheet_rows;
  input.start_codes = doc.settings.start_codes;
  for (auto _ : state) benchmark::DoNotOptimize(ReviewGrid(input).size());
  PerLine(state, doc.grid.RowCount());
}
BENCHMARK(BM_ReviewRepeated)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ConvertRepeated(benchmark::State& state) {
  const Recognised& doc = RecognisedRoad(static_cast<int>(state.range(0)));
  ConversionInput input;
  input.grid = &doc.grid;
  input.settings = &doc.settings;
  input.separate_flags = &doc.recognition.separate_flags;
  input.lettered = doc.recognition.lettered;
  input.date = u"2026/12/01";
  size_t unit_prices = 0;  // records of the unit-price file
  for (auto _ : state) {
    DataFiles files([](const std::string&) -> Result<std::optional<std::string>> { return std::optional<std::string>(); });
    ProjectNumbers numbers;
    numbers.project_number = 1;
    numbers.base_name = ProjectBaseName(1);
    if (const Failure failure = ConvertGrid(input, numbers, files); failure.failed()) state.SkipWithError(failure.reason.c_str());
    for (const DataFiles::Change& change : files.TakeChanges()) {
      if (change.name == ToUtf8(numbers.base_name) + ".RDM") unit_prices = change.bytes.size() / static_cast<size_t>(UnitPriceLayout().length);
    }
  }
  PerLine(state, doc.grid.RowCount());
  state.counters["unit_prices"] = static_cast<double>(unit_prices);
}
BENCHMARK(BM_ConvertRepeated)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dz
