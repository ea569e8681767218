// The desktop program against the same work without a window: loading and
// recognising a long generated document until the grid is shown, and
// recognising it again ("再認識"). The session benchmarks are what the command
// line does for the same document; the window benchmarks add the grid model,
// the view, the review panel and the side panels.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <string>

#include "app/gui/main_window.h"
#include "app/gui/qt_text.h"
#include "app/session.h"
#include "app/user_interface.h"
#include "document_generator.h"

namespace dz {
namespace {

// One generated text file per size and layout, written once for the whole run.
class Documents {
 public:
  static const QString& Path(int lines, bool lettered) {
    static Documents documents;
    const QString key = QStringLiteral("%1_%2").arg(lines).arg(lettered ? 1 : 0);
    auto found = documents.paths_.find(key);
    if (found != documents.paths_.end()) return found->second;
    const QString path = documents.folder_.filePath(key + QStringLiteral(".txt"));
    const std::string bytes = bench::EncodeTextFile(
        bench::GenerateDocument(lines, lettered ? bench::Layout::kLettered : bench::Layout::kPlain));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
                                                static_cast<qint64>(bytes.size())) {
      qFatal("cannot write %s", qPrintable(path));
    }
    return documents.paths_.emplace(key, path).first->second;
  }
  static QString Folder() {
    static QTemporaryDir settings;
    return settings.path();
  }

 private:
  QTemporaryDir folder_;
  std::map<QString, QString> paths_;
};

void SetRows(benchmark::State& state, int rows) {
  state.counters["rows"] = rows;
  state.counters["per_row"] = benchmark::Counter(
      static_cast<double>(rows), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The generated document of the benchmark's arguments (lines, lettered).
Text DocumentOf(const benchmark::State& state) {
  return gui::T(Documents::Path(static_cast<int>(state.range(0)), state.range(1) != 0));
}

// Loads and recognises the document in a session without a window, as the
// command line does.
bool LoadInSession(DocumentSession& session, const Text& path) {
  session.SetSettingsFolder(Documents::Folder().toStdString());
  session.ReadSettings();
  session.ChooseTextFile(path, false);
  return session.LoadAndRecognize({}).load.ok();
}

// The main window, shown, with a user interface that answers every question
// with its default (no dialog waits for a person).
struct ShownWindow {
  ShownWindow() : window(Options(ui)) {
    window.show();
    QApplication::processEvents();
  }
  static gui::MainWindowOptions Options(ScriptedUserInterface& ui) {
    gui::MainWindowOptions options;
    options.settings_folder = Documents::Folder();
    options.ui = &ui;
    return options;
  }
  ScriptedUserInterface ui;
  gui::MainWindow window;
};

void BM_SessionLoadAndRecognize(benchmark::State& state) {
  const Text path = DocumentOf(state);
  int rows = 0;
  for (auto _ : state) {
    DocumentSession session;
    if (!LoadInSession(session, path)) state.SkipWithError("the document did not load");
    rows = session.grid().RowCount();
  }
  SetRows(state, rows);
}

void BM_WindowLoadAndRecognize(benchmark::State& state) {
  const Text path = DocumentOf(state);
  ShownWindow shown;
  int rows = 0;
  for (auto _ : state) {
    if (!shown.window.OpenTextFile(path)) state.SkipWithError("the document did not load");
    QApplication::processEvents();  // the grid is laid out and painted
    rows = shown.window.session().grid().RowCount();
  }
  SetRows(state, rows);
}

void BM_SessionRecognizeAgain(benchmark::State& state) {
  DocumentSession session;
  if (!LoadInSession(session, DocumentOf(state))) state.SkipWithError("the document did not load");
  for (auto _ : state) session.RecognizeDocument({});
  SetRows(state, session.grid().RowCount());
}

void BM_WindowRecognizeAgain(benchmark::State& state) {
  ShownWindow shown;
  if (!shown.window.OpenTextFile(DocumentOf(state))) state.SkipWithError("the document did not load");
  QApplication::processEvents();
  for (auto _ : state) {
    shown.window.RecognizeAgain();
    QApplication::processEvents();
  }
  SetRows(state, shown.window.session().grid().RowCount());
}

#define DZ_DESKTOP_BENCHMARK(name)                                             \
  BENCHMARK(name)                                                              \
      ->ArgsProduct({{100000}, {0, 1}})                                        \
      ->ArgNames({"lines", "lettered"})                                        \
      ->Unit(benchmark::kMillisecond)                                          \
      ->Iterations(3)
DZ_DESKTOP_BENCHMARK(BM_SessionLoadAndRecognize);
DZ_DESKTOP_BENCHMARK(BM_WindowLoadAndRecognize);
DZ_DESKTOP_BENCHMARK(BM_SessionRecognizeAgain);
DZ_DESKTOP_BENCHMARK(BM_WindowRecognizeAgain);

}  // namespace
}  // namespace dz

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
