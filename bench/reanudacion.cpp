// Crash and resume of the real program, over and over: the demo flight LEMD -> LEVC gate to gate, tracked by the
// real trazavuelo under Xvfb against the simulated X-Plane and airline, killed with SIGKILL at moments drawn at
// random (seeded) and started again 1 to 3 s later in the same working folder while the simulated flight goes
// on; after the last restart the flight ends at the gate and the PIREP is filed from the window (btn_Pirep on
// the page Toma when that run captured the touchdown, otherwise btn_pirepManual and btn_PirepManual2), and OK
// answers the closing box. Between two kills lie at least 5 s of the profile and, after the longest pause, 5 s
// of the program up. It reports:
//   - resumes: of the restarts, how many came back tracking (that run's VueloActivo.php, then a
//     VueloActivoModificar.php after it, before the next kill or the PIREP);
//   - status files unreadable at a kill: statusTXT.txt, read right after each SIGKILL, must read the way the
//     start-up reads it (17 fields, or 20 with the booking and the two one-time report marks; fields 13-15 reals,
//     field 16 a whole number, the flags "0" or "1");
//   - one-time reports sent more than once: salida.php and Despegue.php exactly once, Toma.php at most once;
//   - the PIREP's distanciaRecorrida against the length of the profile's path (within 3 %);
//   - the touchdown rate: the PIREP's toma is the profile's (within 10 fpm) with one Toma.php, or unmeasured
//     (0, and no Toma.php); anything else is a miss, a rate taken with the aircraft at rest (-10) among them.
// Exit status 1 when a goal is missed or the program misbehaves otherwise, 2 when the run cannot be made. The
// working folder is kept (and named) when a goal is missed, with each run's log.txt in registros/.
//
// bench_reanudacion [--semilla N] [--escala X] [--muertes N | --momentos S,S...] [--conservar]
//   --momentos: the kill moments in s of the profile instead of drawn ones (the pauses are still drawn), to
//   replay a case: "--momentos 317.4" restarts the program on the runway after a contact it did not see.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "core/numeros.h"
#include "escritorio/escritorio.h"
#include "files/archivos.h"
#include "files/statustxt.h"
#include "programa_real.h"
#include "xplane/perfil.h"

