#include "loops/timer002.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <QLoggingCategory>

#include "core/hilos.h"
#include "core/numeros.h"
#include "core/paradas.h"
#include "core/variables.h"
#include "files/registro_toma.h"
#include "files/statustxt.h"
#include "files/vuelos.h"
#include "flight/aterrizaje.h"
#include "flight/toma.h"
#include "loops/pagina_toma.h"
#include "sim/xpdata.h"
#include "web/cliente.h"

namespace {

// Failures this unit absorbs, off by default (QT_LOGGING_RULES="trazavuelo.*=true").
Q_LOGGING_CATEGORY(lcVigilante, "trazavuelo.vigilante", QtCriticalMsg)

using Reloj = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kPeriodoVigilante{20};
// How often the card goes to the window while it fills in.
constexpr std::chrono::milliseconds kPeriodoTarjeta{500};
// The card's readings end by this long after the capture even when no reading comes.
constexpr std::chrono::seconds kLecturaMaxima{static_cast<int>(kLecturaMaximaTrasContactoS)};
// The readings before the contact start at the last one at or above this height.
constexpr double kInicioTarjetaPies = 50.0;

bool abandonarVigilante() { return debeParar(Parada::Todo); }

// One reading: the height (ft) and vertical speed (fpm) the capture decides on, rounded as the sample rounds them, and
// the card's reading when the simulator answered.
struct Lectura {
    std::int64_t AGL = 0, VS = 0;
    std::optional<LecturaToma> tarjeta;
};

double segundosDesde(Reloj::time_point origen) { return std::chrono::duration<double>(Reloj::now() - origen).count(); }

// The card's reading, stamped when its reply came; nothing when it failed.
std::optional<LecturaToma> leerTarjeta(Reloj::time_point origen) {
    try {
        LecturaToma lectura = LeerToma();
        lectura.segundo = segundosDesde(origen);
        return lectura;
    } catch (const std::exception& error) {
        qCWarning(lcVigilante).noquote() << "lectura del vigilante:" << error.what();
        return std::nullopt;
    }
}

// The watcher's own reading; when it fails, the live loop's latest sample, if any sample has measured it.
bool leer(Lectura& lectura, Reloj::time_point origen) {
    try {
        if (auto tarjeta = leerTarjeta(origen)) {
            lectura = {redondearEntero(tarjeta->alturaPies), redondearEntero(tarjeta->vsFpm), std::move(tarjeta)};
            return true;
        }
    } catch (const std::exception& error) {
        qCWarning(lcVigilante).noquote() << "lectura del vigilante:" << error.what();
    }
    Cerrojo cerrojo(cerrojoEstado);
    if (!variables.AGLMedido) return false;
    lectura = {variables.AGL, variables.VS, std::nullopt};
    return true;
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
bool finalCortaVista() {
    Cerrojo cerrojo(cerrojoEstado);
    return variables.AGLMedido && enFinalCorta(variables.AGL, variables.VS);
}

// Waits out the rest of the watcher's period from the start of this reading: a reading that took a whole simulator
// frame is followed by the next one at once.
void esperarPeriodo(Reloj::time_point inicio) {
    const auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(inicio + kPeriodoVigilante - Reloj::now());
    if (resto.count() > 0) esperarOParar(resto, Parada::Todo);
}

// Sends "Toma.php" beside the readings, so that a slow airline costs the card no reading, and then shows the rate:
// the page comes once the report has gone, as it always has. Joined when it goes.
class Informe {
public:
    Informe(std::optional<Peticion> peticion, Cambios pagina, Entregar entregar) {
        if (!peticion) {
            entregar(std::move(pagina));
            return;
        }
        const auto enviarYMostrar = [peticion = std::move(*peticion), pagina = std::move(pagina),
                                     entregar = std::move(entregar)] {
            enviar(peticion);
            entregar(pagina);
        };
        try {
            hilo_ = lanzarHilo(enviarYMostrar);
        } catch (const std::system_error& error) {
            qCWarning(lcVigilante).noquote() << "sin hilo para Toma.php, se envía antes de seguir:" << error.what();
            enviarYMostrar();
        }
    }
    ~Informe() {
        if (hilo_.joinable()) hilo_.join();
    }
    Informe(const Informe&) = delete;
    Informe& operator=(const Informe&) = delete;

private:
    static void enviar(const Peticion& peticion) {
        try {
            LeerWeb(peticion, abandonarVigilante);
        } catch (const std::exception& error) {
            // A failed "Toma.php" is not retried; the rate is already saved.
            qCWarning(lcVigilante).noquote() << "Toma.php:" << error.what();
        }
    }

    std::thread hilo_;
};

// The first reading on the ground: the capture, its report, and the rate on the page Toma.
std::unique_ptr<Informe> contacto(const Lectura& lectura, const Entregar& entregar) {
    std::optional<Peticion> peticion;
    try {
        peticion = Toma(lectura.VS);
    } catch (const std::exception& error) {
        qCWarning(lcVigilante).noquote() << "Toma:" << error.what();
    }
    std::int64_t rate = 0;
    {
        Cerrojo cerrojo(cerrojoEstado);
        rate = variables.RToma;
    }
    return std::make_unique<Informe>(
        std::move(peticion),
        Cambios{cambioTexto(Control::lbl_Toma, "Toma: " + textoEntero(rate)), cambioPagina(Control::Toma)}, entregar);
}

// Before the contact the card keeps the readings from the last one at or above 50 ft.
void anotarAproximacion(std::vector<LecturaToma>& lecturas, const LecturaToma& lectura) {
    if (lectura.alturaPies >= kInicioTarjetaPies) lecturas.clear();
    lecturas.push_back(lectura);
}

void entregarTarjeta(const std::vector<LecturaToma>& lecturas, const Entregar& entregar, bool definitiva) {
    auto aterrizaje = std::make_shared<const Aterrizaje>(analizarAterrizaje(lecturas));
    if (!aterrizaje->hayContacto) return;
    Cambios cambios = cambiosTarjetaToma(aterrizaje, definitiva);
    if (definitiva) {
        try {
            cambios.push_back(cambioGuardar(Control::tarjetaToma, archivoVuelo(kArchivoTomaPng)));
        } catch (const std::exception& error) {
            qCWarning(lcVigilante).noquote() << "toma.png:" << error.what();
        }
    }
    entregar(std::move(cambios));
}

// After the capture: reads on until the card is complete, handing it over as it fills in, then the final card and
// toma.csv.
void leerHastaCompletar(std::vector<LecturaToma>& lecturas, const Entregar& entregar, Reloj::time_point origen) {
    const auto limite = Reloj::now() + kLecturaMaxima;
    auto entregada = Reloj::now();
    bool completa = false;
    while (!leerParar5()) {
        const auto inicio = Reloj::now();
        if (auto lectura = leerTarjeta(origen)) lecturas.push_back(std::move(*lectura));
        completa = lecturasCompletas(lecturas) || inicio >= limite;
        if (completa) break;
        if (inicio - entregada >= kPeriodoTarjeta) {
            entregarTarjeta(lecturas, entregar, false);
            entregada = inicio;
        }
        esperarPeriodo(inicio);
    }
    guardarTomaCsv(lecturas, analizarAterrizaje(lecturas).segundoContacto);
    if (completa) entregarTarjeta(lecturas, entregar, true);
}

}  // namespace

std::optional<Peticion> Toma(std::int64_t vsContacto) {
    {
        Cerrojo cerrojo(cerrojoEstado);
        if (variables.Parar3) return std::nullopt;
        variables.Parar3 = true;
    }
    DatosXP();
    Cerrojo cerrojo(cerrojoEstado);
    Variables& v = variables;
    const ResultadoToma toma = decidirToma(vsContacto, v.userID, azarUniforme);
    v.TomaReal = toma.TomaReal;
    v.RToma = toma.RToma;
    if (toma.TomaVIP) v.TomaVIP = true;
    v.valoresStatus.at(kCampoToma) = textoEntero(v.RToma);
    EscribirStatus();
    return peticionToma(v.reservasID, v.VientoD, v.VientoV, v.Rumbo, v.FOB);
}

void timer002(const Entregar& entregar) {
    const auto origen = Reloj::now();
    std::vector<LecturaToma> lecturas;
    while (!leerParar5()) {
        const auto inicio = Reloj::now();
        Lectura lectura;
        if (!finalCortaVista()) {
            // Climbing away: the next approach gets a card of its own.
            lecturas.clear();
        } else if (leer(lectura, origen)) {
            notarAltura(lectura.AGL);
            if (lectura.tarjeta) anotarAproximacion(lecturas, *lectura.tarjeta);
            if (lectura.AGL < kSueloFt) {
                // A contact this run never saw coming (the program was started on the runway after it) is not
                // measured: the aircraft at rest would report a perfect landing that nobody flew.
                if (!vistoEnElAire()) {
                    {
                        Cerrojo cerrojo(cerrojoEstado);
                        variables.Parar3 = true;
                    }
                    entregar({cambioTexto(Control::lbl_Toma, kTomaNoMedida), cambioPagina(Control::Toma)});
                    return;
                }
                const auto informe = contacto(lectura, entregar);
                leerHastaCompletar(lecturas, entregar, origen);
                return;
            }
        }
        esperarPeriodo(inicio);
    }
}
