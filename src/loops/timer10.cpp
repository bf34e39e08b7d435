#include "loops/timer10.h"

#include <exception>

#include <QLoggingCategory>

#include "core/paradas.h"
#include "files/eventos.h"
#include "files/log.h"
#include "files/statustxt.h"
#include "loops/progreso.h"
#include "web/informes.h"

namespace {

// Failures this unit absorbs, off by default (QT_LOGGING_RULES="trazavuelo.*=true").
Q_LOGGING_CATEGORY(lcTimer10, "trazavuelo.timer10", QtCriticalMsg)

}  // namespace

FinCiclo cicloTimer10() {
    if (debeParar(Parada::Bucles)) return FinCiclo::Terminar;
    // The flags in memory are the live truth while the program runs: the cycle saves them and never
    // reloads them from the file, which would undo what the display loop latched since the last write.
    try {
        // A leg that was not flown (the display loop cuts a jump it sees; this one came across a restart) is not
        // counted, and the flight's record keeps it.
        if (const auto salto = DistanciaRecorrida()) anotarEvento({TipoEvento::Salto, detalleSalto(*salto)});
        ModVueloActivo([] { return debeParar(Parada::Bucles); });
        EscribirStatus();
    } catch (const std::exception& error) {
        qCWarning(lcTimer10).noquote() << "ciclo:" << error.what();
        EscribirLog("Error en timer10 - main linea 187");
    }
    return FinCiclo::Seguir;
}

void timer10(std::chrono::milliseconds periodo) {
    while (cicloTimer10() == FinCiclo::Seguir) esperarOParar(periodo, Parada::Bucles);
}
