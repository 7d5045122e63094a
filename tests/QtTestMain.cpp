// Test entry of the programs that paint through Qt or drive its widgets: the plain entry's start
// as the programs start and its private settings folder, then an offscreen application object
// before any test. KORVANE_TEST_WIDGETS makes it a QApplication (widgets need one); otherwise a
// QGuiApplication is enough to paint.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/FileSizeSignal.h"
#include "tests/TempFolder.h"

#ifdef KORVANE_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char** argv) {
    IgnoreFileSizeSignal();
    ::testing::InitGoogleTest(&argc, argv);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const TestConfigHome home;  // no folder: the program ends here, before any test runs
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
