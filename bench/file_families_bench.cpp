// The writers of the estimating system's files on their own: registering
// unit prices (each one looked up in the code index first), sheet headings
// and detail lines. The cost per record should stay flat as the files grow.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "conversion/detail_files.h"
#include "conversion/unit_price_files.h"
#include "conversion/data_files.h"

namespace {

dz::DataFiles EmptyArea() {
  return dz::DataFiles([](const std::string&) -> dz::Result<std::optional<std::string>> {
    return std::optional<std::string>();
  });
}

// n references, half of them to codes registered already.
void BM_EnsureUnitPriceRecord(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    dz::DataFiles files = EmptyArea();
    dz::UnitPriceIndex index;
    dz::UnitPriceOptions options;
    options.date = u"2018/11/05";
    dz::ConversionItem item;
    item.name = u"残土処分費";
    item.kikaku = u"DID区間あり 運搬距離 5km";
    item.unit = u"m3";
    bool written = false;
    for (int i = 0; i < n; ++i) {
      item.item_number = 4001 + (i % (n / 2 + 1)) * 3;
      written = dz::EnsureUnitPriceRecord(files, index, u"0000001n", item, options).value;
    }
    benchmark::DoNotOptimize(written);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_EnsureUnitPriceRecord)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Unit(benchmark::kMillisecond);

// n sheet headings with ten detail lines each.
void BM_SheetsAndDetails(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    dz::DataFiles files = EmptyArea();
    dz::UnitPriceIndex index;
    dz::UnitPriceOptions options;
    options.lettered = true;
    dz::ConversionItem item;
    item.name = u"舗装工";
    item.unit = u"m2";
    item.per_quantity = 100;
    int64_t record = 0;
    for (int i = 1; i <= n; ++i) {
      item.item_number = i;
      benchmark::DoNotOptimize(dz::StartUnitPriceSheet(files, index, u"0000001n", item, options));
      for (int j = 0; j < 10; ++j) record = dz::WriteDetailRecord(files, u"0000001n", 100 + j, i, 12.5).value;
    }
    benchmark::DoNotOptimize(record);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SheetsAndDetails)->RangeMultiplier(4)->Range(1 << 8, 1 << 14)->Unit(benchmark::kMillisecond);

}  // namespace
