#pragma once
// A simulated X-Plane with the X-Plane Connect plugin, for tests and the demo: answers GETD, GETP and CONN
// and takes DREF and POSI writes on UDP from a thread of its own, flies a profile, claims to be X-Plane 11
// or 12, and can fail in every way the tracker must survive.

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sim/udp.h"
#include "xplane/perfil.h"

// sim/version/xplane_internal_version as served: major, minor and patch or release, two digits each.
constexpr std::int32_t kVersionInternaXP11 = 115501;  // 11.55r1
constexpr std::int32_t kVersionInternaXP12 = 120400;  // 12.0.4

// The messages it handles, in arrival order (up to 20 per frame when it emulates frames):
// - GETD -> RESP and GETP -> POSI, sent to the request's source address;
// - CONN (header, pad, u16 LE port: 7 bytes) -> CONF (header, pad, u8 the client's record number, in order
//   of first contact from 0), sent to that port of the same IP address;
// - DREF (header, pad, then {u8 name length, name, u8 K, K x float32 LE} to the end) sets those datarefs;
//   one that does not add up is dropped whole; no reply;
// - POSI (header, pad, aircraft, then lat, lon, alt m as doubles and pitch, roll, heading, gear as float32:
//   46 bytes; or all float32: 34 bytes) sets the position of aircraft 0 and theta, phi and psi with it;
//   other aircraft are ignored; no reply.
// Anything else gets no reply. Silence stops the replies, not the writes.
class XPlaneSimulado {
public:
    using Reloj = std::chrono::steady_clock;

    // Replies that no client may accept.
    enum class Basura {
        Ninguna,
        Cabecera,      // wrong header ("RESQ", "POSJ")
        Cuenta,        // RESP with one row less (or one more) and its count to match; POSI of 40 bytes
        FilaTruncada,  // the datagram cut 2 bytes short
        Longitud,      // 3 bytes too many
        Aleatoria,     // random bytes of random length
    };

    // The position the GETP answers with.
    struct Posicion {
        double latitud = 0.0;                               // deg
        double longitud = 0.0;                              // deg
        double altitudM = 0.0;                              // m above sea level
        float cabeceo = 0.0f, alabeo = 0.0f, rumbo = 0.0f;  // deg
        float tren = 1.0f;                                  // gear deployment, 0 to 1
        std::uint8_t palancaTren = 1;
    };

    // Listens on 127.0.0.1:puerto (0: an ephemeral port) and answers at once as X-Plane 11, holding the
    // state of the demo's first keyframe (parked at the LEMD gate, engines off). Throws std::runtime_error
    // when the port cannot be had.
    explicit XPlaneSimulado(std::uint16_t puerto = 0);
    // Stops answering and joins the thread.
    ~XPlaneSimulado();
    XPlaneSimulado(const XPlaneSimulado&) = delete;
    XPlaneSimulado& operator=(const XPlaneSimulado&) = delete;

    std::uint16_t puerto() const { return puerto_; }

    // Values. Any name may be set (an array dataref is set whole); a name never set is answered empty.
    // A playing profile overwrites the datarefs it flies and the position at every request, also those a
    // client wrote with DREF or POSI.
    void fijar(const std::string& dataref, std::vector<float> valores);
    std::vector<float> valor(const std::string& dataref) const;
    void fijarPosicion(const Posicion& posicion);
    Posicion posicion() const;
    // Every dataref a profile flies and the position, from one state of a profile: what the tracker's
    // sample reads, theta, phi, g_nrml, onground_any (1 exactly when the height above ground is 0) and
    // gear_handle_down; the position's pitch and roll are theta and phi, its gear the gear handle.
    void fijarEstado(const PuntoPerfil& estado);
    // Answers this dataref with an empty row (K = 0) while vacio holds, whatever its value.
    void vaciar(const std::string& dataref, bool vacio = true);

    // Playback: the profile's clock runs at `escala` times real time from second `desde`; after the last
    // keyframe the last one holds. Throws std::invalid_argument for a profile out of order.
    void reproducir(Perfil perfil, double escala = 1.0, double desde = 0.0);
    // Holds the playing profile at one second (its clock stopped) until the next reproducir or congelarEn.
    // Throws std::logic_error when no profile is loaded.
    void congelarEn(double segundo);
    // Unloads the profile; the values stay as last flown.
    void detener();
    // True while a profile is loaded and its clock runs (not held, not after detener).
    bool reproduciendo() const;
    // The profile's current second (0 when none is loaded) and the phase label at it ("" when none).
    double segundoPerfil() const;
    std::string fase() const;
    // The state the profile gives now (the held values' source), if a profile is loaded.
    std::optional<PuntoPerfil> estadoPerfil() const;

