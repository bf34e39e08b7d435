#pragma once
// The real trazavuelo run as a separate process against the simulated X-Plane and airline, for the benchmarks
// that measure it from outside: its working directory, its CPU time and memory from /proc, and the summary of
// repeated measurements.

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include "aerolinea/aerolinea_simulada.h"
#include "xplane/xplane_simulado.h"

using Reloj = std::chrono::steady_clock;

// The demo flight's servers on ephemeral ports, and the time each endpoint was first asked for.
class Servidores {
    // First: the airline's thread records into them until the airline is gone.
    mutable std::mutex cerrojo_;
    std::map<std::string, Reloj::time_point> primeras_;

public:
    // The airline with the demo pilot and booking; the simulated X-Plane parked at the LEMD gate.
    Servidores();

    AerolineaSimulada aerolinea;
    XPlaneSimulado xplane;

    // When the airline first received a request to that endpoint ("VueloActivoModificar.php"), if it has.
    bool primeraPeticion(const std::string& endpoint, Reloj::time_point& cuando) const;
    // The number of requests to that endpoint so far.
    std::size_t cuenta(const std::string& endpoint) const;
    // True once a periodic report carried this status.
    bool statusInformado(const std::string& status) const;
};

// A working directory of its own for one run: instalacion.ini pointing at the servers and the demo pilot's
// config.txt (mode 0600); the program's pictures are compiled in. Throws std::runtime_error when it cannot be made.
class DirectorioVuelo {
public:
    explicit DirectorioVuelo(const Servidores& servidores);
    QString ruta() const { return directorio_.path(); }
    // Leaves the directory in place when the object goes (for a look after a failed run).
    void conservar() { directorio_.setAutoRemove(false); }

private:
    QTemporaryDir directorio_;
};

// The process's CPU time so far (user + system), in seconds; throws std::runtime_error when /proc has no
// such process.
double segundosCpu(pid_t pid);
// Its peak resident memory so far (VmHWM), in KiB; throws std::runtime_error likewise.
std::int64_t picoMemoriaKiB(pid_t pid);

// Starts the program in the directory with that environment, its output and errors going to salida.txt there
// (emptied first, or added to when `anadirSalida`); throws std::runtime_error when it does not start. The caller
// owns the process (ended with terminar() or by itself).
void arrancarPrograma(QProcess& proceso, const QString& programa, const QString& directorio,
                      const QProcessEnvironment& entorno, bool anadirSalida = false);
// Sends SIGTERM and waits for the end (SIGKILL after 5 s).
void terminar(QProcess& proceso);
// True once the process has ended. Looks without waiting; it needs no event loop (QProcess::state() alone
// learns of the end only from one).
bool terminado(QProcess& proceso);

// The environment of the program: the caller's, with a private XDG_RUNTIME_DIR and XDG_CONFIG_HOME under the
// directory.
QProcessEnvironment entornoPrograma(const QString& directorio);

// Median, smallest and largest of a series of measurements.
struct Resumen {
    double mediana = 0.0, minimo = 0.0, maximo = 0.0;
};
Resumen resumir(std::vector<double> valores);
// "median 12.3 (range 11.0 to 14.1) unit, n = 3"
std::string textoResumen(const std::vector<double>& valores, const char* unidad, int decimales);

// Milliseconds between two instants.
double milisegundos(Reloj::time_point desde, Reloj::time_point hasta);

// Waits until condicion() holds, checking every periodo; false when the deadline passes first.
template <class Condicion>
bool esperarHasta(Condicion condicion, std::chrono::milliseconds plazo,
                  std::chrono::milliseconds periodo = std::chrono::milliseconds(5)) {
    const auto fin = Reloj::now() + plazo;
    while (!condicion()) {
        if (Reloj::now() >= fin) return false;
        std::this_thread::sleep_for(periodo);
    }
    return true;
}
