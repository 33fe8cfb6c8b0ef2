// The main of the script tests: the script's dialogs are real Qt boxes, so the tests run inside
// one QApplication, on the GUI thread's COM apartment as the program enters it at start-up.
#include "platform/com/Apartment.h"
#include "tests/support/QtEnvironment.h"
#include "tests/support/QtWarnings.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    kvtest::PrepareQtEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    kvtest::InstallQtWarningCheck();
    QApplication app(argc, argv);
    CoInitialize(nullptr);
    const int result = RUN_ALL_TESTS();
    CoUninitialize();
    return result;
}
