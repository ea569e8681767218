// The desktop program dizidoviz.
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

#include "app/gui/grid_view.h"
#include "app/gui/main_window.h"
#include "app/gui/qt_text.h"
#include "app/gui/startup.h"
#include "app/version.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("dizidoviz"));
  // No display name: the window system would append it to every window title.
  QApplication::setApplicationVersion(QLatin1String(dz::ProgramVersion()));
  dz::gui::LoadJapaneseQtTexts(&app);

  const dz::gui::StartupOptions options = dz::gui::ParseStartupOptions(QApplication::arguments());
  if (!options.ok) {
    std::fprintf(stderr, "%s\n", qPrintable(options.error));
    return 2;
  }
  // Only one copy runs at a time; a second one hands its file to the running
  // copy, which comes to the front, and ends without a window.
  const QString lock_folder = QDir::tempPath();
  const std::unique_ptr<QLockFile> lock = dz::gui::LockSingleInstance(lock_folder);
  if (!lock) {
    if (dz::gui::HandOverToRunningCopy(lock_folder, options.open_file)) return 0;
    // The running copy did not take the file: say so, rather than end as if
    // it had been opened.
    QMessageBox::warning(nullptr, QStringLiteral("DIZidoviz"),
                         QStringLiteral("DIZidoviz はすでに起動していますが、応答がありません。\n"
                                        "起動中のウィンドウを確認してから、もう一度開いてください。"));
    return 1;
  }

  dz::gui::MainWindowOptions window_options;
  window_options.settings_folder =
      options.config_dir.isEmpty() ? QCoreApplication::applicationDirPath() : options.config_dir;
  dz::gui::MainWindow window(window_options);
  dz::gui::RunningCopy running(lock_folder);
  QObject::connect(&running, &dz::gui::RunningCopy::secondCopyStarted, &window, [&window](const QString& path) {
    window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window.show();
    window.raise();
    window.activateWindow();
    window.OpenDocument(path);
  });
  window.show();

  if (!options.open_file.isEmpty()) window.OpenDocument(options.open_file);
  if (options.row > 0 && options.row <= window.session().grid().RowCount()) window.gridView()->GoToCell(options.row, 2);
  if (!options.grab_file.isEmpty()) {
    QTimer::singleShot(500, &window, [&window, &options] {
      const bool saved = window.grab().save(options.grab_file, "PNG");
      if (!saved) std::fprintf(stderr, "cannot write %s\n", qPrintable(options.grab_file));
      QApplication::exit(saved ? 0 : 1);
    });
  }
  return QApplication::exec();
}
