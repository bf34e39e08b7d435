// The entry of every test program: a Qt application object (QSettings, QSaveFile and the window need one).

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "comun/sanitizador.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication aplicacion(argc, argv);
    return RUN_ALL_TESTS();
}