namespace {

using namespace std::chrono_literals;

constexpr int kMuertesPorDefecto = 50;
constexpr double kEscalaPorDefecto = 0.6;
constexpr double kPausaMinimaS = 1.0;  // real s the program stays dead
constexpr double kPausaMaximaS = 3.0;
constexpr double kVueloEntreMuertesS = 5.0;  // of profile between kills, and of real time with the program up
constexpr double kToleranciaDistanciaPorCiento = 3.0;
constexpr double kToleranciaTomaFpm = 10.0;
constexpr std::int64_t kTomaEnReposoFpm = -10;  // what the program reports for a capture with no descent
constexpr auto kPlazoSeguimiento = 30s;         // for the first run and the last resume to come back
constexpr auto kPlazoInformeFinal = 20s;
constexpr auto kPlazoVentana = 30s;
constexpr auto kPlazoPirep = 30s;
constexpr auto kPlazoCierre = 30s;
constexpr auto kSondeo = 10ms;
constexpr int kPlazoMuerteMs = 5000;

struct Opciones {
    std::uint64_t semilla = 0;
    double escala = kEscalaPorDefecto;
    int muertes = kMuertesPorDefecto;
    bool conservar = false;
    std::vector<double> momentos;  // s of profile, given instead of drawn (to replay one case)
};

Opciones leerOpciones(int argc, char** argv) {
    Opciones o;
    o.semilla = std::random_device{}();
    for (int i = 1; i < argc; ++i) {
        const std::string opcion = argv[i];
        if (opcion == "--conservar") {
            o.conservar = true;
            continue;
        }
        if (i + 1 >= argc) throw std::invalid_argument(opcion + " sin valor");
        const std::string valor = argv[++i];
        if (opcion == "--semilla") {
            const std::int64_t semilla = leerEntero(valor);
            if (semilla < 0) throw std::invalid_argument("--semilla negativa");
            o.semilla = static_cast<std::uint64_t>(semilla);
        } else if (opcion == "--escala") {
            o.escala = leerReal(valor);
        } else if (opcion == "--muertes") {
            o.muertes = static_cast<int>(leerEntero(valor));
        } else if (opcion == "--momentos") {
            for (const std::string& momento : dividir(valor, ',')) o.momentos.push_back(leerReal(momento));
            o.muertes = static_cast<int>(o.momentos.size());
        } else {
            throw std::invalid_argument(
                "uso: bench_reanudacion [--semilla N] [--escala X] [--muertes N | --momentos S,S...] [--conservar]");
        }
    }
    if (!(o.escala > 0.0) || o.muertes < 1) throw std::invalid_argument("--escala y --muertes deben ser positivas");
    return o;
}

// The kill moments in s of profile: n moments uniform over [separación, duración - separación], at least
// `separacion` apart (the free time is spread as n sorted uniform draws). Throws std::invalid_argument when they
// do not fit.
std::vector<double> momentosDeMuerte(std::mt19937_64& azar, int n, double duracion, double separacion) {
    const double holgura = (duracion - 2.0 * separacion) - (n - 1) * separacion;
    if (holgura < 0.0)
        throw std::invalid_argument(std::to_string(n) + " muertes separadas " + textoReal(separacion) +
                                    " s no caben en un perfil de " + textoReal(duracion) +
                                    " s: baje --escala o --muertes");
    std::uniform_real_distribution<double> reparto(0.0, holgura);
    std::vector<double> momentos(static_cast<std::size_t>(n));
    for (double& m : momentos) m = reparto(azar);
    std::sort(momentos.begin(), momentos.end());
    for (std::size_t i = 0; i < momentos.size(); ++i) momentos[i] += separacion + static_cast<double>(i) * separacion;
    return momentos;
}

// What keeps the status file's text from reading at start-up the way the program reads it, or "" when it
// reads: the phase flags and the airborne mark, the position and distance as reals, the touchdown rate a whole
// number; the booking and the report marks when present.
std::string defectoStatus(const std::optional<std::string>& texto, const std::string& reserva) {
    if (!texto) return "no está";
    const std::vector<std::string> campos = dividir(*texto, ',');
    if (campos.size() != kCamposStatus && campos.size() != kCamposStatusConReserva &&
        campos.size() != kCamposStatusConValores)
        return std::to_string(campos.size()) + " campos";
    const auto esFlag = [](const std::string& campo) { return campo == "0" || campo == "1"; };
    for (std::size_t i = kCampoEmbarque; i <= kCampoSalida; ++i)
        if (i != kCampoTextoStatus && !esFlag(campos[i])) return "el campo " + std::to_string(i) + " no es un flag";
    for (std::size_t i = kCampoLatitud; i <= kCampoToma; ++i) {
        try {
            if (i == kCampoToma)
                leerEntero(campos[i]);
            else
                leerReal(campos[i]);
        } catch (const std::exception&) {
            return "el campo " + std::to_string(i) + " no es un número";
        }
    }
    if (campos.size() >= kCamposStatusConReserva) {
        if (campos[kCampoReserva] != reserva) return "la reserva no es " + reserva;
        if (!esFlag(campos[kCampoSalidaEnviada]) || !esFlag(campos[kCampoDespegueEnviado]))
            return "las marcas de los informes enviados no son flags";
    }
    return "";
}

// Where a run of the program came back tracking: its opening report, then a periodic one after it, among
// the airline's requests [desde, hasta). The index of that periodic report, or nothing.
std::optional<std::size_t> periodicaTrasApertura(const std::vector<PeticionRecibida>& peticiones, std::size_t desde,
                                                 std::size_t hasta) {
    bool apertura = false;
    for (std::size_t i = desde; i < std::min(hasta, peticiones.size()); ++i) {
        if (peticiones[i].endpoint == "VueloActivo.php") apertura = true;
        if (apertura && peticiones[i].endpoint == "VueloActivoModificar.php") return i;
    }
    return std::nullopt;
}

// The requests to that endpoint among [desde, hasta) of the airline's record.
std::size_t contar(const std::vector<PeticionRecibida>& peticiones, const std::string& endpoint, std::size_t desde = 0,
                   std::size_t hasta = SIZE_MAX) {
    std::size_t n = 0;
    for (std::size_t i = desde; i < std::min(hasta, peticiones.size()); ++i)
        if (peticiones[i].endpoint == endpoint) ++n;
    return n;
}

std::string formatear(double x, int decimales) { return textoReal(redondearDecimales(x, decimales)); }

// One run of the program: from its start to its kill (or to the PIREP for the last one).
struct Ejecucion {
    std::size_t primeraPeticion = 0;  // the airline's record's length when it started
    Reloj::time_point inicio;
    std::optional<double> seguimientoS;  // from its start to the periodic report after its opening one
    std::optional<int> terminoSola;      // exit status, when it ended before its kill
    double segundoTerminoSola = 0.0;     // s of profile when that was seen
};

struct Muerte {
    double segundo = 0.0;   // s of profile when SIGKILL went
    std::string fase;       // the profile's phase label then
    std::string informado;  // the status text of the killed run's last periodic report
    std::string status;     // statusTXT.txt right after the kill
    std::string defecto;    // "" when it reads at start-up
    double pausaS = 0.0;    // real s dead
};

class Resistencia {
public:
    Resistencia(const PantallaVirtual& x, const Opciones& o)
        : x_(x),
          o_(o),
          programa_(QStringLiteral(TRAZAVUELO_PROGRAMA)),
          directorio_(servidores_),
          perfil_(perfilDemo()),
          duracion_(perfil_.back().segundo),
          azar_(o.semilla) {
        entorno_ = entornoPrograma(directorio_.ruta());
        for (const QString& clave : x.entorno().keys()) entorno_.insert(clave, x.entorno().value(clave));
        separacion_ = std::max(kVueloEntreMuertesS, o.escala * (kPausaMaximaS + kVueloEntreMuertesS));
        momentos_ = o.momentos.empty() ? momentosDeMuerte(azar_, o.muertes, duracion_, separacion_) : o.momentos;
        for (std::size_t i = 0; i < momentos_.size(); ++i)
            if (!(momentos_[i] > 0.0 && momentos_[i] < duracion_) || (i > 0 && !(momentos_[i] > momentos_[i - 1])))
                throw std::invalid_argument("--momentos: segundos crecientes del perfil, entre 0 y " +
                                            textoReal(duracion_));
        QDir().mkpath(QDir(directorio_.ruta()).filePath("registros"));
    }
    ~Resistencia() { terminar(proceso_); }

