/*
 * Sends, awaits and receives IPv4 datagrams through one non-blocking socket that the object owns
 * from constructor to destructor. The helpers at the top hide the differences between Winsock and
 * POSIX, so the methods decide by the kind of error and not by its number. A client calls conectar
 * and then enviar; enviarA names its destination on each call, and enlazar fixes the local port.
 * To read, esperarDatos does the waiting and recibir collects without blocking, until it returns
 * nothing. Interrupted calls are repeated, and an unreachable peer is not treated as a broken
 * socket.
 */
#include "sim/udp.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include "core/texto.h"

namespace {

#ifdef _WIN32
using Descriptor = SOCKET;
using Longitud = int;
constexpr std::intptr_t kSinSocket = static_cast<std::intptr_t>(INVALID_SOCKET);

// Read it straight after the call that failed: another system call may overwrite the value.
int ultimoError() { return WSAGetLastError(); }
bool esEsperaVacia(int error) { return error == WSAEWOULDBLOCK; }
bool esInterrupcion(int error) { return error == WSAEINTR; }
// An ICMP "port unreachable" for an earlier datagram comes back as a reset on the next call.
bool esInalcanzable(int error) { return error == WSAECONNRESET || error == WSAECONNREFUSED; }
// Winsock reports a datagram larger than the buffer as an error, where POSIX cuts it silently;
// recibir has to drop both forms.
bool esDemasiadoGrande(int error) { return error == WSAEMSGSIZE; }

// Winsock must be started once per process before any other call.
void iniciarWinsock() {
    struct Winsock {
        Winsock() {
            WSADATA datos;
            if (WSAStartup(MAKEWORD(2, 2), &datos) != 0) throw std::runtime_error("no se puede iniciar Winsock");
        }
        ~Winsock() { WSACleanup(); }
    };
    // A local static is built once even when several threads arrive together. If its constructor
    // throws, it stays unbuilt and the next call tries again.
    static Winsock winsock;
}
#else
using Descriptor = int;
using Longitud = std::size_t;
constexpr std::intptr_t kSinSocket = -1;

int ultimoError() { return errno; }
bool esEsperaVacia(int error) { return error == EAGAIN || error == EWOULDBLOCK; }
bool esInterrupcion(int error) { return error == EINTR; }
// An ICMP "port unreachable" for an earlier datagram comes back as a refusal on the next call.
bool esInalcanzable(int error) { return error == ECONNREFUSED; }
bool esDemasiadoGrande(int error) { return error == EMSGSIZE; }
// Nothing to start on POSIX; it exists so that the callers need no conditional code.
void iniciarWinsock() {}
#endif

// The class stores a std::intptr_t so that its header needs no system headers; this turns it back
// into the type the system calls take.
Descriptor descriptor(std::intptr_t d) { return static_cast<Descriptor>(d); }

void cerrarDescriptor(std::intptr_t d) {
    // Lets the destructor and error paths pass an empty descriptor without closing anything.
    if (d == kSinSocket) return;
#ifdef _WIN32
    closesocket(descriptor(d));
#else
    ::close(descriptor(d));
#endif
}

std::string textoError(const std::string& que, int error) {
    return "UDP: " + que + " falló (error " + std::to_string(error) + ")";
}

sockaddr_in direccionSistema(const DireccionUdp& direccion) {
    sockaddr_in resultado{};
    resultado.sin_family = AF_INET;
    // Only the port changes byte order: 80 must be stored as the bytes 0, 80. The address bytes
    // already stand in network order and are copied as they are.
    resultado.sin_port = htons(direccion.puerto);
    std::memcpy(&resultado.sin_addr, direccion.ip.data(), 4);
    return resultado;
}

DireccionUdp direccionPropia(const sockaddr_in& direccion) {
    DireccionUdp resultado;
    std::memcpy(resultado.ip.data(), &direccion.sin_addr, 4);
    resultado.puerto = ntohs(direccion.sin_port);
    return resultado;
}

// Non-blocking, and on POSIX not inherited by programs started later.
[[maybe_unused]] bool hacerNoBloqueante(std::intptr_t d) {
#ifdef _WIN32
    u_long sinBloqueo = 1;
    return ioctlsocket(descriptor(d), FIONBIO, &sinBloqueo) == 0;
#else
    const int marcas = fcntl(descriptor(d), F_GETFL, 0);
    // Adds O_NONBLOCK to the flags read before, since F_SETFL replaces the whole set.
    return marcas >= 0 && fcntl(descriptor(d), F_SETFL, marcas | O_NONBLOCK) == 0 &&
           fcntl(descriptor(d), F_SETFD, FD_CLOEXEC) == 0;
#endif
}

}  // namespace