    // Behaviour. fps 0 answers every request at once; fps > 0 answers like the plugin: once per emulated
    // frame, at most 20 datagrams handled per frame and the rest of the queue dropped.
    void fijarFps(double fps);
    void fijarSilencio(bool silencio);                     // reads and counts, never answers
    void fijarRetraso(std::chrono::milliseconds retraso);  // every reply leaves this much later
    void fijarBasura(Basura basura);
    void fijarPosiAntiguo(bool antiguo);  // POSI in the 34-byte float form of plugins up to 1.3-rc5
    // The X-Plane it claims to be, 11 or 12: sim/version/xplane_internal_version is kVersionInternaXP11 or
    // kVersionInternaXP12, and sim/weather/wind_speed_kt is served in kt (11) or, as X-Plane 12 does
    // despite its name, in m/s (12), from the last state applied. Throws std::invalid_argument otherwise.
    void fijarVersion(int version);
    int version() const;

    // Counters since start: requests received (well-formed header), frames run, datagrams dropped by a
    // full frame, replies sent.
    std::uint64_t peticionesGETD() const { return peticionesGETD_; }
    std::uint64_t peticionesGETP() const { return peticionesGETP_; }
    std::uint64_t fotogramas() const { return fotogramas_; }
    std::uint64_t descartadas() const { return descartadas_; }
    std::uint64_t respuestasEnviadas() const { return respuestasEnviadas_; }
    // Distinct client addresses (ip:port) that sent a datagram of 4 bytes or more: the plugin keeps a
    // record of about 8 KB for each and never frees it.
    std::size_t clientesDistintos() const;

private:
    struct Respuesta {
        Reloj::time_point cuando;
        DireccionUdp destino;
        std::vector<std::uint8_t> datos;
    };

    void bucle();
    void atenderAlMomento();
    void atenderFotograma();
    void atender(const DireccionUdp& origen, const std::uint8_t* datos, std::size_t n);
    std::optional<Respuesta> responder(const DireccionUdp& origen, const std::uint8_t* datos, std::size_t n);
    std::uint8_t registrarCliente(const DireccionUdp& origen);
    void escribirDatarefs(const std::uint8_t* datos, std::size_t n);
    void escribirPosicion(const std::uint8_t* datos, std::size_t n);
    std::vector<std::uint8_t> respuestaGETD(const std::uint8_t* datos, std::size_t n);
    std::vector<std::uint8_t> respuestaGETP();
    void estropear(std::vector<std::uint8_t>& respuesta);
    void enviarPendientes();
    void actualizarDesdePerfil();
    void aplicarEstado(const PuntoPerfil& estado);
    void servirViento();
    double segundoPerfilSinCerrojo() const;
    void despertar();

    std::unique_ptr<SocketUdp> socket_;
    std::uint16_t puerto_ = 0;
    std::vector<std::uint8_t> buffer_;

    mutable std::mutex mutex_;
    std::condition_variable aviso_;
    bool parar_ = false;
    std::map<std::string, std::vector<float>> datarefs_;
    std::set<std::string> vacios_;
    Posicion posicion_;
    enum class Reproduccion { Parada, EnMarcha, Congelada };
    Reproduccion reproduccion_ = Reproduccion::Parada;
    Perfil perfil_;
    double escala_ = 1.0;
    double desde_ = 0.0;  // s of profile: where the clock started, or where it is held
    Reloj::time_point inicio_;
    double fps_ = 0.0;
    bool silencio_ = false;
    std::chrono::milliseconds retraso_{0};
    Basura basura_ = Basura::Ninguna;
    bool posiAntiguo_ = false;
    int version_ = 11;
    double vientoNudos_ = 0.0;  // of the last state applied
    // Each client's record number, in order of first contact.
    std::map<std::pair<std::array<std::uint8_t, 4>, std::uint16_t>, std::uint8_t> clientes_;
    std::uint32_t semilla_ = 20240611;
    std::deque<Respuesta> pendientes_;

    std::atomic<std::uint64_t> peticionesGETD_{0};
    std::atomic<std::uint64_t> peticionesGETP_{0};
    std::atomic<std::uint64_t> fotogramas_{0};
    std::atomic<std::uint64_t> descartadas_{0};
    std::atomic<std::uint64_t> respuestasEnviadas_{0};

    std::thread hilo_;
};