    double separacion() const { return separacion_; }
    double duracion() const { return duracion_; }
    QString directorio() const { return directorio_.ruta(); }
    void conservar() { directorio_.conservar(); }

    // The whole soak; false when a goal is missed. Throws std::runtime_error when the run cannot be made.
    bool volar() {
        const auto inicio = Reloj::now();
        servidores_.xplane.reproducir(perfil_, o_.escala);
        arrancar();
        for (std::size_t i = 0; i < momentos_.size(); ++i) {
            seguirHasta(momentos_[i]);
            matar(i);
            arrancar();
        }
        terminarVuelo();
        const bool archivado = archivarPirep();
        const double totalS = milisegundos(inicio, Reloj::now()) / 1000.0;
        return informar(archivado, totalS);
    }

private:
    std::optional<std::string> leerStatus() const {
        QFile archivo(QDir(directorio_.ruta()).filePath("statusTXT.txt"));
        if (!archivo.open(QIODevice::ReadOnly)) return std::nullopt;
        return archivo.readAll().toStdString();
    }

    std::string reserva() const {
        const auto apertura = servidores_.aerolinea.peticiones("VueloActivo.php");
        if (apertura.empty()) return "";
        return apertura.front().valor("reservasID").value_or("");
    }

    void arrancar() {
        const int n = static_cast<int>(ejecuciones_.size());
        {
            QFile salida(QDir(directorio_.ruta()).filePath("salida.txt"));
            if (salida.open(QIODevice::Append)) salida.write(("=== ejecución " + std::to_string(n) + "\n").c_str());
        }
        Ejecucion e;
        e.primeraPeticion = servidores_.aerolinea.peticiones().size();
        e.inicio = Reloj::now();
        arrancarPrograma(proceso_, programa_, directorio_.ruta(), entorno_, true);
        ejecuciones_.push_back(e);
    }

    // Looks at the run in progress: whether it has come back tracking, or ended by itself.
    void vigilar() {
        Ejecucion& e = ejecuciones_.back();
        if (!e.seguimientoS) {
            if (periodicaTrasApertura(servidores_.aerolinea.peticiones(), e.primeraPeticion, SIZE_MAX))
                e.seguimientoS = milisegundos(e.inicio, Reloj::now()) / 1000.0;
        }
        if (!e.terminoSola && terminado(proceso_)) {
            e.terminoSola = proceso_.exitStatus() == QProcess::NormalExit ? proceso_.exitCode() : -1;
            e.segundoTerminoSola = servidores_.xplane.segundoPerfil();
            std::printf("  ¡la ejecución %zu terminó sola en el segundo %s con estado %d!\n", ejecuciones_.size() - 1,
                        formatear(e.segundoTerminoSola, 1).c_str(), *e.terminoSola);
            std::fflush(stdout);
        }
    }

