// The entry of the test programs that build real widgets (run with QT_QPA_PLATFORM=offscreen; on Windows, and so
// under Wine, with the system's own platform, since Qt's offscreen one finds no fonts there).

#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

#include "comun/sanitizador.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
#ifndef _WIN32
    // Test discovery runs the program outside ctest's environment: never depend on a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // The window's place goes to a settings folder of the tests, never the user's.
    QStandardPaths::setTestModeEnabled(true);
    QApplication aplicacion(argc, argv);
    return RUN_ALL_TESTS();
}
