#include "files/log.h"

#include <cstdio>
#include <ctime>

#include <QLoggingCategory>

#include "files/archivos.h"

namespace {

// Failures this unit absorbs, off by default (QT_LOGGING_RULES="trazavuelo.*=true").
Q_LOGGING_CATEGORY(lcLog, "trazavuelo.log", QtCriticalMsg)

}  // namespace

void CrearLog() {
    if (!ExisteArchivo(kArchivoLog)) anadirTxt(kArchivoLog, std::string("----------------") + kFinLineaLog);
}

void EscribirLog(const std::string& mensaje) {
    try {
        anadirTxt(kArchivoLog, lineaLog(std::chrono::system_clock::now(), mensaje));
    } catch (const std::exception& error) {
        // A log that cannot be written must not take a tracking loop down with it.
        qCWarning(lcLog).noquote() << "EscribirLog:" << error.what();
    }
}

std::string lineaLog(std::chrono::system_clock::time_point momento, const std::string& mensaje) {
    using namespace std::chrono;
    const auto segundos = time_point_cast<seconds>(momento);
    auto micro = duration_cast<microseconds>(momento - segundos).count();
    auto t = system_clock::to_time_t(segundos);
    if (micro < 0) {  // before 1970 the cast rounds towards zero
        micro += 1000000;
        --t;
    }
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    char fecha[32];
    std::strftime(fecha, sizeof fecha, "%Y-%m-%d %H:%M:%S", &local);
    std::string linea = fecha;
    if (micro != 0) {
        char fraccion[32];
        std::snprintf(fraccion, sizeof fraccion, ".%06lld", static_cast<long long>(micro));
        linea += fraccion;
    }
    return linea + " - " + mensaje + " " + kFinLineaLog;
}