    // Follows the run until the profile reaches that second.
    void seguirHasta(double segundo) {
        while (servidores_.xplane.segundoPerfil() < segundo) {
            vigilar();
            std::this_thread::sleep_for(kSondeo);
        }
    }

    std::string ultimoEstadoInformado(std::size_t desde) const {
        const auto peticiones = servidores_.aerolinea.peticiones();
        for (std::size_t i = peticiones.size(); i > desde; --i)
            if (peticiones[i - 1].endpoint == "VueloActivoModificar.php")
                return peticiones[i - 1].valor("status").value_or("");
        return "(ninguno)";
    }

    void matar(std::size_t i) {
        vigilar();
        Muerte m;
        if (!terminado(proceso_)) {
            proceso_.kill();  // SIGKILL
            if (!proceso_.waitForFinished(kPlazoMuerteMs)) throw std::runtime_error("trazavuelo no muere con SIGKILL");
        }
        m.segundo = servidores_.xplane.segundoPerfil();
        m.fase = servidores_.xplane.fase();
        const std::optional<std::string> status = leerStatus();
        m.status = status.value_or("(no está)");
        m.defecto = defectoStatus(status, reserva());
        const Ejecucion& e = ejecuciones_.back();
        m.informado = ultimoEstadoInformado(e.primeraPeticion);
        // The next start deletes log.txt: keep this run's.
        QFile::copy(QDir(directorio_.ruta()).filePath("log.txt"),
                    QDir(directorio_.ruta())
                        .filePath(QString("registros/log-%1.txt").arg(ejecuciones_.size() - 1, 2, 10, QChar('0'))));
        std::uniform_real_distribution<double> pausa(kPausaMinimaS, kPausaMaximaS);
        m.pausaS = pausa(azar_);
        muertes_.push_back(m);

        std::printf(
            "  muerte %zu/%zu: segundo %s (%s; el programa informaba \"%s\"); la ejecución %s; statusTXT.txt %s%s: "
            "%s; vuelve en %s s\n",
            i + 1, momentos_.size(), formatear(m.segundo, 1).c_str(), m.fase.c_str(), m.informado.c_str(),
            e.seguimientoS ? ("seguía desde los " + formatear(*e.seguimientoS, 2) + " s").c_str()
                           : "NO había vuelto a seguir",
            m.defecto.empty() ? "legible" : "ILEGIBLE (", m.defecto.empty() ? "" : (m.defecto + ")").c_str(),
            m.status.c_str(), formatear(m.pausaS, 2).c_str());
        std::fflush(stdout);
        const auto hasta =
            Reloj::now() + std::chrono::duration_cast<Reloj::duration>(std::chrono::duration<double>(m.pausaS));
        std::this_thread::sleep_until(hasta);
    }

    // After the last restart: the flight goes on to its end at the gate, and one more periodic report of the
    // last run measures the distance flown up to there.
    void terminarVuelo() {
        seguirHasta(duracion_);
        if (!esperarHasta(
                [&] {
                    vigilar();
                    return ejecuciones_.back().seguimientoS.has_value() || ejecuciones_.back().terminoSola;
                },
                kPlazoSeguimiento, kSondeo))
            std::printf("  la última ejecución no vuelve a seguir el vuelo\n");
        const std::size_t informes = servidores_.cuenta("VueloActivoModificar.php");
        esperarHasta(
            [&] {
                vigilar();
                return servidores_.cuenta("VueloActivoModificar.php") > informes || ejecuciones_.back().terminoSola;
            },
            kPlazoInformeFinal, kSondeo);
    }

