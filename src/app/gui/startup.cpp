#include "app/gui/startup.h"

#include <QCommandLineParser>
#include <QDir>

namespace dz::gui {

std::unique_ptr<QLockFile> LockSingleInstance(const QString& lock_folder) {
  auto lock = std::make_unique<QLockFile>(QDir(lock_folder).filePath(QStringLiteral("dizidoviz.lock")));
  // A lock left by a copy that crashed is taken over (QLockFile checks whether
  // its process still runs).
  if (!lock->tryLock(0)) return nullptr;
  return lock;
}

StartupOptions ParseStartupOptions(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("DIZidoviz: design-document texts to the estimating system"));
  parser.addHelpOption();
  const QCommandLineOption config_dir(QStringLiteral("config-dir"),
                                      QStringLiteral("Folder of the settings files (default: the program's folder)."),
                                      QStringLiteral("DIR"));
  const QCommandLineOption open(QStringLiteral("open"), QStringLiteral("Load and recognise this text file at start."),
                                QStringLiteral("FILE"));
  const QCommandLineOption grab(QStringLiteral("grab"),
                                QStringLiteral("Save a picture of the main window to this PNG file and end."),
                                QStringLiteral("PNG"));
  parser.addOptions({config_dir, open, grab});
  StartupOptions options;
  if (!parser.parse(arguments)) {
    options.ok = false;
    options.error = parser.errorText();
    return options;
  }
  if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
  options.config_dir = parser.value(config_dir);
  options.open_file = parser.value(open);
  options.grab_file = parser.value(grab);
  return options;
}

}  // namespace dz::gui
