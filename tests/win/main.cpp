// The dialog tests drive real Qt boxes, so the tests run inside one QApplication.
#include <QApplication>

#include "tests/support/QtEnvironment.h"
#include "tests/support/QtWarnings.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    kvtest::PrepareQtEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    kvtest::InstallQtWarningCheck();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