    // Files the PIREP from the window of the last run and answers the closing box; false when that cannot be
    // done (the reason printed).
    bool archivarPirep() {
        Ejecucion& ultima = ejecuciones_.back();
        if (ultima.terminoSola) {
            std::printf("  no hay programa con el que archivar el PIREP\n");
            return false;
        }
        QString ventana;
        if (!esperarHasta(
                [&] {
                    const QStringList encontradas = ventanasTrazavuelo(x_, proceso_.processId());
                    if (!encontradas.isEmpty()) ventana = encontradas.front();
                    return !ventana.isEmpty();
                },
                kPlazoVentana, kSondeo)) {
            std::printf("  la ventana de la última ejecución no aparece\n");
            return false;
        }
        const QString posicion = QStringLiteral(POSICION_WIDGET);
        // The page Toma shows only in the run that captured the touchdown, right after its "Toma.php".
        tomaEnUltima_ = contar(servidores_.aerolinea.peticiones(), "Toma.php", ultima.primeraPeticion) > 0;
        if (tomaEnUltima_) {
            pulsarWidget(x_, ventana, posicion, "Toma", "btn_Pirep");
        } else {
            pulsarWidget(x_, ventana, posicion, "Inicio", "btn_pirepManual");
            pulsarWidget(x_, ventana, posicion, "PirepManual", "btn_PirepManual2");
        }
        if (!servidores_.aerolinea.esperarPeticion("Pirep.php", kPlazoPirep)) {
            std::printf("  el clic en %s no envió Pirep.php\n", tomaEnUltima_ ? "btn_Pirep" : "btn_PirepManual2");
            return false;
        }
        const QString caja = esperarOtraVentana(x_, proceso_.processId(), ventana, kPlazoCierre);
        if (caja.isEmpty()) {
            std::printf("  no aparece el mensaje de cierre\n");
            return false;
        }
        ejecutar("xdotool", {"windowfocus", "--sync", caja}, x_.entorno());
        ejecutar("xdotool", {"key", "--clearmodifiers", "Return"}, x_.entorno());
        if (!proceso_.waitForFinished(static_cast<int>(std::chrono::milliseconds(kPlazoCierre).count()))) {
            std::printf("  trazavuelo no terminó tras el OK\n");
            return false;
        }
        estadoFinal_ = proceso_.exitStatus() == QProcess::NormalExit ? proceso_.exitCode() : -1;
        return true;
    }

