// Start-up of the desktop program: one copy at a time, and a second copy that
// hands its file to the running one (two processes).
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/gui/startup.h"
#include "gui_test_main.h"

using namespace dz::gui;

class StartupTests : public QObject {
  Q_OBJECT

 private slots:
  void SecondCopyDoesNotGetTheLock() {
    QTemporaryDir lock_dir;
    const std::unique_ptr<QLockFile> first = LockSingleInstance(lock_dir.path());
    QVERIFY(first != nullptr);
    QVERIFY(LockSingleInstance(lock_dir.path()) == nullptr);
  }

  void FileToOpenIsMadeAbsolute() {
    const StartupOptions options =
        ParseStartupOptions({QStringLiteral("dizidoviz"), QStringLiteral("--open"), QStringLiteral("設計書.txt")});
    QVERIFY(options.ok);
    QCOMPARE(options.open_file, QDir::current().absoluteFilePath(QStringLiteral("設計書.txt")));
    QCOMPARE(ParseStartupOptions({QStringLiteral("dizidoviz")}).open_file, QString());
  }

  void QtOwnButtonsAreJapanese() {
    // The translations installed with Qt, or on Windows the program's own copy.
    QVERIFY(LoadJapaneseQtTexts(QCoreApplication::instance()));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("はい(&Y)"));
  }

  void SecondCopyHandsItsFileToTheRunningOneAndEnds() {
#ifdef Q_OS_WIN
    // Under wine the second copy does not find this test's lock (its temp
    // folder is not the one given); the packaged program's hand-over is tested
    // with two real copies (tests/windows/desktop_runs.sh).
    QSKIP("tested with two copies of the program by WindowsDesktopDrawsSample");
#endif
    // This test stands for the running copy; the program is started as the second.
    QTemporaryDir lock_dir;
    const std::unique_ptr<QLockFile> lock = LockSingleInstance(lock_dir.path());
    QVERIFY(lock != nullptr);
    RunningCopy running(lock_dir.path());
    QVERIFY(running.IsListening());
    QSignalSpy started(&running, &RunningCopy::secondCopyStarted);

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Where the lock lives (QDir::tempPath(): TMPDIR, on Windows TMP).
    environment.insert(QStringLiteral("TMPDIR"), lock_dir.path());
    environment.insert(QStringLiteral("TMP"), QDir::toNativeSeparators(lock_dir.path()));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(environment);
    second.setWorkingDirectory(lock_dir.path());
    second.start(QStringLiteral(DZ_GUI_PROGRAM),
                 {QStringLiteral("--config-dir"), lock_dir.path(), QStringLiteral("--open"), QStringLiteral("設計書.txt")});
    QVERIFY(second.waitForStarted());
    QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, 15000);
    // The path is made absolute in the second copy's folder.
    QCOMPARE(started[0][0].toString(), lock_dir.filePath(QStringLiteral("設計書.txt")));
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 15000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    // Without a file the running copy only comes to the front.
    second.setArguments({QStringLiteral("--config-dir"), lock_dir.path()});
    second.start();
    QTRY_COMPARE_WITH_TIMEOUT(started.count(), 2, 15000);
    QCOMPARE(started[1][0].toString(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 15000);
  }
};

DZ_GUI_TEST_MAIN(StartupTests)
#include "startup_tests.moc"
