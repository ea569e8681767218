// main() of a Qt test program that runs without a display.
#pragma once

#include <QApplication>
#include <QTest>

// Chooses the offscreen platform only when QT_QPA_PLATFORM is unset, so tests run without a
// display while an explicitly chosen platform still wins. It is set before QApplication is built,
// because QApplication reads it.
#define DZ_GUI_TEST_MAIN(TestClass)                                                  \
  int main(int argc, char* argv[]) {                                                 \
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen"); \
    QApplication app(argc, argv);                                                    \
    TestClass test;                                                                  \
    return QTest::qExec(&test, argc, argv);                                          \
  }
