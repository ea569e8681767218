// The find and the editing commands on a large document: each find step and
// each whole-grid command stays linear in the number of cells.
#include <benchmark/benchmark.h>

#include "editing/find_text.h"
#include "editing/grid_editing.h"
#include "text/numbers.h"

namespace dz {
namespace {

Grid LargeGrid(int rows) {
  Grid grid;
  grid.SetRowCount(rows);
  for (int r = 1; r <= rows; ++r) {
    grid.SetText(r, col::kKind, r % 7 == 0 ? u"-3" : u"");
    grid.SetText(r, col::kName, u"コンクリート舗装工");
    grid.SetText(r, col::kQuantity, IntText(r));
    for (int k = 1; k <= 6; ++k) grid.SetText(r, col::Field(k), u"ｱｽﾌｧﾙﾄ 切削 t=5cm");
  }
  return grid;
}

// One full round without a hit: every cell is visited once.
void BM_FindNoHit(benchmark::State& state) {
  Grid grid = LargeGrid(static_cast<int>(state.range(0)));
  TextFinder finder;
  finder.SetSearchText(u"存在しない文字列");
  for (auto _ : state) benchmark::DoNotOptimize(finder.FindNext(grid));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FindNoHit)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

void BM_RaiseLevelsAndUndo(benchmark::State& state) {
  Grid grid = LargeGrid(static_cast<int>(state.range(0)));
  EditHistory history;
  for (auto _ : state) {
    history.Record(RaiseLevels(grid));
    history.Undo(grid);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RaiseLevelsAndUndo)->Arg(1000)->Arg(10000)->Arg(100000)->Complexity(benchmark::oN);

void BM_CutAndPasteBlock(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  Grid grid = LargeGrid(rows);
  const Block block{1, 1, rows, Grid::kColumns};
  for (auto _ : state) {
    CutResult cut = CutBlock(grid, block);
    benchmark::DoNotOptimize(PasteText(grid, block, cut.clipboard));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CutAndPasteBlock)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

}  // namespace
}  // namespace dz
