// The conversion's grid walk over synthetic recognised documents: a breakdown
// part and a detail part with a unit-price sheet every ten rows, whose lines
// refer to other sheets and to temporary unit prices. The cost per row should
// stay flat from 10,000 to 100,000 rows.
#include <benchmark/benchmark.h>

#include "conversion/convert_grid.h"
#include "text/numbers.h"

namespace {

using dz::Text;

void FillDocument(dz::Grid& grid, int rows) {
  grid.SetRowCount(rows);
  auto set = [&](int r, int c, Text text) { grid.SetText(r, c, std::move(text)); };
  set(1, 1, u"-999");
  set(1, 2, u"市道 1号線 舗装工事");
  set(1, 7, u"-3");
  set(2, 1, u"-998");
  set(2, 2, u"北町 地内");
  const int breakdown_end = rows / 5;
  set(3, 1, u"-1");
  set(3, 2, u"道路改良");
  set(3, 7, u"0");
  for (int r = 4; r <= breakdown_end; ++r) {
    set(r, 2, u"舗装工");
    set(r, 4, dz::IntText(r % 97 + 1));
    set(r, 5, u"m2");
    set(r, 6, dz::IntText(r % 7 == 0 ? 4001 + r % 50 : r % 900 + 1));
  }
  int sheet = 0;
  for (int r = breakdown_end + 1; r <= rows; ++r) {
    if ((r - breakdown_end) % 10 == 1) {
      ++sheet;
      set(r, 1, dz::IntText(sheet));
      set(r, 2, u"舗装工");
      set(r, 3, u"表層 t=5cm");
      set(r, 4, u"100");
      set(r, 5, u"m2");
      set(r, 7, u"4");
      continue;
    }
    set(r, 2, u"アスファルト混合物");
    set(r, 3, u"密粒度 13");
    set(r, 4, u"12.5");
    set(r, 5, u"t");
    int kind = r % 10;
    Text detail = kind == 3 ? dz::IntText(100000 + r % 2000 + 1)   // another sheet
                  : kind == 5 ? dz::IntText(4001 + r % 3000)      // a temporary unit price
                  : kind == 7 ? Text(u"-" + dz::IntText(r % 40 + 1))
                              : dz::IntText(r % 5000 + 1);
    set(r, 6, detail);
  }
}

void BM_ConvertGrid(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  dz::Grid grid;
  FillDocument(grid, rows);
  dz::Settings settings;
  settings.data_area = u"/data/";
  settings.system_kind = u"1";
  dz::ConversionInput input;
  input.grid = &grid;
  input.settings = &settings;
  input.date = u"2018/11/05";
  for (auto _ : state) {
    dz::DataFiles files([](const std::string&) -> dz::Result<std::optional<std::string>> {
      return std::optional<std::string>();
    });
    dz::ProjectNumbers conversion;
    conversion.project_number = 123;
    conversion.base_name = dz::ProjectBaseName(123);
    const dz::Failure failure = dz::ConvertGrid(input, conversion, files);
    if (failure.failed()) state.SkipWithError(failure.reason.c_str());
    benchmark::DoNotOptimize(files.Changes());
  }
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ConvertGrid)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
