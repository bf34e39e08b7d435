// Start-up, memory over a whole flight and closing of the real program, measured from outside under Xvfb:
//   - start-up: from the process's start to the first request of each stage (version.php: the process and
//     the form are up; VueloActivo.php: the start-up has reached the airline; the first
//     VueloActivoModificar.php: the loops have started, which the window does last before it is shown), and
//     to the first poll of xdotool (every 10 ms) that sees the window mapped;
//   - peak resident memory (VmHWM) over the demo flight gate to gate at a time scale, PIREP filed, beside the peak of
//     a minimal Qt program that shows one label under the same display (its window mapped and its memory settled),
//     run with the GL integration left out as the program leaves it, and with Qt's default;
//   - closing: from OK on the closing box (xdotool pressing Return) to the end of the process, taken from
//     xdotool's return (the key is at the X server by then: a lower bound) and from before xdotool starts
//     (an upper bound, with xdotool's own start-up in it).
//
// bench_arranque [--vuelos N] [--arranques N] [--minimos N] [--escala X]

#include <chrono>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "core/numeros.h"
#include "escritorio/escritorio.h"
#include "flight/fases.h"
#include "programa_real.h"
#include "xplane/perfil.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kPlazoVentana = 30000ms;
constexpr auto kPlazoPirep = 30000ms;
constexpr auto kPlazoCierre = 30000ms;
constexpr auto kMargenVuelo = 120s;
constexpr auto kSondeoVentana = 10ms;
// The minimal program's memory has settled when its peak stays the same this long.
constexpr auto kAsentamiento = 1000ms;
constexpr auto kPlazoAsentamiento = 15000ms;
constexpr auto kSondeoMemoria = 100ms;
// The goal: the program's peak over a flight within this of the minimal program's, MiB.
constexpr double kMargenObjetivoMiB = 12.0;

struct Opciones {
    int vuelos = 3;
    int arranques = 5;
    int minimos = 3;
    double escala = 3.0;
};

Opciones leerOpciones(int argc, char** argv) {
    Opciones o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opcion = argv[i], valor = argv[i + 1];
        if (opcion == "--vuelos")
            o.vuelos = static_cast<int>(leerEntero(valor));
        else if (opcion == "--arranques")
            o.arranques = static_cast<int>(leerEntero(valor));
        else if (opcion == "--minimos")
            o.minimos = static_cast<int>(leerEntero(valor));
        else if (opcion == "--escala")
            o.escala = leerReal(valor);
        else
            throw std::invalid_argument(opcion);
    }
    if (argc % 2 == 0 || o.vuelos < 0 || o.arranques < 0 || o.minimos < 0 || !(o.escala > 0.0))
        throw std::invalid_argument("uso: bench_arranque [--vuelos N] [--arranques N] [--minimos N] [--escala X]");
    return o;
}

struct Arranque {
    double version, vueloActivo, bucles, ventana;  // ms from the process's start
};

struct Vuelo {
    Arranque arranque;
    double picoMiB;           // VmHWM after the PIREP, before OK
    double cierreMs;          // from xdotool's return (the key is at the server) to the end of the process
    double cierreConTeclaMs;  // from before xdotool starts
};

class Medicion {
public:
    Medicion(const PantallaVirtual& x, double escala)
        : x_(x), programa_(QStringLiteral(TRAZAVUELO_PROGRAMA)), directorio_(servidores_) {
        QProcessEnvironment entorno = entornoPrograma(directorio_.ruta());
        for (const QString& clave : x.entorno().keys()) entorno.insert(clave, x.entorno().value(clave));
        servidores_.xplane.reproducir(perfilDemo(), escala);
        inicio_ = Reloj::now();
        arrancarPrograma(proceso_, programa_, directorio_.ruta(), entorno);
    }
    ~Medicion() { terminar(proceso_); }

    // Runs one measurement; a failure carries what the program printed and logged.
    template <class Medida>
    auto conSalida(Medida medida) -> decltype(medida()) {
        try {
            return medida();
        } catch (const std::exception& error) {
            throw std::runtime_error(std::string(error.what()) + "\n--- salida de trazavuelo:\n" + leer("salida.txt") +
                                     "--- log.txt:\n" + leer("log.txt"));
        }
    }

    Arranque medirArranque() {
        Arranque a{};
        if (!esperarHasta(
                [&] {
                    if (terminado(proceso_)) throw std::runtime_error("trazavuelo terminó al arrancar");
                    const QStringList encontradas = ventanasTrazavuelo(x_, proceso_.processId());
                    if (encontradas.isEmpty()) return false;
                    ventana_ = encontradas.front();
                    return true;
                },
                kPlazoVentana, kSondeoVentana))
            throw std::runtime_error("la ventana no aparece");
        a.ventana = milisegundos(inicio_, Reloj::now());
        a.version = desdeInicio("version.php");
        a.vueloActivo = desdeInicio("VueloActivo.php");
        if (!servidores_.aerolinea.esperarPeticion("VueloActivoModificar.php", kPlazoVentana))
            throw std::runtime_error("los bucles no arrancaron");
        a.bucles = desdeInicio("VueloActivoModificar.php");
        return a;
    }

