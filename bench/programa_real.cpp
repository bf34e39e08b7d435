/*
 * Prepares and observes one run of the program from outside: simulated servers, a directory whose
 * settings point at them, and a child process started there. The order matters: DirectorioVuelo
 * writes the ports of an existing Servidores into instalacion.ini, and arrancarPrograma needs that
 * directory for its working files and output. While the child runs, its CPU time and memory are
 * read from /proc by pid, and the first request to each endpoint is stamped in a map guarded by a
 * mutex. The last functions turn instants into milliseconds and series into a median and range.
 */
#include "programa_real.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/numeros.h"

namespace {

constexpr int kEsperaArranqueMs = 10000;
// Applied twice by terminar(), after SIGTERM and again after SIGKILL, so it can block for up to 10
// s.
constexpr int kEsperaFinMs = 5000;

void escribirArchivo(const QString& ruta, const std::string& texto) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        archivo.write(texto.data(), static_cast<qint64>(texto.size())) != static_cast<qint64>(texto.size()))
        throw std::runtime_error("no se puede escribir " + ruta.toStdString());
}

// The fields after the process name of /proc/<pid>/stat (the name may hold spaces and parentheses).
std::vector<std::string> camposStat(pid_t pid) {
    std::ifstream archivo("/proc/" + std::to_string(pid) + "/stat");
    std::string linea;
    if (!std::getline(archivo, linea)) throw std::runtime_error("no hay proceso " + std::to_string(pid));
    // The last parenthesis ends the name: "7 (a) b) S 1" leaves "S 1", where the first one would
    // leave "b) S 1".
    const std::size_t cierre = linea.rfind(')');
    if (cierre == std::string::npos) throw std::runtime_error("/proc/<pid>/stat ilegible");
    std::istringstream resto(linea.substr(cierre + 1));
    std::vector<std::string> campos;
    for (std::string campo; resto >> campo;) campos.push_back(campo);
    return campos;
}

}  // namespace

Servidores::Servidores() {
    aerolinea.fijarCredenciales(kUsuarioDemo, kDigestoClaveDemo);
    aerolinea.fijarReserva(reservaDemo());
    aerolinea.alRecibir([this](const PeticionRecibida& peticion) {
        // Taken before the lock, so that waiting for the mutex does not add to the measured time.
        const auto ahora = Reloj::now();
        std::lock_guard<std::mutex> cerrojo(cerrojo_);
        // emplace leaves an existing entry alone, so later requests to the same endpoint keep the
        // first instant.
        primeras_.emplace(peticion.endpoint, ahora);
    });
}

bool Servidores::primeraPeticion(const std::string& endpoint, Reloj::time_point& cuando) const {
    std::lock_guard<std::mutex> cerrojo(cerrojo_);
    const auto encontrada = primeras_.find(endpoint);
    // Without a request so far, `cuando` keeps the caller's value.
    if (encontrada == primeras_.end()) return false;
    cuando = encontrada->second;
    return true;
}

std::size_t Servidores::cuenta(const std::string& endpoint) const { return aerolinea.peticiones(endpoint).size(); }

bool Servidores::statusInformado(const std::string& status) const {
    for (const PeticionRecibida& informe : aerolinea.peticiones("VueloActivoModificar.php"))
        if (informe.valor("status") == status) return true;
    return false;
}

DirectorioVuelo::DirectorioVuelo(const Servidores& servidores) {
    if (!directorio_.isValid()) throw std::runtime_error("no se puede crear un directorio temporal");
    const QDir dir(directorio_.path());
    std::ostringstream ini;
    // The METAR service is a loopback address too, so this setting sends no weather request off
    // the machine.
    ini << "[aerolinea]\nservidor=" << servidores.aerolinea.servidor() << "\nespera_ms=3000\n"
        << "[metar]\nservicio=https://127.0.0.1:1/\nespera_ms=3000\n"
        << "[xplane]\nhost=127.0.0.1\npuerto=" << servidores.xplane.puerto() << "\nespera_ms=250\n";
    escribirArchivo(dir.filePath("instalacion.ini"), ini.str());
    const QString config = dir.filePath("config.txt");
    escribirArchivo(config, std::string(kUsuarioDemo) + "," + kDigestoClaveDemo + ",ES,1,1,1,1");
    QFile::setPermissions(config, QFile::ReadOwner | QFile::WriteOwner);
}

