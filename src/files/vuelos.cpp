#include "files/vuelos.h"

#include <cstddef>
#include <mutex>
#include <stdexcept>
#include <utility>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "core/variables.h"

namespace {

constexpr std::size_t kMaximoBytesParte = 32;
// "YYYY-MM-DD_" in front of every folder's name.
constexpr const char* kPatronFecha = "??????????_";

std::string parte(const std::string& texto) {
    std::string limpia;
    for (const char c : texto.substr(0, kMaximoBytesParte)) {
        const bool admitido =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        limpia += admitido ? c : '_';
    }
    return limpia.empty() ? "_" : limpia;
}

IdentidadVuelo vueloCargado() {
    Cerrojo cerrojo(cerrojoEstado);
    return {variables.nVuelo, variables.origen, variables.destino, variables.reservasID};
}

}  // namespace

std::string nombreCarpetaVuelo(const std::string& fechaUtc, const IdentidadVuelo& vuelo) {
    return parte(fechaUtc) + "_" + parte(vuelo.nVuelo) + "_" + parte(vuelo.origen) + "-" + parte(vuelo.destino) + "_" +
           parte(vuelo.reservasID);
}

namespace {

// Today's name for the loaded booking's folder, and the latest folder it already has (of whatever date), if any.
std::pair<QString, QString> nombresCarpeta() {
    const IdentidadVuelo vuelo = vueloCargado();
    const std::string hoy = QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate).toStdString();
    const std::string nombreHoy = nombreCarpetaVuelo(hoy, vuelo);
    // Everything after the date: its characters are letters, digits, "-" and "_", never a wildcard.
    const QString resto = QString::fromStdString(nombreHoy.substr(nombreHoy.find('_')));
    QDir vuelos(kCarpetaVuelos);
    QStringList existentes = vuelos.entryList({QString::fromLatin1(kPatronFecha) + resto.mid(1)},
                                              QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    return {QString::fromStdString(nombreHoy), existentes.isEmpty() ? QString() : existentes.last()};
}

}  // namespace

std::optional<std::string> carpetaVueloExistente() {
    const QString existente = nombresCarpeta().second;
    if (existente.isEmpty()) return std::nullopt;
    return (QString::fromLatin1(kCarpetaVuelos) + "/" + existente).toStdString();
}

std::string carpetaVuelo() {
    // Asked for at every line of the track: the folder found for this booking is kept while it is there, instead of
    // listing vuelos/ through a wildcard every second.
    static std::mutex cerrojo;
    static IdentidadVuelo conocida;
    static std::string conocidaRuta;
    const IdentidadVuelo vuelo = vueloCargado();
    const auto misma = [&vuelo](const IdentidadVuelo& otra) {
        return otra.nVuelo == vuelo.nVuelo && otra.origen == vuelo.origen && otra.destino == vuelo.destino &&
               otra.reservasID == vuelo.reservasID;
    };
    {
        std::lock_guard<std::mutex> guarda(cerrojo);
        if (!conocidaRuta.empty() && misma(conocida) && QFileInfo(QString::fromStdString(conocidaRuta)).isDir())
            return conocidaRuta;
    }
    const auto [nombreHoy, existente] = nombresCarpeta();
    const QString nombre = existente.isEmpty() ? nombreHoy : existente;
    const QString ruta = QString::fromLatin1(kCarpetaVuelos) + "/" + nombre;
    if (!QDir().mkpath(ruta)) throw std::runtime_error(ruta.toStdString() + ": no se puede crear la carpeta");
    std::lock_guard<std::mutex> guarda(cerrojo);
    conocida = vuelo;
    conocidaRuta = ruta.toStdString();
    return conocidaRuta;
}

std::string archivoVuelo(const std::string& nombre) { return carpetaVuelo() + "/" + nombre; }
