// The entry of every test program: a Qt application object (QSettings, QSaveFile and the window need one).

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "comun/sanitizador.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication aplicacion(argc, argv);
    return RUN_ALL_TESTS();
}
