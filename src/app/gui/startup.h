// Start-up of the desktop program: the one-copy rule, the hand-over from a
// second copy to the running one, Qt's own Japanese texts and the command line.
#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace dz::gui {

// Holds the lock that marks the running copy; null when another copy holds it
// already (the second copy then ends at once).
std::unique_ptr<QLockFile> LockSingleInstance(const QString& lock_folder);

// The running copy's side of the hand-over: it listens for a second copy,
// which sends the file it was asked to open (or nothing) and ends.
class RunningCopy : public QObject {
  Q_OBJECT

 public:
  // Listens under a name made from `lock_folder`, the folder of the lock.
  explicit RunningCopy(const QString& lock_folder, QObject* parent = nullptr);
  bool IsListening() const { return server_.isListening(); }

 signals:
  // A second copy was started: come to the front and open `path` (empty when
  // it was started without a file).
  void secondCopyStarted(const QString& path);

 private:
  QLocalServer server_;
};

// The second copy's side: hands `path` (made absolute; may be empty) to the
// running copy. False when no running copy answered in time.
bool HandOverToRunningCopy(const QString& lock_folder, const QString& path);

// Qt's own texts (file dialogs, the buttons はい, いいえ, OK, キャンセル) in
// Japanese; false when the translations are not installed.
bool LoadJapaneseQtTexts(QObject* application);

struct StartupOptions {
  QString config_dir;  // the settings folder; the program's own folder when empty
  QString open_file;   // a text file or grid file to open at start (made absolute)
  QString grab_file;   // save a picture of the main window there and end
  int row = 0;         // after --open, make this grid row the current one (0: the first)
  bool ok = true;
  QString error;
};

// --config-dir DIR, --open FILE, --row N, --grab PNG.
StartupOptions ParseStartupOptions(const QStringList& arguments);

}  // namespace dz::gui
