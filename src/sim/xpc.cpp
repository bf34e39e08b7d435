#include "sim/xpc.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <utility>

#include <QLoggingCategory>

#include "core/instalacion.h"

namespace {

// Failures this unit absorbs, off by default (QT_LOGGING_RULES="trazavuelo.*=true").
Q_LOGGING_CATEGORY(lcXpc, "trazavuelo.xpc", QtCriticalMsg)

// sim/version/xplane_internal_version of a real X-Plane: 9xxxx (9.x) up to below 1000000.
constexpr float kVersionMinima = 90000.0f;
constexpr float kVersionMaxima = 1000000.0f;

static_assert(std::numeric_limits<float>::is_iec559 && sizeof(float) == 4, "float must be IEEE-754 binary32");
static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == 8, "double must be IEEE-754 binary64");

constexpr std::size_t kCabeceraBytes = 6;  // 4 ASCII letters, a pad byte, one byte of count or aircraft
constexpr std::size_t kPosiActualBytes = 46;
constexpr std::size_t kPosiAntiguoBytes = 34;
constexpr std::size_t kMaximoNombres = 255;
constexpr std::size_t kMaximoNombreBytes = 255;
// Far more late replies than a client with one or two requests in flight can have left waiting.
constexpr std::size_t kMaximoVaciadosDatagramas = 64;

bool tieneCabecera(const std::uint8_t* datos, std::size_t n, const char* cabecera) {
    return n >= kCabeceraBytes && std::memcmp(datos, cabecera, 4) == 0;
}

// Little-endian, byte by byte, so that the host's own order does not matter.
std::uint32_t leer32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

float leerFloat(const std::uint8_t* p) {
    const std::uint32_t bits = leer32(p);
    float valor;
    std::memcpy(&valor, &bits, sizeof valor);
    return valor;
}

double leerDouble(const std::uint8_t* p) {
    const std::uint64_t bits = static_cast<std::uint64_t>(leer32(p)) | static_cast<std::uint64_t>(leer32(p + 4)) << 32;
    double valor;
    std::memcpy(&valor, &bits, sizeof valor);
    return valor;
}

}  // namespace

std::vector<std::uint8_t> codificarGETD(const std::vector<std::string>& nombres) {
    if (nombres.empty() || nombres.size() > kMaximoNombres)
        throw std::invalid_argument("GETD: entre 1 y 255 datarefs por petición");
    std::vector<std::uint8_t> peticion{'G', 'E', 'T', 'D', 0, static_cast<std::uint8_t>(nombres.size())};
    for (const std::string& nombre : nombres) {
        if (nombre.empty() || nombre.size() > kMaximoNombreBytes)
            throw std::invalid_argument("GETD: nombre de dataref vacío o de más de 255 bytes");
        peticion.push_back(static_cast<std::uint8_t>(nombre.size()));
        peticion.insert(peticion.end(), nombre.begin(), nombre.end());
    }
    if (peticion.size() > kMaximoDatagramaBytes) throw std::invalid_argument("GETD: petición de más de 4096 bytes");
    return peticion;
}

std::vector<std::uint8_t> codificarGETP() { return {'G', 'E', 'T', 'P', 0, 0}; }

std::optional<FilasDataref> decodificarRESP(const std::uint8_t* datos, std::size_t n, std::size_t filas) {
    if (!tieneCabecera(datos, n, "RESP") || datos[5] != filas) return std::nullopt;
    FilasDataref resultado;
    resultado.reserve(filas);
    std::size_t posicion = kCabeceraBytes;
    for (std::size_t fila = 0; fila < filas; ++fila) {
        if (posicion >= n) return std::nullopt;
        const std::size_t valores = datos[posicion++];
        if (n - posicion < valores * 4) return std::nullopt;
        FilaDataref valoresFila(valores);
        for (std::size_t i = 0; i < valores; ++i, posicion += 4) valoresFila[i] = leerFloat(datos + posicion);
        resultado.push_back(std::move(valoresFila));
    }
    if (posicion != n) return std::nullopt;
    return resultado;
}

