#include "core/instalacion.h"

#include <mutex>
#include <sstream>
#include <stdexcept>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QUrl>

#include "compilacion.h"
#include "core/numeros.h"
#include "core/texto.h"

namespace {

std::mutex cerrojoInstalacion;
Instalacion instalacionActual = instalacionPorDefecto();

[[noreturn]] void claveInvalida(const std::string& clave, const std::string& valor, const std::string& porque) {
    throw std::runtime_error("instalacion.ini: el valor " + citar(valor) + " de " + clave + " no sirve: " + porque);
}

std::chrono::milliseconds leerEspera(const std::string& clave, const std::string& valor) {
    std::int64_t ms = 0;
    try {
        ms = leerEntero(valor);
    } catch (const std::exception&) {
        claveInvalida(clave, valor, "no es un número entero de milisegundos");
    }
    if (ms <= 0 || ms > 600000) claveInvalida(clave, valor, "debe estar entre 1 y 600000 ms");
    return std::chrono::milliseconds(ms);
}

enum class Esquemas { HttpOHttps, SoloHttps };

std::string leerDireccion(const std::string& clave, const std::string& valor, Esquemas esquemas) {
    const QUrl url(QString::fromStdString(valor), QUrl::StrictMode);
    const QString esquema = url.scheme();
    const bool admitido = esquema == "https" || (esquema == "http" && esquemas == Esquemas::HttpOHttps);
    if (!url.isValid() || !admitido || url.host().isEmpty())
        claveInvalida(clave, valor,
                      esquemas == Esquemas::SoloHttps ? "hace falta una dirección https:// con su servidor"
                                                      : "hace falta una dirección http:// o https:// con su servidor");
    if (valor.back() != '/') claveInvalida(clave, valor, "debe terminar en \"/\"");
    return valor;
}

Instalacion validar(const std::string& servidor, const std::string& esperaAerolinea, const std::string& metar,
                    const std::string& esperaMetar, const std::string& host, const std::string& puerto,
                    const std::string& esperaXplane, const std::string& ca) {
    Instalacion resultado;
    resultado.servidor = leerDireccion("[aerolinea] servidor", servidor, Esquemas::HttpOHttps);
    resultado.esperaAerolinea = leerEspera("[aerolinea] espera_ms", esperaAerolinea);
    // The weather is fetched only over verified TLS.
    resultado.servicioMetar = leerDireccion("[metar] servicio", metar, Esquemas::SoloHttps);
    resultado.esperaMetar = leerEspera("[metar] espera_ms", esperaMetar);
    if (host.empty()) claveInvalida("[xplane] host", host, "falta el servidor");
    resultado.xplaneHost = host;
    std::int64_t numeroPuerto = 0;
    try {
        numeroPuerto = leerEntero(puerto);
    } catch (const std::exception&) {
        claveInvalida("[xplane] puerto", puerto, "no es un número");
    }
    if (numeroPuerto < 1 || numeroPuerto > 65535)
        claveInvalida("[xplane] puerto", puerto, "debe estar entre 1 y 65535");
    resultado.xplanePuerto = static_cast<std::uint16_t>(numeroPuerto);
    resultado.esperaXplane = leerEspera("[xplane] espera_ms", esperaXplane);
    if (!ca.empty() && !QFileInfo(QString::fromStdString(ca)).isFile())
        claveInvalida("[tls] ca", ca, "no es un archivo");
    resultado.ca = ca;
    return resultado;
}

}  // namespace

Instalacion instalacionPorDefecto() {
    return validar(compilacion::kServidor, compilacion::kEsperaAerolineaMs, compilacion::kServicioMetar,
                   compilacion::kEsperaMetarMs, compilacion::kXplaneHost, compilacion::kXplanePuerto,
                   compilacion::kEsperaXplaneMs, compilacion::kCa);
}

Instalacion leerInstalacion(const std::string& dirPrograma) {
    QString ruta = QDir::current().absoluteFilePath("instalacion.ini");
    if (!QFileInfo(ruta).isFile()) ruta = QDir(QString::fromStdString(dirPrograma)).absoluteFilePath("instalacion.ini");
    if (!QFileInfo(ruta).isFile()) return instalacionPorDefecto();

    QSettings ini(ruta, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw std::runtime_error("instalacion.ini: no se puede leer " + ruta.toStdString());
    const auto valor = [&ini](const char* clave, const char* porDefecto) {
        const QVariant v = ini.value(clave, QString::fromUtf8(porDefecto));
        // A value with commas comes back as a list; join it again as written.
        return (v.type() == QVariant::StringList ? v.toStringList().join(',') : v.toString()).trimmed().toStdString();
    };
    return validar(valor("aerolinea/servidor", compilacion::kServidor),
                   valor("aerolinea/espera_ms", compilacion::kEsperaAerolineaMs),
                   valor("metar/servicio", compilacion::kServicioMetar),
                   valor("metar/espera_ms", compilacion::kEsperaMetarMs),
                   valor("xplane/host", compilacion::kXplaneHost), valor("xplane/puerto", compilacion::kXplanePuerto),
                   valor("xplane/espera_ms", compilacion::kEsperaXplaneMs), valor("tls/ca", compilacion::kCa));
}

Instalacion instalacion() {
    std::lock_guard<std::mutex> cerrojo(cerrojoInstalacion);
    return instalacionActual;
}

void fijarInstalacion(const Instalacion& nueva) {
    std::lock_guard<std::mutex> cerrojo(cerrojoInstalacion);
    instalacionActual = nueva;
}

std::string direccionDescarga(const std::string& servidor, const std::string& so) {
    QUrl url(QString::fromStdString(servidor));
    url.setPath("/Trazavuelo/descargas/" + QString::fromStdString(so) + ".zip");
    url.setQuery(QString());
    url.setFragment(QString());
    url.setUserInfo(QString());
    return url.toString(QUrl::FullyEncoded).toStdString();
}

bool esUsuarioPrivilegiado(const std::string& userID) {
    std::istringstream lista(compilacion::kUsuariosPrivilegiados);
    std::string numero;
    while (std::getline(lista, numero, ','))
        if (numero == userID) return true;
    return false;
}
