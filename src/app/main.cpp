// The entry: the command line, the process's platform settings, then the run (app/arranque.h).

#include <QApplication>
#include <QIcon>

#include "app/arranque.h"
#include "app/recursos.h"
#include "app/sistema.h"

int main(int argc, char** argv) {
    // Only a command line with arguments is answered on the console (--version, --help).
    if (argc > 1) usarConsolaPadre();
    if (const auto estado = atenderOpciones(argc, argv)) return *estado;
    fijarIdentidadAplicacion();
    prepararPlataforma();
    QApplication aplicacion(argc, argv);
    QApplication::setWindowIcon(iconoVentana(resolver_ruta("icons/hand.ico"), 64));
    return ejecutarTrazavuelo();
}
