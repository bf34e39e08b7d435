#pragma once
// IPv4 UDP sockets for the simulator link, over POSIX sockets or Winsock: non-blocking, every wait bounded.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// An IPv4 address and port, in the order written ("127.0.0.1" is {127, 0, 0, 1}).
struct DireccionUdp {
    std::array<std::uint8_t, 4> ip{};
    std::uint16_t puerto = 0;
};

class SocketUdp {
public:
    using Reloj = std::chrono::steady_clock;

    // A fresh non-blocking IPv4 UDP socket; throws std::runtime_error when the system refuses one.
    SocketUdp();
    ~SocketUdp();
    SocketUdp(const SocketUdp&) = delete;
    SocketUdp& operator=(const SocketUdp&) = delete;

    // Resolves host (a name or dotted IPv4) and port; throws std::runtime_error when it cannot.
    static DireccionUdp resolver(const std::string& host, std::uint16_t puerto);

    // Sends to and receives from that one peer only: datagrams from any other sender are dropped by the
    // system. Takes an ephemeral local port. Throws std::runtime_error on failure.
    void conectar(const DireccionUdp& destino);
    // Listens on that address (port 0: an ephemeral one). Throws std::runtime_error on failure.
    void enlazar(const DireccionUdp& local);
    std::uint16_t puertoLocal() const;

    // Sends one datagram to the connected peer. False when it could not leave (the peer reported itself
    // unreachable twice in a row, or the system refused); a UDP send never tells whether it arrived.
    bool enviar(const std::uint8_t* datos, std::size_t n);
    bool enviarA(const DireccionUdp& destino, const std::uint8_t* datos, std::size_t n);

    // One waiting datagram into buffer (at most capacidad bytes): its length, or nothing when none waits.
    // A report that the peer is unreachable counts as no datagram; a datagram larger than the buffer is
    // dropped. Throws std::runtime_error on any other receive error.
    std::optional<std::size_t> recibir(std::uint8_t* buffer, std::size_t capacidad, DireccionUdp* origen = nullptr);

    // Waits until a datagram waits or the deadline passes; true when one waits (or the system reported
    // something to collect, which recibir then reads).
    bool esperarDatos(Reloj::time_point limite);

private:
    std::intptr_t descriptor_;
};
