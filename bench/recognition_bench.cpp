// Loading and recognising a long design document: a breakdown whose items each
// refer to a detail sheet, followed by the detail sheets, repeated until the
// document has the wanted number of lines. Reports the time per line.
#include <benchmark/benchmark.h>

#include <string>

#include "config/settings.h"
#include "grid/grid.h"
#include "loading/text_loader.h"
#include "recognition/recognizer.h"
#include "text/numbers.h"

namespace dz {
namespace {

constexpr int kBreakdownLinesPerSheet = 2;
constexpr int kSheetLines = 12;

void AddLine(Text& text, std::initializer_list<TextView> fields) {
  bool first = true;
  for (TextView field : fields) {
    if (!first) text += u'\t';
    text += field;
    first = false;
  }
  text += u"\r\n";
}

// A plain-layout document of about `lines` lines.
Text SyntheticDocument(int lines) {
  const int sheets = std::max(1, (lines - 30) / (kBreakdownLinesPerSheet + kSheetLines));
  Text text;
  AddLine(text, {U("美浜台市　都市整備部　道路河川課")});
  AddLine(text, {U("工　事　名"), U("令和６年度　市道本町線舗装修繕工事")});
  AddLine(text, {U("工事箇所"), U("美浜台市本町一丁目　地内")});
  AddLine(text, {U("本工事費内訳書")});
  AddLine(text, {U("費目・工種・種別・細別・規格"), U("単位"), U("数量"), U("単価"), U("金額"), U("摘要")});
  AddLine(text, {U("‐道路改良"), U("式"), u"1", u"", u"", u""});
  AddLine(text, {U("‐‐舗装工"), U("式"), u"1", u"", u"", u""});
  AddLine(text, {U("‐‐‐舗装修繕工"), U("式"), u"1", u"", u"", u""});
  for (int k = 1; k <= sheets; ++k) {
    const Text number = IntText(k);
    AddLine(text, {U("表層工"), u"", u"", u"", u"", u""});
    AddLine(text, {U("密粒度アスコン　ｔ＝５０ｍｍ"), U("ｍ２"), IntText(100 + k % 400), u"", u"",
                   U("明第") + number + U("号")});
  }
  for (const char* line : {"直接工事費", "共通仮設費", "共通仮設費計", "純工事費", "現場管理費", "工事原価",
                           "一般管理費等", "工事価格", "消費税相当額", "工事費計"}) {
    AddLine(text, {U(line), U("式"), u"1", u"", u"", u""});
  }
  for (int k = 1; k <= sheets; ++k) {
    AddLine(text, {U("明　細　表　　第　") + IntText(k) + U("　号")});
    AddLine(text, {U("表層工　密粒度アスコン　ｔ＝５０ｍｍ"
                     "                                                １００ｍ２当り")});
    AddLine(text, {U("名　　称"), U("規　　格"), U("数　量"), U("単位"), U("単　価"), U("金　額"), U("摘　　要")});
    AddLine(text, {U("アスファルト混合物"), U("密粒度（１３）"), U("１２．６"), U("ｔ"), u"", u"", u""});
    AddLine(text, {U("タックコート"), U("ＰＫ－４"), U("４３"), U("Ｌ"), u"", u"", u""});
    AddLine(text, {U("アスファルトフィニッシャ運転"), U("排出ガス対策型"), U("０．１２"), U("日"), u"", u"", u""});
    AddLine(text, {U("特殊作業員"), u"", U("０．８"), U("人"), u"", u"", u""});
    AddLine(text, {U("普通作業員"), u"", U("１．６"), U("人"), u"", u"", u""});
    AddLine(text, {U("軽油"), U("１．２号　パトロール給油"), U("１８"), U("Ｌ"), u"", u"", u""});
    AddLine(text, {U("諸雑費"), u"", u"", u"", u"", u"", u""});
    AddLine(text, {U("３％")});
    AddLine(text, {U("計"), u"", u"", u"", u"", u"", u""});
  }
  return text;
}

// Counts the sheets that nothing refers to (none in the synthetic document).
class CountingReporter : public RecognitionReporter {
 public:
  void Warning(const Text&, const Text&) override { ++warnings; }
  void Progress(int, int) override {}
  int warnings = 0;
};

void BM_LoadAndRecognise(benchmark::State& state) {
  const Text document = SyntheticDocument(static_cast<int>(state.range(0)));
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
BENCHMARK(BM_LoadAndRecognise)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dz