std::optional<PosicionXPC> decodificarPOSI(const std::uint8_t* datos, std::size_t n) {
    if (!tieneCabecera(datos, n, "POSI")) return std::nullopt;
    PosicionXPC posicion;
    posicion.palancaTren = datos[5];
    std::size_t resto = 0;
    if (n == kPosiActualBytes) {
        posicion.latitud = leerDouble(datos + 6);
        posicion.longitud = leerDouble(datos + 14);
        posicion.altitud = leerDouble(datos + 22);
        resto = 30;
    } else if (n == kPosiAntiguoBytes) {
        posicion.latitud = leerFloat(datos + 6);
        posicion.longitud = leerFloat(datos + 10);
        posicion.altitud = leerFloat(datos + 14);
        resto = 18;
    } else {
        return std::nullopt;
    }
    posicion.cabeceo = leerFloat(datos + resto);
    posicion.alabeo = leerFloat(datos + resto + 4);
    posicion.rumbo = leerFloat(datos + resto + 8);
    posicion.tren = leerFloat(datos + resto + 12);
    return posicion;
}

ClienteXPC::ClienteXPC() : ClienteXPC(instalacion()) {}

ClienteXPC::ClienteXPC(const Instalacion& ajustes)
    : ClienteXPC(ajustes.xplaneHost, ajustes.xplanePuerto, ajustes.esperaXplane) {}

DireccionUdp direccionSimulador(const std::string& host, std::uint16_t puerto) {
    static std::mutex cerrojo;
    static std::map<std::pair<std::string, std::uint16_t>, DireccionUdp> resueltas;
    std::lock_guard<std::mutex> guarda(cerrojo);
    const auto clave = std::make_pair(host, puerto);
    const auto hallada = resueltas.find(clave);
    if (hallada != resueltas.end()) return hallada->second;
    // A lookup that fails is not kept: the next open asks again.
    DireccionUdp direccion;
    try {
        direccion = SocketUdp::resolver(host, puerto);
    } catch (const std::runtime_error& error) {
        throw FalloDireccion(error.what(), kClaveXplaneHost, host + ":" + std::to_string(puerto));
    }
    resueltas.emplace(clave, direccion);
    return direccion;
}

ClienteXPC::ClienteXPC(const std::string& host, std::uint16_t puerto, std::chrono::milliseconds espera)
    : simulador_(direccionSimulador(host, puerto)), espera_(espera) {
    abrir();
}

ClienteXPC::~ClienteXPC() = default;

void ClienteXPC::abrir() {
    auto socket = std::make_unique<SocketUdp>();
    socket->conectar(simulador_);
    socket_ = std::move(socket);
    // The simulator behind a new socket may be another one (restarted, or another version).
    versionLeida_ = false;
    versionAvisada_ = false;
    versionInterna_.reset();
}

void ClienteXPC::cerrar() {
    socket_.reset();
    cerrado_ = true;
}

void ClienteXPC::tomarVersion(FilasDataref& filas) {
    const FilaDataref fila = std::move(filas.back());
    filas.pop_back();
    // X-Plane 9 to 12 say 9xxxx to 12xxxx. An empty row or a value that is no version is asked again with the next read
    // (one name more in a request that goes anyway); nothing the program measures depends on it.
    if (!fila.empty() && std::isfinite(fila[0]) && fila[0] >= kVersionMinima && fila[0] < kVersionMaxima) {
        versionInterna_ = static_cast<std::int32_t>(fila[0]);
        versionLeida_ = true;
        return;
    }
    if (!versionAvisada_)
        qCWarning(lcXpc).noquote() << "X-Plane da una versión que no se puede usar:"
                                   << (fila.empty() ? QStringLiteral("(vacía)") : QString::number(fila[0]));
    versionAvisada_ = true;
}

std::uint16_t ClienteXPC::puertoLocal() const {
    if (!socket_) throw std::runtime_error("la conexión con X-Plane está cerrada");
    return socket_->puertoLocal();
}