    bool informar(bool archivado, double totalS) {
        const std::vector<PeticionRecibida> peticiones = servidores_.aerolinea.peticiones();
        bool bien = true;
        const auto veredicto = [&bien](bool cumple) {
            bien = bien && cumple;
            return cumple ? "OK" : "MISS";
        };

        std::printf("kill moments (s of profile, phase):");
        for (const Muerte& m : muertes_) std::printf(" %s %s;", formatear(m.segundo, 1).c_str(), m.fase.c_str());
        std::printf("\n");

        // Runs 1 to n are the restarts; each had until the next kill (or, the last, until the PIREP).
        std::size_t volvieron = 0;
        std::vector<double> tiempos;
        std::string sinVolver;
        for (std::size_t r = 1; r < ejecuciones_.size(); ++r) {
            const std::size_t hasta =
                r + 1 < ejecuciones_.size() ? ejecuciones_[r + 1].primeraPeticion : peticiones.size();
            if (periodicaTrasApertura(peticiones, ejecuciones_[r].primeraPeticion, hasta) &&
                ejecuciones_[r].seguimientoS) {
                ++volvieron;
                tiempos.push_back(*ejecuciones_[r].seguimientoS * 1000.0);
            } else {
                sinVolver += " " + std::to_string(r) + " (tras la muerte en el segundo " +
                             formatear(muertes_[r - 1].segundo, 1) + ", " + muertes_[r - 1].fase + ")";
            }
        }
        const std::size_t reinicios = ejecuciones_.size() - 1;
        std::printf("resumes that came back tracking: %zu of %zu (goal %zu of %zu) %s; restart -> tracking: %s%s%s\n",
                    volvieron, reinicios, reinicios, reinicios, veredicto(volvieron == reinicios),
                    textoResumen(tiempos, "ms", 0).c_str(), sinVolver.empty() ? "" : "; not back:", sinVolver.c_str());

        std::size_t ilegibles = 0;
        std::string cuales;
        for (std::size_t i = 0; i < muertes_.size(); ++i)
            if (!muertes_[i].defecto.empty()) {
                ++ilegibles;
                cuales +=
                    " kill " + std::to_string(i + 1) + ": " + muertes_[i].defecto + " \"" + muertes_[i].status + "\";";
            }
        std::printf("status files unreadable at a kill: %zu of %zu (goal 0) %s%s\n", ilegibles, muertes_.size(),
                    veredicto(ilegibles == 0), cuales.c_str());

        const std::size_t salidas = contar(peticiones, "salida.php"), despegues = contar(peticiones, "Despegue.php"),
                          tomas = contar(peticiones, "Toma.php");
        const std::size_t duplicados =
            (salidas > 1 ? salidas - 1 : 0) + (despegues > 1 ? despegues - 1 : 0) + (tomas > 1 ? tomas - 1 : 0);
        std::printf(
            "one-time reports sent more than once: %zu (salida.php %zu, Despegue.php %zu, Toma.php %zu; goal 0, "
            "salida.php and Despegue.php exactly 1) %s%s\n",
            duplicados, salidas, despegues, tomas, veredicto(duplicados == 0 && salidas == 1 && despegues == 1),
            enviosUnicos(peticiones).c_str());

        const std::vector<PeticionRecibida> pireps = servidores_.aerolinea.peticiones("Pirep.php");
        const double camino = longitudPerfilMillas(perfil_);
        std::optional<std::int64_t> distancia, toma;
        if (pireps.size() == 1) {
            try {
                distancia = leerEntero(pireps.front().valor("distanciaRecorrida").value_or(""));
                toma = leerEntero(pireps.front().valor("toma").value_or(""));
            } catch (const std::exception&) {
            }
        }
        if (distancia) {
            const double diferencia = 100.0 * (static_cast<double>(*distancia) - camino) / camino;
            std::printf("PIREP distanciaRecorrida: %lld NM against %s NM of path flown, %s %% (goal within %s %%) %s\n",
                        static_cast<long long>(*distancia), formatear(camino, 1).c_str(),
                        formatear(diferencia, 2).c_str(), textoReal(kToleranciaDistanciaPorCiento).c_str(),
                        veredicto(std::fabs(diferencia) <= kToleranciaDistanciaPorCiento));
        } else {
            std::printf("PIREP distanciaRecorrida: %zu Pirep.php received, none readable %s\n", pireps.size(),
                        veredicto(false));
        }

        if (toma) {
            const bool verdadera = std::fabs(static_cast<double>(*toma) - kVsTomaDemoFpm) <= kToleranciaTomaFpm;
            const bool sinMedir = *toma == 0;
            std::string que;
            bool cumple = false;
            if (verdadera && tomas == 1) {
                que = "the true one";
                cumple = true;
            } else if (sinMedir && tomas == 0) {
                que = "unmeasured";
                cumple = true;
            } else if (verdadera) {
                que = "the true one, but Toma.php went " + std::to_string(tomas) + " times";
            } else if (sinMedir) {
                que = "0, yet Toma.php went " + std::to_string(tomas) + " times";
            } else if (*toma == kTomaEnReposoFpm) {
                que = "NEITHER the true one nor unmeasured: taken with the aircraft at rest (-10)";
            } else if (std::fabs(static_cast<double>(*toma)) < std::fabs(kVsTomaDemoFpm) - kToleranciaTomaFpm) {
                que = "NEITHER the true one nor unmeasured: taken after the contact, as the descent died away";
            } else {
                que = "NEITHER the true one nor unmeasured";
            }
            std::printf(
                "touchdown rate: PIREP toma=%lld, Toma.php %zu, profile %s fpm: %s (goal: the true one within %s "
                "fpm, or unmeasured) %s%s\n",
                static_cast<long long>(*toma), tomas, textoReal(kVsTomaDemoFpm).c_str(), que.c_str(),
                textoReal(kToleranciaTomaFpm).c_str(), veredicto(cumple), capturasDeToma().c_str());
        } else {
            std::printf("touchdown rate: no PIREP to read it from %s\n", veredicto(false));
        }

        std::string solas;
        for (std::size_t r = 0; r < ejecuciones_.size(); ++r)
            if (ejecuciones_[r].terminoSola)
                solas += " run " + std::to_string(r) + " (status " + std::to_string(*ejecuciones_[r].terminoSola) +
                         ", s " + formatear(ejecuciones_[r].segundoTerminoSola, 1) + ")";
        std::printf("runs that ended by themselves: %s %s\n", solas.empty() ? "none" : solas.c_str(),
                    veredicto(solas.empty()));
        std::printf("PIREP filed with %s, closing box answered, exit status %s %s\n",
                    tomaEnUltima_ ? "btn_Pirep (page Toma)" : "btn_pirepManual + btn_PirepManual2",
                    estadoFinal_ ? std::to_string(*estadoFinal_).c_str() : "-",
                    veredicto(archivado && estadoFinal_ == 0));
        std::printf("status text of the last periodic report: \"%s\"\n", ultimoEstadoInformado(0).c_str());
        std::printf("total time: %s s (%d kills at time scale %s, at least %s s of profile apart, seed %llu)\n",
                    formatear(totalS, 1).c_str(), static_cast<int>(muertes_.size()), textoReal(o_.escala).c_str(),
                    textoReal(separacion_).c_str(), static_cast<unsigned long long>(o_.semilla));
        return bien;
    }

