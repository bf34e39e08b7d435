#include "loops/etiquetas.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>

#include <QLoggingCategory>

#include "core/numeros.h"
#include "core/paradas.h"
#include "core/variables.h"
#include "files/traza.h"
#include "flight/distancias.h"
#include "flight/fases.h"
#include "flight/status.h"
#include "flight/toma.h"
#include "loops/informes_unicos.h"
#include "loops/pagina_inicio.h"
#include "sim/xpdata.h"
#include "web/crucero.h"

namespace {

// Failures this unit absorbs, off by default (QT_LOGGING_RULES="trazavuelo.*=true").
Q_LOGGING_CATEGORY(lcEtiquetas, "trazavuelo.etiquetas", QtCriticalMsg)

constexpr std::chrono::milliseconds kPeriodoEtiquetas{1000};
constexpr std::int64_t kMitadDeRutaPorCiento = 50;

bool abandonarBucle() { return debeParar(Parada::Bucles); }

// Steps 2 to 7, one failure scope: a failure ends the pass. Changes gathered before a failure still reach
// the window.
FinPasada muestraYPantalla(const EntornoPasada& entorno) {
    Cambios cambios;
    Variables copia;
    bool respondida = false;
    try {
        respondida = DatosXP();
        setStatus();
        DistanciaOrigen();
        DistanciaDestino();
        Porcentaje();
        // The label shows the pass's second evaluation, the percentage a further call.
        const std::string status = setStatus();
        const std::int64_t porcentaje = Porcentaje();
        {
            Cerrojo cerrojo(cerrojoEstado);
            copia = variables;
        }
        // The track keeps what the simulator answered, once per sample: a silent simulator adds nothing to it, and
        // it ends with the PIREP, which writes traza.gpx from it.
        if (respondida && copia.muestraRecibida && !copia.Parar4) anotarTraza(copia, status);
        cambiosPaginaInicio(copia, status, porcentaje, cambios);
    } catch (const std::exception& error) {
        qCWarning(lcEtiquetas).noquote() << "pasada sin terminar:" << error.what();
        if (!cambios.empty()) entorno.entregar(std::move(cambios));
        throw;
    }
    if (leerParar4()) {
        entorno.entregar(std::move(cambios));
        return FinPasada::Terminar;
    }
    const std::string altitud = textoEntero(copia.altitud);
    // The pilot may be typing a new cruise level there: leave the field alone while it has the focus.
    cambios.push_back({CambioWidget::Tipo::TextoSiLibre, Control::LE_crucero, altitud});
    cambios.push_back(cambioTexto(Control::label_Crucero, altitud));
    entorno.entregar(std::move(cambios));
    return FinPasada::Seguir;
}

// Step 11: short final in the landing phase, with no touchdown captured for this flight yet.
bool armarVigilante() {
    Cerrojo cerrojo(cerrojoEstado);
    const Variables& v = variables;
    return v.Salida && v.Aterrizando == "1" && v.AGLMedido && enFinalCorta(v.AGL, v.VS) && !v.Parar3 && v.RToma == 0;
}

}  // namespace

FinPasada pasadaEtiquetas(const EntornoPasada& entorno) {
    if (leerParar5()) return FinPasada::Terminar;
    try {
        if (muestraYPantalla(entorno) == FinPasada::Terminar) return FinPasada::Terminar;
    } catch (const std::exception&) {
        return FinPasada::Seguir;  // logged where it failed
    }

    try {
        std::int64_t porcentaje = 0;
        {
            Cerrojo cerrojo(cerrojoEstado);
            porcentaje = variables.Porcentaje;
        }
        if (porcentaje >= kMitadDeRutaPorCiento && setStatus() == fase::kAscenso) CambiarCrucero(abandonarBucle);
    } catch (const std::exception& error) {
        qCWarning(lcEtiquetas).noquote() << "cambio automático de crucero:" << error.what();
    }
    try {
        enviarSalidaSiToca(abandonarBucle);
    } catch (const std::exception& error) {
        qCWarning(lcEtiquetas).noquote() << "salida.php:" << error.what();
    }
    try {
        enviarDespegueSiToca(abandonarBucle);
    } catch (const std::exception& error) {
        qCWarning(lcEtiquetas).noquote() << "Despegue.php:" << error.what();
    }
    try {
        if (armarVigilante() && !entorno.vigilanteArrancado()) entorno.arrancarVigilante();
    } catch (const std::exception& error) {
        qCWarning(lcEtiquetas).noquote() << "vigilante de la toma:" << error.what();
        std::puts("ERROR");
    }
    return FinPasada::Seguir;
}

void etiquetas(const EntornoPasada& entorno) {
    // A Parar4 that cuts the wait short still lets one more pass run up to its own test after the refresh. Passes
    // start a second apart, whatever a pass takes (a simulator frame at least): one sample, and one line of the
    // track, per second of flight.
    for (;;) {
        const auto inicio = std::chrono::steady_clock::now();
        if (pasadaEtiquetas(entorno) == FinPasada::Terminar) return;
        const auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(inicio + kPeriodoEtiquetas -
                                                                                 std::chrono::steady_clock::now());
        esperarOParar(std::max(resto, std::chrono::milliseconds(0)), Parada::Bucles);
    }
}
