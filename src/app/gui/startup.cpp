#include "app/gui/startup.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocalSocket>
#include <QTranslator>

namespace dz::gui {

namespace {

constexpr int kHandOverWaitMs = 3000;

// One name per lock folder, so that copies that share the lock find each other.
QString ServerName(const QString& lock_folder) {
#ifdef Q_OS_WIN
  const QByteArray folder = QDir(lock_folder).absolutePath().toUtf8();
  return QStringLiteral("dizidoviz-") +
         QString::fromLatin1(QCryptographicHash::hash(folder, QCryptographicHash::Sha1).toHex().left(16));
#else
  // The socket file beside the lock.
  return QDir(lock_folder).absoluteFilePath(QStringLiteral("dizidoviz.socket"));
#endif
}

}  // namespace

std::unique_ptr<QLockFile> LockSingleInstance(const QString& lock_folder) {
  auto lock = std::make_unique<QLockFile>(QDir(lock_folder).filePath(QStringLiteral("dizidoviz.lock")));
  // A lock left by a copy that crashed is taken over (QLockFile checks whether
  // its process still runs).
  if (!lock->tryLock(0)) return nullptr;
  return lock;
}

RunningCopy::RunningCopy(const QString& lock_folder, QObject* parent) : QObject(parent) {
  const QString name = ServerName(lock_folder);
  // A socket left by a copy that crashed would block the name; this copy holds
  // the lock, so no other copy listens there.
  QLocalServer::removeServer(name);
  server_.listen(name);
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      // The message is the path in UTF-8, ended by a line feed.
      auto buffer = std::make_shared<QByteArray>();
      connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf('\n');
        if (end < 0) return;
        const QString path = QString::fromUtf8(buffer->left(end));
        buffer->clear();
        socket->disconnectFromServer();
        emit secondCopyStarted(path);
      });
    }
  });
}

bool HandOverToRunningCopy(const QString& lock_folder, const QString& path) {
  QLocalSocket socket;
  socket.connectToServer(ServerName(lock_folder));
  if (!socket.waitForConnected(kHandOverWaitMs)) return false;
  const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
  socket.write(absolute.toUtf8() + '\n');
  if (!socket.waitForBytesWritten(kHandOverWaitMs)) return false;
  // The running copy closes the connection once it has the message.
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kHandOverWaitMs);
  return true;
}

bool LoadJapaneseQtTexts(QObject* application) {
  auto* translator = new QTranslator(application);
  const QLocale japanese(QLocale::Japanese, QLocale::Japan);
  // A static Windows build carries qtbase's translation as a resource; other
  // builds read the translations installed with Qt.
  const bool loaded =
      QFileInfo::exists(QStringLiteral(":/qt-translations"))
          ? translator->load(japanese, QStringLiteral("qtbase"), QStringLiteral("_"), QStringLiteral(":/qt-translations"))
          : translator->load(japanese, QStringLiteral("qt"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  if (!loaded) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  return true;
}

StartupOptions ParseStartupOptions(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("DIZidoviz: design-document texts to the estimating system"));
  parser.addHelpOption();
  const QCommandLineOption config_dir(QStringLiteral("config-dir"),
                                      QStringLiteral("Folder of the settings files (default: the program's folder)."),
                                      QStringLiteral("DIR"));
  const QCommandLineOption open(
      QStringLiteral("open"),
      QStringLiteral("Open this file at start: a text file is loaded and recognised, a grid file reopened."),
      QStringLiteral("FILE"));
  const QCommandLineOption grab(QStringLiteral("grab"),
                                QStringLiteral("Save a picture of the main window to this PNG file and end."),
                                QStringLiteral("PNG"));
  const QCommandLineOption row(QStringLiteral("row"),
                               QStringLiteral("After --open, go to this grid row (the PDF pane shows its page)."),
                               QStringLiteral("N"));
  parser.addOptions({config_dir, open, row, grab});
  StartupOptions options;
  if (!parser.parse(arguments)) {
    options.ok = false;
    options.error = parser.errorText();
    return options;
  }
  if (parser.isSet(QStringLiteral("help"))) parser.showHelp(0);
  options.config_dir = parser.value(config_dir);
  // The file is named as the current folder sees it; the program remembers
  // its folder, so it keeps the whole path.
  if (!parser.value(open).isEmpty()) options.open_file = QFileInfo(parser.value(open)).absoluteFilePath();
  options.grab_file = parser.value(grab);
  if (parser.isSet(row)) {
    bool number = false;
    options.row = parser.value(row).toInt(&number);
    if (!number || options.row < 1) {
      options.ok = false;
      options.error = QStringLiteral("--row needs a grid row number (1 or more): ") + parser.value(row);
    }
  }
  return options;
}

}  // namespace dz::gui
