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

// What a typed altitude may have around it.
constexpr const char* kEspacios = " \t";
// A flight level is hundreds of feet, at most three digits (FL999, 99900 ft).
constexpr std::int64_t kPiesPorNivel = 100;
constexpr std::size_t kMaximoCifrasNivel = 3;

std::string leerReserva() {
    Cerrojo cerrojo(cerrojoEstado);
    return variables.reservasID;
}

void fijarAltitud(std::int64_t pies) {
    Cerrojo cerrojo(cerrojoEstado);
    variables.altitud = pies;
}

}  // namespace

std::optional<std::int64_t> leerAltitudCrucero(const std::string& texto) {
    const std::size_t inicio = texto.find_first_not_of(kEspacios);
    if (inicio != std::string::npos && texto.size() - inicio >= 2 && (texto[inicio] == 'F' || texto[inicio] == 'f') &&
        (texto[inicio + 1] == 'L' || texto[inicio + 1] == 'l')) {
        const std::size_t fin = texto.find_last_not_of(kEspacios) + 1;
        std::size_t cifras = inicio + 2;
        if (cifras < fin && texto[cifras] == ' ') ++cifras;
        const std::string nivel = texto.substr(cifras, fin - cifras);
        if (nivel.empty() || nivel.size() > kMaximoCifrasNivel ||
            nivel.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return leerEntero(nivel) * kPiesPorNivel;
    }
    try {
        return leerEnteroEntre(texto, kAltitudCruceroMinimaFt, kAltitudCruceroMaximaFt);
    } catch (const std::exception& error) {
        qCWarning(lcCrucero).noquote() << "nivel de crucero tecleado:" << error.what();
        return std::nullopt;
    }
}

ResultadoCrucero cambiarCruceroManual(const std::string& texto) {
    const std::optional<std::int64_t> pies = leerAltitudCrucero(texto);
    if (!pies) return ResultadoCrucero::TextoNoValido;
    try {
        LeerWeb(peticionCambiarCrucero(leerReserva(), *pies));
    } catch (const std::exception& error) {
        qCWarning(lcCrucero).noquote() << "cambio de crucero:" << error.what();
        return ResultadoCrucero::SinRespuesta;
    }
    fijarAltitud(*pies);
    return ResultadoCrucero::Cambiado;
}

void CambiarCrucero(std::int64_t pies, const std::function<bool()>& abandonar) {
    std::string reservasID;
    {
        Cerrojo cerrojo(cerrojoEstado);
        reservasID = variables.reservasID;
    }
    // The phase rules subtract margins from the cruise altitude: never adopt one they cannot work with.
    if (pies < kAltitudCruceroMinimaFt || pies > kAltitudCruceroMaximaFt)
        throw std::runtime_error("CambiarCrucero.php: la altitud actual, " + textoEntero(pies) +
                                 " ft, está fuera de rango (de " + textoEntero(kAltitudCruceroMinimaFt) + " a " +
                                 textoEntero(kAltitudCruceroMaximaFt) + ")");
    LeerWeb(peticionCambiarCrucero(reservasID, pies), abandonar);
    fijarAltitud(pies);
}