    Vuelo volar(double escala) {
        Vuelo v{};
        v.arranque = medirArranque();
        const double duracion = perfilDemo().back().segundo;
        const auto plazo = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::duration<double>(duracion / escala) + kMargenVuelo);
        if (!esperarHasta(
                [&] {
                    if (terminado(proceso_)) throw std::runtime_error("trazavuelo terminó en vuelo");
                    return servidores_.cuenta("Toma.php") > 0 && (servidores_.statusInformado(fase::kDesembarque) ||
                                                                  servidores_.xplane.segundoPerfil() >= duracion);
                },
                plazo, 200ms))
            throw std::runtime_error("el vuelo no terminó con la toma informada");

        pulsarWidget(x_, ventana_, QStringLiteral(POSICION_WIDGET), "Toma", "btn_Pirep");
        if (!servidores_.aerolinea.esperarPeticion("Pirep.php", kPlazoPirep))
            throw std::runtime_error("el clic en btn_Pirep no envió Pirep.php");

        const QString caja = esperarOtraVentana(x_, proceso_.processId(), ventana_, kPlazoCierre);
        if (caja.isEmpty()) throw std::runtime_error("no aparece el mensaje de cierre");
        ejecutar("xdotool", {"windowfocus", "--sync", caja}, x_.entorno());
        v.picoMiB = static_cast<double>(picoMemoriaKiB(static_cast<pid_t>(proceso_.processId()))) / 1024.0;

        const auto antesTecla = Reloj::now();
        ejecutar("xdotool", {"key", "--clearmodifiers", "Return"}, x_.entorno());
        const auto tecla = Reloj::now();
        if (!proceso_.waitForFinished(static_cast<int>(kPlazoCierre.count())))
            throw std::runtime_error("trazavuelo no terminó tras el OK");
        const auto fin = Reloj::now();
        if (proceso_.exitStatus() != QProcess::NormalExit || proceso_.exitCode() != 0)
            throw std::runtime_error("trazavuelo terminó con estado " + std::to_string(proceso_.exitCode()));
        v.cierreMs = milisegundos(tecla, fin);
        v.cierreConTeclaMs = milisegundos(antesTecla, fin);
        return v;
    }

private:
    std::string leer(const char* nombre) const {
        QFile archivo(QDir(directorio_.ruta()).filePath(nombre));
        if (!archivo.open(QIODevice::ReadOnly)) return "(no está)\n";
        return archivo.readAll().toStdString();
    }

    double desdeInicio(const std::string& endpoint) const {
        Reloj::time_point cuando;
        if (!servidores_.primeraPeticion(endpoint, cuando)) throw std::runtime_error("sin " + endpoint);
        return milisegundos(inicio_, cuando);
    }

    const PantallaVirtual& x_;
    QString programa_;
    Servidores servidores_;
    DirectorioVuelo directorio_;
    QProcess proceso_;
    Reloj::time_point inicio_;
    QString ventana_;
};

// The minimal Qt program's peak resident memory once its window is mapped and its memory has settled, MiB; with
// sinGl, the GL integration left out as the program leaves it, otherwise Qt's default.
double picoEtiquetaMinima(const PantallaVirtual& x, bool sinGl) {
    QTemporaryDir carpeta;
    if (!carpeta.isValid()) throw std::runtime_error("no se puede crear un directorio temporal");
    QProcessEnvironment entorno = entornoPrograma(carpeta.path());
    for (const QString& clave : x.entorno().keys()) entorno.insert(clave, x.entorno().value(clave));
    if (sinGl)
        entorno.insert("QT_XCB_GL_INTEGRATION", "none");
    else
        entorno.remove("QT_XCB_GL_INTEGRATION");
    QProcess proceso;
    arrancarPrograma(proceso, QStringLiteral(ETIQUETA_MINIMA), carpeta.path(), entorno);
    const auto pid = static_cast<pid_t>(proceso.processId());
    if (!esperarHasta([&] { return !ventanasTrazavuelo(x, proceso.processId()).isEmpty(); }, kPlazoVentana,
                      kSondeoVentana))
        throw std::runtime_error("la ventana del programa mínimo no aparece");
    std::int64_t pico = -1;
    auto igualDesde = Reloj::now();
    const bool asentado = esperarHasta(
        [&] {
            const std::int64_t ahora = picoMemoriaKiB(pid);
            if (ahora != pico) {
                pico = ahora;
                igualDesde = Reloj::now();
            }
            return Reloj::now() - igualDesde >= kAsentamiento;
        },
        kPlazoAsentamiento, kSondeoMemoria);
    terminar(proceso);
    if (!asentado) throw std::runtime_error("la memoria del programa mínimo no se asienta");
    return static_cast<double>(pico) / 1024.0;
}

