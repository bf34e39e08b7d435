#pragma once
// Our X-Plane Connect client: reads datarefs by name (GETD -> RESP) and the aircraft position (GETP -> POSI)
// from the plugin over UDP, checking every reply before any value of it is used.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/udp.h"

struct Instalacion;

// The values of one dataref as the plugin sends them: every value a float32, one for a scalar, the whole
// array for an array dataref; empty when the simulator does not know the name (now).
using FilaDataref = std::vector<float>;
// One row per name asked for, in the order asked.
using FilasDataref = std::vector<FilaDataref>;

// The aircraft position of a POSI reply.
struct PosicionXPC {
    double latitud = 0.0;          // deg
    double longitud = 0.0;         // deg
    double altitud = 0.0;          // m above sea level
    float cabeceo = 0.0f;          // pitch, deg
    float alabeo = 0.0f;           // roll, deg
    float rumbo = 0.0f;            // true heading, deg
    float tren = 0.0f;             // first gear's deployment, 0 (up) to 1 (down)
    std::uint8_t palancaTren = 0;  // gear handle, 0 up, 1 down
};

// What a combined read brought back: each part empty when no valid reply to it came in time.
struct LecturaXPC {
    std::optional<FilasDataref> filas;
    std::optional<PosicionXPC> posicion;
};

// The largest datagram the plugin reads; longer requests would be cut.
constexpr std::size_t kMaximoDatagramaBytes = 4096;

// The GETD request for these names. Throws std::invalid_argument for no names or more than 255, an empty
// name or one over 255 bytes, or a request over kMaximoDatagramaBytes.
std::vector<std::uint8_t> codificarGETD(const std::vector<std::string>& nombres);
// The GETP request for the user's aircraft (6 bytes).
std::vector<std::uint8_t> codificarGETP();
// The rows of a RESP that answers a request of `filas` names: the header, the count and the row lengths
// must add up exactly to n bytes; nothing otherwise.
std::optional<FilasDataref> decodificarRESP(const std::uint8_t* datos, std::size_t n, std::size_t filas);
// The position of a POSI of 46 bytes (three doubles, current plugins) or 34 bytes (all float32, plugins up
// to 1.3-rc5), told apart by length; nothing for any other header or length.
std::optional<PosicionXPC> decodificarPOSI(const std::uint8_t* datos, std::size_t n);

// The simulator's address for a host (a name or dotted IPv4) and port, resolved once per run: later calls
// answer from memory. Throws FalloDireccion (kClaveXplaneHost, "host:puerto") when it cannot be resolved (and asks
// again next time).
DireccionUdp direccionSimulador(const std::string& host, std::uint16_t puerto);

// The dataref that tells X-Plane 11 from 12: major, minor and patch, two digits each (115501, 120400).
inline constexpr const char* kDatarefVersionInterna = "sim/version/xplane_internal_version";

// One connection to the simulator: a UDP socket of its own, connected to the simulator's host and port so
// that no other sender can answer. It keeps its socket, and so its local port, for its whole life: the plugin
// keeps a record for every client port that ever wrote to it and never frees it. A read that fails on the
// socket (not a read that times out) drops it, and the next read opens a new one. Every read sends its request(s) and
// waits for valid replies up to the time limit in total; the socket is drained first, so a late reply to an earlier
// request is never taken. The drain is bounded: more than a few hundred waiting datagrams, or more than the time limit,
// fails the read. The simulator's version rides in the GETDs of each socket (one name more, no request more) until a
// reply brings one that can be used, and again after a GETD went unanswered; the rows returned are always those of the
// names asked for.
class ClienteXPC {
public:
    // Opens with the installation's settings (xplaneHost, xplanePuerto, esperaXplane).
    // Throws std::runtime_error when the socket cannot be opened or the host not resolved.
    ClienteXPC();
    ClienteXPC(const std::string& host, std::uint16_t puerto, std::chrono::milliseconds espera);
    ~ClienteXPC();
    ClienteXPC(const ClienteXPC&) = delete;
    ClienteXPC& operator=(const ClienteXPC&) = delete;

    // Closes the socket for good; every later read throws.
    void cerrar();
    // The socket's local port (tests). Throws std::runtime_error when it is closed.
    std::uint16_t puertoLocal() const;
    // sim/version/xplane_internal_version as the last GETD that carried it brought it; nothing before the first, or
    // while the simulator gives none that can be used (empty, 0, negative, absurd), which is asked again with each
    // GETD and logged once per socket (trazavuelo.xpc).
    std::optional<std::int32_t> versionInterna() const { return versionInterna_; }

    // One GETD of these names (see codificarGETD). Throws std::runtime_error when no valid RESP comes
    // within the time limit.
    FilasDataref leerDatarefs(const std::vector<std::string>& nombres);
    // One GETP. Throws std::runtime_error when no valid POSI comes within the time limit.
    PosicionXPC leerPosicion();
    // One GETD and one GETP sent back to back, replies taken in whichever order they come; returns after
    // both came or the time limit passed. Throws only for a closed connection, bad names, or a simulator that
    // floods the socket faster than it can be drained (as every read does).
    LecturaXPC leerDatarefsYPosicion(const std::vector<std::string>& nombres);

private:
    explicit ClienteXPC(const Instalacion& ajustes);
    void abrir();
    LecturaXPC pedir(const std::vector<std::string>* nombres, bool posicion);
    LecturaXPC intercambiar(const std::vector<std::string>* nombres, bool posicion);
    // Takes the version's row off the end of an answered GETD that carried it.
    void tomarVersion(FilasDataref& filas);

    DireccionUdp simulador_;
    std::unique_ptr<SocketUdp> socket_;
    bool cerrado_ = false;
    // Whether the simulator answering now has told its version (or that it has none).
    bool versionLeida_ = false;
    bool versionAvisada_ = false;  // an unusable version was logged for this socket
    std::optional<std::int32_t> versionInterna_;
    std::chrono::milliseconds espera_;
    // No plugin reply is larger than its 4096-byte buffer; a datagram that fills this one is dropped.
    std::array<std::uint8_t, kMaximoDatagramaBytes + 1> buffer_;
};