    // Which runs sent each one-time report (only when one went more than once, to show where).
    std::string enviosUnicos(const std::vector<PeticionRecibida>& peticiones) const {
        std::string texto;
        for (const char* endpoint : {"salida.php", "Despegue.php", "Toma.php"}) {
            if (contar(peticiones, endpoint) <= 1) continue;
            texto += std::string("; ") + endpoint + " from runs";
            for (std::size_t r = 0; r < ejecuciones_.size(); ++r) {
                const std::size_t hasta =
                    r + 1 < ejecuciones_.size() ? ejecuciones_[r + 1].primeraPeticion : peticiones.size();
                for (std::size_t n = contar(peticiones, endpoint, ejecuciones_[r].primeraPeticion, hasta); n > 0; --n)
                    texto += " " + std::to_string(r);
            }
        }
        return texto;
    }

    // The runs that sent Toma.php, with the kill before each (where a rate taken at rest comes from).
    std::string capturasDeToma() const {
        const std::vector<PeticionRecibida> peticiones = servidores_.aerolinea.peticiones();
        std::string texto;
        for (std::size_t r = 0; r < ejecuciones_.size(); ++r) {
            const std::size_t hasta =
                r + 1 < ejecuciones_.size() ? ejecuciones_[r + 1].primeraPeticion : peticiones.size();
            if (contar(peticiones, "Toma.php", ejecuciones_[r].primeraPeticion, hasta) == 0) continue;
            texto += "; Toma.php from run " + std::to_string(r);
            if (r > 0)
                texto += ", started after the kill at s " + formatear(muertes_[r - 1].segundo, 1) + " (" +
                         muertes_[r - 1].fase + ") and " + formatear(muertes_[r - 1].pausaS, 2) + " s dead";
        }
        return texto;
    }

    const PantallaVirtual& x_;
    Opciones o_;
    QString programa_;
    Servidores servidores_;
    DirectorioVuelo directorio_;
    QProcessEnvironment entorno_;
    Perfil perfil_;
    double duracion_;
    std::mt19937_64 azar_;
    double separacion_ = 0.0;
    std::vector<double> momentos_;
    QProcess proceso_;
    std::vector<Ejecucion> ejecuciones_;
    std::vector<Muerte> muertes_;
    bool tomaEnUltima_ = false;
    std::optional<int> estadoFinal_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication aplicacion(argc, argv);
    // Both outlive the try, so that a run that cannot be made still leaves its working folder to look at.
    std::optional<PantallaVirtual> x;
    std::optional<Resistencia> r;
    try {
        const Opciones o = leerOpciones(argc, argv);
        x.emplace();
        r.emplace(*x, o);
        std::printf(
            "bench_reanudacion: trazavuelo bajo Xvfb %s, vuelo de demostración (%s s de perfil) a escala %s; %d "
            "muertes con SIGKILL separadas al menos %s s de perfil, pausas de %s a %s s; semilla %llu\n"
            "  carpeta de trabajo %s\n",
            x->pantalla().toStdString().c_str(), textoReal(r->duracion()).c_str(), textoReal(o.escala).c_str(),
            o.muertes, textoReal(r->separacion()).c_str(), textoReal(kPausaMinimaS).c_str(),
            textoReal(kPausaMaximaS).c_str(), static_cast<unsigned long long>(o.semilla),
            r->directorio().toStdString().c_str());
        std::fflush(stdout);
        const bool bien = r->volar();
        if (!bien || o.conservar) {
            r->conservar();
            std::printf("working folder kept: %s\n", r->directorio().toStdString().c_str());
        }
        return bien ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_reanudacion: %s\n", error.what());
        if (r) {
            r->conservar();
            std::fprintf(stderr, "working folder kept: %s\n", r->directorio().toStdString().c_str());
        }
        return 2;
    }
}