FilasDataref ClienteXPC::leerDatarefs(const std::vector<std::string>& nombres) {
    LecturaXPC lectura = pedir(&nombres, false);
    if (!lectura.filas) throw std::runtime_error("X-Plane no contesta a la lectura de datarefs");
    return std::move(*lectura.filas);
}

PosicionXPC ClienteXPC::leerPosicion() {
    const LecturaXPC lectura = pedir(nullptr, true);
    if (!lectura.posicion) throw std::runtime_error("X-Plane no contesta a la lectura de la posición");
    return *lectura.posicion;
}

LecturaXPC ClienteXPC::leerDatarefsYPosicion(const std::vector<std::string>& nombres) { return pedir(&nombres, true); }

LecturaXPC ClienteXPC::pedir(const std::vector<std::string>* nombres, bool posicion) {
    if (cerrado_) throw std::runtime_error("la conexión con X-Plane está cerrada");
    // The socket that failed last time is replaced now, on the next read.
    if (!socket_) abrir();
    try {
        return intercambiar(nombres, posicion);
    } catch (const std::exception&) {
        socket_.reset();
        throw;
    }
}

LecturaXPC ClienteXPC::intercambiar(const std::vector<std::string>* nombres, bool posicion) {
    std::vector<std::uint8_t> getd = nombres != nullptr ? codificarGETD(*nombres) : std::vector<std::uint8_t>{};
    // The version goes in while this socket has not had it, as long as the request still fits.
    const std::size_t largoVersion = std::strlen(kDatarefVersionInterna);
    const bool conVersion = nombres != nullptr && !versionLeida_ && nombres->size() < kMaximoNombres &&
                            getd.size() + 1 + largoVersion <= kMaximoDatagramaBytes;
    if (conVersion) {
        ++getd[5];
        getd.push_back(static_cast<std::uint8_t>(largoVersion));
        getd.insert(getd.end(), kDatarefVersionInterna, kDatarefVersionInterna + largoVersion);
    }
    const std::size_t filasPedidas = nombres != nullptr ? nombres->size() + (conVersion ? 1 : 0) : 0;
    const std::vector<std::uint8_t> getp = posicion ? codificarGETP() : std::vector<std::uint8_t>{};

    // Whatever waits now answers an earlier request whose time ran out; nothing ties a reply to its request.
    // A simulator that sends faster than it is read would keep this going for ever: past a bound in datagrams
    // or in time the request fails, and so do the steps that need it.
    const auto limiteVaciado = SocketUdp::Reloj::now() + espera_;
    for (std::size_t vaciados = 0; socket_->recibir(buffer_.data(), buffer_.size()); ++vaciados)
        if (vaciados >= kMaximoVaciadosDatagramas || SocketUdp::Reloj::now() >= limiteVaciado)
            throw std::runtime_error("X-Plane envía más datagramas de los que se pueden leer");
    // Both leave before any reply is awaited: the plugin answers them in the same frame.
    bool esperaFilas = nombres != nullptr && socket_->enviar(getd.data(), getd.size());
    bool esperaPosicion = posicion && socket_->enviar(getp.data(), getp.size());

    LecturaXPC lectura;
    const auto limite = SocketUdp::Reloj::now() + espera_;
    while ((esperaFilas || esperaPosicion) && socket_->esperarDatos(limite)) {
        while (esperaFilas || esperaPosicion) {
            const auto n = socket_->recibir(buffer_.data(), buffer_.size());
            if (!n) break;
            if (esperaFilas) {
                lectura.filas = decodificarRESP(buffer_.data(), *n, filasPedidas);
                if (lectura.filas) {
                    esperaFilas = false;
                    if (conVersion) tomarVersion(*lectura.filas);
                    continue;
                }
            }
            if (esperaPosicion) {
                lectura.posicion = decodificarPOSI(buffer_.data(), *n);
                if (lectura.posicion) esperaPosicion = false;
            }
            if (SocketUdp::Reloj::now() >= limite) break;
        }
    }
    // A simulator that stopped answering may come back as another one (restarted, another version) on the same port.
    if (esperaFilas) versionLeida_ = false;
    return lectura;
}