SocketUdp::SocketUdp() : descriptor_(kSinSocket) {
    // Must come before the socket is created; on Windows that call fails until Winsock has
    // started.
    iniciarWinsock();
#if defined(SOCK_NONBLOCK) && defined(SOCK_CLOEXEC)
    // Non-blocking and closed on exec in the same call, where the system allows it.
    descriptor_ = static_cast<std::intptr_t>(::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_UDP));
    if (descriptor_ == kSinSocket) throw std::runtime_error(textoError("crear el socket", ultimoError()));
#else
    descriptor_ = static_cast<std::intptr_t>(::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP));
    if (descriptor_ == kSinSocket) throw std::runtime_error(textoError("crear el socket", ultimoError()));
    if (!hacerNoBloqueante(descriptor_)) {
        // Kept before closing, which could change the last error. The close is done by hand
        // because a constructor that throws never reaches the destructor.
        const int error = ultimoError();
        cerrarDescriptor(descriptor_);
        throw std::runtime_error(textoError("preparar el socket", error));
    }
#endif
}

SocketUdp::~SocketUdp() { cerrarDescriptor(descriptor_); }

DireccionUdp SocketUdp::resolver(const std::string& host, std::uint16_t puerto) {
    // Needed here too: this method is static and may run before any socket exists.
    iniciarWinsock();
    // A dotted address, the usual case, needs no name service.
    in_addr numerica{};
    // Only 1 means a valid dotted address; any other text goes on to the name lookup.
    if (::inet_pton(AF_INET, host.c_str(), &numerica) == 1) {
        DireccionUdp resultado;
        std::memcpy(resultado.ip.data(), &numerica, 4);
        resultado.puerto = puerto;
        return resultado;
    }
    addrinfo pista{};
    pista.ai_family = AF_INET;
    pista.ai_socktype = SOCK_DGRAM;
    addrinfo* lista = nullptr;
    const int error = ::getaddrinfo(host.c_str(), nullptr, &pista, &lista);
    if (error != 0 || lista == nullptr) throw std::runtime_error("UDP: no se encuentra el servidor " + citar(host));
    sockaddr_in encontrada{};
    // Takes the first address found and copies it before the list is freed. The AF_INET hint
    // guarantees that it is a sockaddr_in.
    std::memcpy(&encontrada, lista->ai_addr, sizeof encontrada);
    ::freeaddrinfo(lista);
    DireccionUdp resultado = direccionPropia(encontrada);
    // The lookup was given no service, so its result carries no useful port.
    resultado.puerto = puerto;
    return resultado;
}

void SocketUdp::conectar(const DireccionUdp& destino) {
    const sockaddr_in direccion = direccionSistema(destino);
    // On UDP this only records the peer and sends nothing, so success does not show that anyone
    // listens there.
    if (::connect(descriptor(descriptor_), reinterpret_cast<const sockaddr*>(&direccion), sizeof direccion) != 0)
        throw std::runtime_error(textoError("conectar", ultimoError()));
}

void SocketUdp::enlazar(const DireccionUdp& local) {
    const sockaddr_in direccion = direccionSistema(local);
    if (::bind(descriptor(descriptor_), reinterpret_cast<const sockaddr*>(&direccion), sizeof direccion) != 0)
        throw std::runtime_error(textoError("escuchar en el puerto " + std::to_string(local.puerto), ultimoError()));
}

// Meant for after conectar or enlazar, which give the socket its port; after enlazar with port 0
// it tells which one the system chose.
std::uint16_t SocketUdp::puertoLocal() const {
    sockaddr_in direccion{};
    socklen_t longitud = sizeof direccion;
    if (::getsockname(descriptor(descriptor_), reinterpret_cast<sockaddr*>(&direccion), &longitud) != 0)
        throw std::runtime_error(textoError("leer el puerto local", ultimoError()));
    return ntohs(direccion.sin_port);
}

bool SocketUdp::enviar(const std::uint8_t* datos, std::size_t n) {
    // A refusal left by an earlier datagram is consumed by the failed call, so one more try is enough.
    for (int intento = 0; intento < 2;) {
        const auto enviados =
            ::send(descriptor(descriptor_), reinterpret_cast<const char*>(datos), static_cast<Longitud>(n), 0);
        if (enviados >= 0) return static_cast<std::size_t>(enviados) == n;
        const int error = ultimoError();
        // An interrupted call does not count as a try, which is why the loop header does not
        // advance intento.
        if (esInterrupcion(error)) continue;
        // A full send buffer ends here as well: the datagram is given up at once, without waiting
        // for room.
        if (!esInalcanzable(error)) return false;
        ++intento;
    }
    return false;
}

