#include "web/crucero.h"

#include <cstdint>
#include <stdexcept>

#include <QLoggingCategory>

#include "core/numeros.h"
#include "core/variables.h"
#include "web/catalogo.h"
#include "web/cliente.h"
#include "web/identificacion.h"

namespace {

// Failures this unit absorbs, off by default (QT_LOGGING_RULES="trazavuelo.*=true").
Q_LOGGING_CATEGORY(lcCrucero, "trazavuelo.crucero", QtCriticalMsg)

std::string leerReserva() {
    Cerrojo cerrojo(cerrojoEstado);
    return variables.reservasID;
}

void fijarAltitud(std::int64_t pies) {
    Cerrojo cerrojo(cerrojoEstado);
    variables.altitud = pies;
}

}  // namespace

bool cambiarCruceroManual(const std::string& texto) {
    std::int64_t pies = 0;
    try {
        pies = leerEnteroEntre(texto, kAltitudCruceroMinimaFt, kAltitudCruceroMaximaFt);
    } catch (const std::exception& error) {
        qCWarning(lcCrucero).noquote() << "nivel de crucero tecleado:" << error.what();
        return false;
    }
    try {
        LeerWeb(peticionCambiarCrucero(leerReserva(), pies));
    } catch (const std::exception& error) {
        qCWarning(lcCrucero).noquote() << "cambio de crucero:" << error.what();
        return false;
    }
    fijarAltitud(pies);
    return true;
}

void CambiarCrucero(const std::function<bool()>& abandonar) {
    std::string reservasID;
    std::int64_t pies = 0;
    {
        Cerrojo cerrojo(cerrojoEstado);
        reservasID = variables.reservasID;
        pies = variables.MSL;
    }
    // The phase rules subtract margins from the cruise altitude: never adopt one they cannot work with.
    if (pies < kAltitudCruceroMinimaFt || pies > kAltitudCruceroMaximaFt)
        throw std::runtime_error("CambiarCrucero.php: la altitud actual, " + textoEntero(pies) +
                                 " ft, está fuera de rango (de " + textoEntero(kAltitudCruceroMinimaFt) + " a " +
                                 textoEntero(kAltitudCruceroMaximaFt) + ")");
    LeerWeb(peticionCambiarCrucero(reservasID, pies), abandonar);
    fijarAltitud(pies);
}
