#include "loops/timer002.h"

#include <chrono>
#include <exception>

#include <QLoggingCategory>

#include "core/numeros.h"
#include "core/paradas.h"
#include "core/variables.h"
#include "files/statustxt.h"
#include "flight/toma.h"
#include "sim/xpdata.h"
#include "web/catalogo.h"
#include "web/cliente.h"

namespace {

// Failures this unit absorbs, off by default (QT_LOGGING_RULES="trazavuelo.*=true").
Q_LOGGING_CATEGORY(lcVigilante, "trazavuelo.vigilante", QtCriticalMsg)

constexpr std::chrono::milliseconds kPeriodoVigilante{20};
constexpr std::int64_t kFinalCortaFt = 50;

bool abandonarVigilante() { return debeParar(Parada::Todo); }

struct Lectura {
    std::int64_t AGL, VS;
};

// The watcher's own reading; when it fails, the live loop's latest sample, if any sample has measured it.
bool leer(Lectura& lectura) {
    try {
        const AlturaVS medida = LeerAlturaVS();
        lectura = {medida.AGL, medida.VS};
        return true;
    } catch (const std::exception& error) {
        qCWarning(lcVigilante).noquote() << "lectura del vigilante:" << error.what();
        Cerrojo cerrojo(cerrojoEstado);
        if (!variables.AGLMedido) return false;
        lectura = {variables.AGL, variables.VS};
        return true;
    }
}

// The aircraft's height as this run has seen it: a contact counts only after it was seen in the air.
void notarAltura(std::int64_t agl) {
    if (agl <= kSueloFt) return;
    Cerrojo cerrojo(cerrojoEstado);
    variables.vistoEnElAire = true;
}

bool vistoEnElAire() {
    Cerrojo cerrojo(cerrojoEstado);
    return variables.vistoEnElAire;
}

// Reads fast only on short final by the live loop's latest sample, so that the simulator is not loaded
// for the rest of the flight (after a go-around the watcher waits for the next short final).
bool enFinalCorta() {
    Cerrojo cerrojo(cerrojoEstado);
    return variables.AGLMedido && variables.AGL < kFinalCortaFt;
}

}  // namespace

void Toma(std::int64_t vsContacto) {
    {
        Cerrojo cerrojo(cerrojoEstado);
        if (variables.Parar3) return;
        variables.Parar3 = true;
    }
    DatosXP();
    std::string reserva;
    std::int64_t vientoD = 0, vientoV = 0, rumbo = 0, fob = 0;
    {
        Cerrojo cerrojo(cerrojoEstado);
        Variables& v = variables;
        const ResultadoToma toma = decidirToma(vsContacto, v.userID, azarUniforme);
        v.TomaReal = toma.TomaReal;
        v.RToma = toma.RToma;
        if (toma.TomaVIP) v.TomaVIP = true;
        v.valoresStatus.at(kCampoToma) = textoEntero(v.RToma);
        EscribirStatus();
        reserva = v.reservasID;
        vientoD = v.VientoD;
        vientoV = v.VientoV;
        rumbo = v.Rumbo;
        fob = v.FOB;
    }
    LeerWeb(peticionToma(reserva, vientoD, vientoV, rumbo, fob), abandonarVigilante);
}

namespace {

// The first reading on the ground. A contact this run never saw coming (the program was started on the runway
// after it) is not measured: the aircraft at rest would report a perfect landing that nobody flew.
void contacto(const Lectura& lectura, const Entregar& entregar) {
    if (!vistoEnElAire()) {
        {
            Cerrojo cerrojo(cerrojoEstado);
            variables.Parar3 = true;
        }
        entregar({cambioTexto(Control::lbl_Toma, kTomaNoMedida), cambioPagina(Control::Toma)});
        return;
    }
    try {
        Toma(lectura.VS);
    } catch (const std::exception& error) {
        // A failed "Toma.php" is not retried; the rate is already saved.
        qCWarning(lcVigilante).noquote() << "Toma:" << error.what();
    }
    std::int64_t rate = 0;
    {
        Cerrojo cerrojo(cerrojoEstado);
        rate = variables.RToma;
    }
    entregar({cambioTexto(Control::lbl_Toma, "Toma: " + textoEntero(rate)), cambioPagina(Control::Toma)});
}

}  // namespace

void timer002(const Entregar& entregar) {
    while (!leerParar5()) {
        Lectura lectura{};
        if (enFinalCorta() && leer(lectura)) {
            notarAltura(lectura.AGL);
            if (lectura.AGL < kSueloFt) {
                contacto(lectura, entregar);
                return;
            }
        }
        esperarOParar(kPeriodoVigilante, Parada::Todo);
    }
}