bool SocketUdp::enviarA(const DireccionUdp& destino, const std::uint8_t* datos, std::size_t n) {
    const sockaddr_in direccion = direccionSistema(destino);
    // Same count of tries as in enviar: only an unreachable report uses one up.
    for (int intento = 0; intento < 2;) {
        const auto enviados =
            ::sendto(descriptor(descriptor_), reinterpret_cast<const char*>(datos), static_cast<Longitud>(n), 0,
                     reinterpret_cast<const sockaddr*>(&direccion), sizeof direccion);
        if (enviados >= 0) return static_cast<std::size_t>(enviados) == n;
        const int error = ultimoError();
        if (esInterrupcion(error)) continue;
        if (!esInalcanzable(error)) return false;
        ++intento;
    }
    return false;
}

std::optional<std::size_t> SocketUdp::recibir(std::uint8_t* buffer, std::size_t capacidad, DireccionUdp* origen) {
    for (;;) {
        sockaddr_in remitente{};
        // Set again on each turn, because recvfrom overwrites it with the length of the sender's
        // address.
        socklen_t longitud = sizeof remitente;
        const auto recibidos =
            ::recvfrom(descriptor(descriptor_), reinterpret_cast<char*>(buffer), static_cast<Longitud>(capacidad), 0,
                       reinterpret_cast<sockaddr*>(&remitente), &longitud);
        // An empty datagram returns a length of 0, which differs from no datagram: test the
        // optional itself, not its value. With a capacity of 1000, lengths 0 to 999 are accepted.
        if (recibidos >= 0) {
            // A datagram that fills the whole buffer may have been cut: callers pass one byte more than the
            // largest datagram they accept, so such a datagram is too large anyway.
            if (static_cast<std::size_t>(recibidos) >= capacidad) continue;
            if (origen != nullptr) *origen = direccionPropia(remitente);
            return static_cast<std::size_t>(recibidos);
        }
        const int error = ultimoError();
        if (esEsperaVacia(error)) return std::nullopt;
        // These leave the socket usable, so the loop goes on to whatever waits behind them.
        if (esInterrupcion(error) || esInalcanzable(error) || esDemasiadoGrande(error)) continue;
        throw std::runtime_error(textoError("recibir", error));
    }
}

bool SocketUdp::esperarDatos(Reloj::time_point limite) {
    for (;;) {
        // Worked out again on each turn, so interruptions and early wake-ups do not extend the
        // deadline.
        const auto queda = std::chrono::duration_cast<std::chrono::microseconds>(limite - Reloj::now());
        // A deadline already past becomes a wait of zero: the socket is still checked once, and
        // data already there gives true.
        const auto microsegundos = queda.count() > 0 ? queda.count() : 0;
#ifdef _WIN32
        // Rebuilt on each turn because select overwrites the set with its result.
        fd_set lectura;
        FD_ZERO(&lectura);
        FD_SET(descriptor(descriptor_), &lectura);
        // Split into seconds and the remainder: 1500000 µs becomes 1 s and 500000 µs.
        timeval plazo{static_cast<long>(microsegundos / 1000000), static_cast<long>(microsegundos % 1000000)};
        const int listos = ::select(0, &lectura, nullptr, nullptr, &plazo);
#else
        // A pending socket error also wakes poll, though only POLLIN is asked for. The wait below
        // rounds 200 µs up to 1 ms and is capped at 60000 ms, so it fits an int.
        pollfd espera{descriptor(descriptor_), POLLIN, 0};
        // Rounded up, so that a wait of a fraction of a millisecond does not spin.
        const auto milisegundos = std::min<long long>((microsegundos + 999) / 1000, 60000);
        const int listos = ::poll(&espera, 1, static_cast<int>(milisegundos));
#endif
        if (listos > 0) return true;
        if (listos == 0) {
            // A wait can end before the deadline, as a capped one does; only the clock decides
            // that time is up.
            if (Reloj::now() >= limite) return false;
            continue;
        }
        const int error = ultimoError();
        if (!esInterrupcion(error)) throw std::runtime_error(textoError("esperar datos", error));
    }
}
