// Start-up of the desktop program: the one-copy rule and the command line.
#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <memory>

namespace dz::gui {

// Holds the lock that marks the running copy; null when another copy holds it
// already (the second copy then ends at once).
std::unique_ptr<QLockFile> LockSingleInstance(const QString& lock_folder);

struct StartupOptions {
  QString config_dir;  // the settings folder; the program's own folder when empty
  QString open_file;   // a text file to load and recognise at start
  QString grab_file;   // save a picture of the main window there and end
  bool ok = true;
  QString error;
};

// --config-dir DIR, --open FILE, --grab PNG.
StartupOptions ParseStartupOptions(const QStringList& arguments);

}  // namespace dz::gui