void imprimirArranque(const char* que, int i, const Arranque& a) {
    std::printf("  %s %d: version.php %.1f ms, VueloActivo.php %.1f ms, bucles %.1f ms, ventana vista %.1f ms\n", que,
                i, a.version, a.vueloActivo, a.bucles, a.ventana);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication aplicacion(argc, argv);
    try {
        const Opciones o = leerOpciones(argc, argv);
        PantallaVirtual x;
        std::printf(
            "bench_arranque: trazavuelo bajo Xvfb %s; %d arranques sueltos, %d vuelos de demostración a "
            "escala %s, %d programas mínimos de cada clase\n",
            x.pantalla().toStdString().c_str(), o.arranques, o.vuelos, textoReal(o.escala).c_str(), o.minimos);
        std::vector<double> version, vueloActivo, bucles, ventana, pico, cierre, cierreConTecla, minimoSinGl,
            minimoConGl;
        for (int i = 1; i <= o.minimos; ++i) {
            minimoSinGl.push_back(picoEtiquetaMinima(x, true));
            minimoConGl.push_back(picoEtiquetaMinima(x, false));
            std::printf("  programa mínimo %d: VmHWM %.1f MiB sin integración GL, %.1f MiB con la de Qt\n", i,
                        minimoSinGl.back(), minimoConGl.back());
            std::fflush(stdout);
        }
        const auto anotar = [&](const Arranque& a) {
            version.push_back(a.version);
            vueloActivo.push_back(a.vueloActivo);
            bucles.push_back(a.bucles);
            ventana.push_back(a.ventana);
        };
        for (int i = 1; i <= o.arranques; ++i) {
            Medicion m(x, o.escala);
            const Arranque a = m.conSalida([&] { return m.medirArranque(); });
            imprimirArranque("arranque", i, a);
            anotar(a);
        }
        for (int i = 1; i <= o.vuelos; ++i) {
            Medicion m(x, o.escala);
            const Vuelo v = m.conSalida([&] { return m.volar(o.escala); });
            imprimirArranque("vuelo", i, v.arranque);
            std::printf("  vuelo %d: VmHWM %.1f MiB; cierre %.1f ms desde la tecla (%.1f ms con xdotool)\n", i,
                        v.picoMiB, v.cierreMs, v.cierreConTeclaMs);
            std::fflush(stdout);
            anotar(v.arranque);
            pico.push_back(v.picoMiB);
            cierre.push_back(v.cierreMs);
            cierreConTecla.push_back(v.cierreConTeclaMs);
        }
        std::printf("start -> version.php: %s\n", textoResumen(version, "ms", 1).c_str());
        std::printf("start -> VueloActivo.php: %s\n", textoResumen(vueloActivo, "ms", 1).c_str());
        std::printf("start -> first VueloActivoModificar.php (loops started, window about to show): %s\n",
                    textoResumen(bucles, "ms", 1).c_str());
        std::printf("start -> window seen mapped by xdotool (10 ms polls): %s\n",
                    textoResumen(ventana, "ms", 1).c_str());
        if (!pico.empty()) {
            std::printf("peak resident memory over a demo flight at scale %s (VmHWM after the PIREP): %s\n",
                        textoReal(o.escala).c_str(), textoResumen(pico, "MiB", 1).c_str());
            std::printf("OK on the closing box -> process ended (from xdotool's return): %s\n",
                        textoResumen(cierre, "ms", 1).c_str());
            std::printf("  (from before xdotool starts: %s)\n", textoResumen(cierreConTecla, "ms", 1).c_str());
        }
        if (!minimoSinGl.empty()) {
            std::printf("peak resident memory of a Qt program showing one label, GL integration left out: %s\n",
                        textoResumen(minimoSinGl, "MiB", 1).c_str());
            std::printf("  (with Qt's default GL integration: %s)\n", textoResumen(minimoConGl, "MiB", 1).c_str());
        }
        if (!pico.empty() && !minimoSinGl.empty()) {
            const double diferencia = resumir(pico).mediana - resumir(minimoSinGl).mediana;
            std::printf("program over a flight minus the minimal program (medians): %.1f MiB; goal at most %.1f: %s\n",
                        diferencia, kMargenObjetivoMiB, diferencia <= kMargenObjetivoMiB ? "met" : "NOT MET");
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_arranque: %s\n", error.what());
        return 2;
    }
    return 0;
}