double segundosCpu(pid_t pid) {
    // Fields 14 and 15 of the file (utime, stime); the list starts at field 3.
    const std::vector<std::string> campos = camposStat(pid);
    // Field f sits at index f - 3, so utime is 11 and stime 12, and 13 entries are needed. With
    // 100 ticks per second, 250 + 50 ticks give 3.0 s.
    if (campos.size() < 13) throw std::runtime_error("/proc/<pid>/stat corto");
    const double tics = static_cast<double>(leerEntero(campos[11]) + leerEntero(campos[12]));
    return tics / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::int64_t picoMemoriaKiB(pid_t pid) {
    std::ifstream archivo("/proc/" + std::to_string(pid) + "/status");
    // A process that has ended but has not been waited for has a status file without VmHWM, and
    // ends in the same exception as a missing one.
    for (std::string linea; std::getline(archivo, linea);)
        if (linea.rfind("VmHWM:", 0) == 0) return leerEntero(linea.substr(6, linea.find("kB") - 6));
    throw std::runtime_error("no hay VmHWM del proceso " + std::to_string(pid));
}

QProcessEnvironment entornoPrograma(const QString& directorio) {
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    const QString xdg = QDir(directorio).filePath("xdg");
    // The directory must exist before its permissions can be narrowed to the owner, as a runtime
    // directory requires.
    QDir().mkpath(xdg);
    QFile::setPermissions(xdg, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    entorno.insert("XDG_RUNTIME_DIR", xdg);
    // The window's place is kept in the user's settings: a run of a benchmark keeps it in the directory.
    entorno.insert("XDG_CONFIG_HOME", QDir(directorio).filePath("config-usuario"));
    return entorno;
}

void arrancarPrograma(QProcess& proceso, const QString& programa, const QString& directorio,
                      const QProcessEnvironment& entorno, bool anadirSalida) {
    proceso.setProgram(programa);
    proceso.setWorkingDirectory(directorio);
    proceso.setProcessEnvironment(entorno);
    // Errors join the standard output, so both reach salida.txt in one stream; like the other
    // settings, it takes effect only if made before start().
    proceso.setProcessChannelMode(QProcess::MergedChannels);
    proceso.setStandardOutputFile(QDir(directorio).filePath("salida.txt"),
                                  anadirSalida ? QIODevice::Append : QIODevice::Truncate);
    proceso.start();
    if (!proceso.waitForStarted(kEsperaArranqueMs))
        throw std::runtime_error("trazavuelo no arranca: " + proceso.errorString().toStdString());
}

void terminar(QProcess& proceso) {
    // Makes the call harmless after a normal end, as when a destructor runs after the program
    // closed by itself.
    if (proceso.state() == QProcess::NotRunning) return;
    proceso.terminate();
    if (!proceso.waitForFinished(kEsperaFinMs)) {
        proceso.kill();
        // Waits again so that the QProcess is not destroyed while its child is still running.
        proceso.waitForFinished(kEsperaFinMs);
    }
}

// The state goes first because waitForFinished() also returns false for a process already known to
// have ended.
bool terminado(QProcess& proceso) { return proceso.state() == QProcess::NotRunning || proceso.waitForFinished(0); }

// Takes a copy, so sorting leaves the caller's series in order. An empty series gives zeros; {4,
// 1, 3, 2} gives the median (2 + 3) / 2 = 2.5.
Resumen resumir(std::vector<double> valores) {
    if (valores.empty()) return {};
    std::sort(valores.begin(), valores.end());
    const std::size_t n = valores.size();
    const double mediana = n % 2 == 1 ? valores[n / 2] : (valores[n / 2 - 1] + valores[n / 2]) / 2.0;
    return {mediana, valores.front(), valores.back()};
}

std::string textoResumen(const std::vector<double>& valores, const char* unidad, int decimales) {
    // An empty series still prints, as zeros with n = 0.
    const Resumen r = resumir(valores);
    const auto numero = [decimales](double x) { return textoReal(redondearDecimales(x, decimales)); };
    std::ostringstream texto;
    texto << "median " << numero(r.mediana) << " " << unidad << " (range " << numero(r.minimo) << " to "
          << numero(r.maximo) << "), n = " << valores.size();
    return texto.str();
}

double milisegundos(Reloj::time_point desde, Reloj::time_point hasta) {
    return std::chrono::duration<double, std::milli>(hasta - desde).count();
}
