#include "xplane/perfil.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "core/numeros.h"
#include "core/unidades.h"
#include "flight/distancias.h"
#include "flight/fases.h"

namespace {

double interpolar(double a, double b, double f) { return a + (b - a) * f; }

// The short way round, in [0, 360).
double interpolarAngulo(double a, double b, double f) {
    double diferencia = std::fmod(b - a, 360.0);
    if (diferencia > 180.0) diferencia -= 360.0;
    if (diferencia < -180.0) diferencia += 360.0;
    double angulo = std::fmod(a + diferencia * f, 360.0);
    if (angulo < 0.0) angulo += 360.0;
    return angulo;
}

// The demo's places. On the ground the aircraft goes straight from one to the next, each as far from the one
// before as the ground speeds flown between them take it (at LEMD counted back from the lift-off).
struct Lugar {
    double latitud, longitud;
};
constexpr double kElevacionLEMDPies = 1998.0;
constexpr double kElevacionLEVCPies = 240.0;
constexpr Lugar kPuertaLEMD{40.47969, -3.57140};
constexpr Lugar kFinRetrocesoLEMD{40.47954, -3.57123};
constexpr Lugar kCabeceraLEMD{40.47777, -3.56941};
constexpr Lugar kDespegueLEMD{40.4719, -3.5626};  // lift-off, where the route starts
constexpr Lugar kTomaLEVC{39.4950, -0.4920};      // touchdown, where the route ends
constexpr Lugar kFinCarreraLEVC{39.49168, -0.48610};
constexpr Lugar kPuertaLEVC{39.49025, -0.48323};
constexpr double kRumboPistaLEMD = 140.0;
constexpr double kRumboPistaLEVC = 124.0;

// When the demo is at the lift-off, the touchdown, the end of the roll-out and LEVC's gate (it reaches the places
// at LEMD at the keyframes that set them).
constexpr double kSegundoDespegueDemo = 118.0;
constexpr double kSegundoTomaDemo = 318.0;
constexpr double kSegundoFinCarreraDemo = 331.0;
constexpr double kSegundoPuertaDemo = 365.0;

// Fuel flow of one engine, kg/s.
constexpr double kFlujoRalentiKgS = 0.10;
constexpr double kFlujoDespegueKgS = 0.95;
constexpr double kFlujoAscensoKgS = 0.80;
constexpr double kFlujoCruceroKgS = 0.34;
constexpr double kFlujoDescensoKgS = 0.08;
constexpr double kFlujoAproximacionKgS = 0.15;

// The ground below the route falls evenly from LEMD's elevation to LEVC's, reached on the last stretch.
constexpr double kFraccionLlanoValencia = 0.95;

// A point of the airborne route, a fraction f of the way from lift-off to touchdown; the height above
// ground follows from the altitude already set.
void enRuta(PuntoPerfil& p, double f) {
    p.latitud = interpolar(kDespegueLEMD.latitud, kTomaLEVC.latitud, f);
    p.longitud = interpolar(kDespegueLEMD.longitud, kTomaLEVC.longitud, f);
    const double suelo = interpolar(kElevacionLEMDPies, kElevacionLEVCPies, std::min(1.0, f / kFraccionLlanoValencia));
    p.alturaPies = std::max(0.0, p.altitudPies - suelo);
}

void en(PuntoPerfil& p, const Lugar& lugar) {
    p.latitud = lugar.latitud;
    p.longitud = lugar.longitud;
}

void motores(PuntoPerfil& p, double motor1KgS, double motor2KgS) { p.flujoKgS = {motor1KgS, motor2KgS, 0.0, 0.0}; }

// The ground covered from keyframe a to the next one b, NM: the ground speed (linear between them) times X-Plane's
// ground-speed multiplier (a setting, a's).
constexpr double kSegundosPorHora = 3600.0;
double millasCubiertas(const PuntoPerfil& a, const PuntoPerfil& b) {
    return a.multiplicadorSuelo * (a.gsNudos + b.gsNudos) / 2.0 * (b.segundo - a.segundo) / kSegundosPorHora;
}

std::size_t indiceEn(const Perfil& perfil, double segundo) {
    const auto punto =
        std::find_if(perfil.begin(), perfil.end(), [&](const PuntoPerfil& p) { return p.segundo == segundo; });
    if (punto == perfil.end()) throw std::logic_error("no hay punto en el segundo " + std::to_string(segundo));
    return static_cast<std::size_t>(punto - perfil.begin());
}

// The keyframes between those at `desde` and `hasta`, each at the fraction f of the way that the ground covered
// up to it is of the ground covered between the two: situar(p, f) puts it there. So every leg between them
// implies the ground speed flown (times the multiplier) by the same factor, the one that makes both ends meet.
template <typename Situar>
void repartir(Perfil& perfil, double desde, double hasta, Situar&& situar) {
    const std::size_t primero = indiceEn(perfil, desde), ultimo = indiceEn(perfil, hasta);
    double total = 0.0;
    for (std::size_t i = primero + 1; i <= ultimo; ++i) total += millasCubiertas(perfil[i - 1], perfil[i]);
    double cubiertas = 0.0;
    for (std::size_t i = primero + 1; i < ultimo; ++i) {
        cubiertas += millasCubiertas(perfil[i - 1], perfil[i]);
        situar(perfil[i], cubiertas / total);
    }
}

// On the ground, straight from the place of the keyframe at `desde` to that of the one at `hasta`.
void repartirEnLinea(Perfil& perfil, double desde, double hasta) {
    const PuntoPerfil a = perfil.at(indiceEn(perfil, desde)), b = perfil.at(indiceEn(perfil, hasta));
    repartir(perfil, desde, hasta, [&](PuntoPerfil& p, double f) {
        p.latitud = interpolar(a.latitud, b.latitud, f);
        p.longitud = interpolar(a.longitud, b.longitud, f);
    });
}

// Builds a profile keyframe by keyframe, each starting as a copy of the one before.
class Constructor {
public:
    explicit Constructor(PuntoPerfil inicio) { perfil_.push_back(std::move(inicio)); }

    template <typename Cambios>
    void punto(double segundo, const char* fase, Cambios&& cambios) {
        PuntoPerfil p = perfil_.back();
        p.segundo = segundo;
        p.fase = fase;
        cambios(p);
        perfil_.push_back(std::move(p));
    }

    Perfil perfil() const { return perfil_; }

private:
    Perfil perfil_;
};

// How far along a leg the aircraft is a fraction f of its time in: the share of the leg's ground covered by then,
// with the ground speed going linearly from gs0 to gs1 (kt), so that it moves at the speed it serves; the share of
// the time on a leg flown at no speed.
double fraccionRecorrida(double gs0, double gs1, double f) {
    const double media = (gs0 + gs1) / 2.0;
    return media > 0.0 ? (gs0 * f + (gs1 - gs0) * f * f / 2.0) / media : f;
}

// Two keyframes closer than this are the same one.
constexpr double kMismoSegundoS = 1e-9;

// The keyframe at `segundo`, added holding the profile's state there when there is none (so that nothing
// the profile already flew changes, and without a phase label), with `cambios` applied to it.
template <typename Cambios>
void intercalar(Perfil& perfil, double segundo, Cambios&& cambios) {
    const auto donde = std::lower_bound(perfil.begin(), perfil.end(), segundo,
                                        [](const PuntoPerfil& p, double s) { return p.segundo < s; });
    if (donde != perfil.end() && donde->segundo - segundo < kMismoSegundoS) {
        cambios(*donde);
        return;
    }
    if (donde != perfil.begin() && segundo - (donde - 1)->segundo < kMismoSegundoS) {
        cambios(*(donde - 1));
        return;
    }
    PuntoPerfil p = puntoEn(perfil, segundo);
    p.segundo = segundo;
    p.fase.clear();
    cambios(p);
    perfil.insert(donde, std::move(p));
}

// The normal load around a contact at `contacto` (see cargaMaximaToma): s after the contact, g.
constexpr double kFinAmortiguacionS = 0.5;
std::array<std::pair<double, double>, 4> cargaTrasContacto(double cargaMaxima) {
    return {{{0.0, 1.0}, {0.1, cargaMaxima}, {0.3, cargaMaxima}, {kFinAmortiguacionS, 1.0}}};
}

// Gives the profile that load around the contact: keyframes where it changes slope, and every keyframe in
// between the load at its moment.
void amortiguar(Perfil& perfil, double contacto, double vsFpm) {
    const auto carga = cargaTrasContacto(cargaMaximaToma(vsFpm));
    for (const auto& punto : carga) intercalar(perfil, contacto + punto.first, [](PuntoPerfil&) {});
    for (PuntoPerfil& p : perfil) {
        const double despues = p.segundo - contacto;
        if (despues < -kMismoSegundoS || despues > kFinAmortiguacionS + kMismoSegundoS) continue;
        p.cargaG = 1.0;
        for (std::size_t i = 1; i < carga.size(); ++i)
            if (despues <= carga[i].first + kMismoSegundoS) {
                const double f =
                    std::clamp((despues - carga[i - 1].first) / (carga[i].first - carga[i - 1].first), 0.0, 1.0);
                p.cargaG = interpolar(carga[i - 1].second, carga[i].second, f);
                break;
            }
    }
}

}  // namespace

void comprobarPerfil(const Perfil& perfil) {
    if (perfil.empty()) throw std::invalid_argument("perfil vacío");
    if (perfil.front().segundo < 0.0) throw std::invalid_argument("perfil que empieza antes del segundo 0");
    for (std::size_t i = 1; i < perfil.size(); ++i)
        if (!(perfil[i].segundo > perfil[i - 1].segundo))
            throw std::invalid_argument("puntos del perfil fuera de orden en el segundo " +
                                        std::to_string(perfil[i].segundo));
}

PuntoPerfil puntoEn(const Perfil& perfil, double segundo) {
    if (perfil.empty()) throw std::invalid_argument("perfil vacío");
    const auto siguiente = std::upper_bound(perfil.begin(), perfil.end(), segundo,
                                            [](double s, const PuntoPerfil& p) { return s < p.segundo; });
    if (siguiente == perfil.begin()) return perfil.front();
    // The phase label of the last keyframe that set one, at or before this second.
    std::string fase;
    for (auto i = siguiente; i != perfil.begin() && fase.empty(); --i) fase = (i - 1)->fase;
    if (siguiente == perfil.end()) {
        PuntoPerfil ultimo = perfil.back();
        ultimo.fase = fase;
        return ultimo;
    }
    const PuntoPerfil& a = *(siguiente - 1);
    const PuntoPerfil& b = *siguiente;
    const double f = (segundo - a.segundo) / (b.segundo - a.segundo);

    PuntoPerfil p = a;
    p.fase = fase;
    p.segundo = segundo;
    const double recorrido = fraccionRecorrida(a.gsNudos, b.gsNudos, f);
    p.latitud = interpolar(a.latitud, b.latitud, recorrido);
    p.longitud = interpolar(a.longitud, b.longitud, recorrido);
    p.altitudPies = interpolar(a.altitudPies, b.altitudPies, f);
    p.alturaPies = interpolar(a.alturaPies, b.alturaPies, f);
    p.vsFpm = interpolar(a.vsFpm, b.vsFpm, f);
    p.gsNudos = interpolar(a.gsNudos, b.gsNudos, f);
    p.iasNudos = interpolar(a.iasNudos, b.iasNudos, f);
    p.mach = interpolar(a.mach, b.mach, f);
    p.rumbo = interpolarAngulo(a.rumbo, b.rumbo, f);
    p.cabeceo = interpolar(a.cabeceo, b.cabeceo, f);
    p.alabeo = interpolar(a.alabeo, b.alabeo, f);
    p.cargaG = interpolar(a.cargaG, b.cargaG, f);
    p.vientoDireccion = interpolarAngulo(a.vientoDireccion, b.vientoDireccion, f);
    p.vientoNudos = interpolar(a.vientoNudos, b.vientoNudos, f);
    p.combustibleKg = interpolar(a.combustibleKg, b.combustibleKg, f);
    for (std::size_t motor = 0; motor < p.flujoKgS.size(); ++motor)
        p.flujoKgS[motor] = interpolar(a.flujoKgS[motor], b.flujoKgS[motor], f);
    p.qnhPulgadas = interpolar(a.qnhPulgadas, b.qnhPulgadas, f);
    return p;
}

double longitudPerfilMillas(const Perfil& perfil) {
    double total = 0.0;
    for (std::size_t i = 1; i < perfil.size(); ++i)
        total += Distancia(perfil[i - 1].latitud, perfil[i - 1].longitud, perfil[i].latitud, perfil[i].longitud)
                     .value_or(0.0);
    return total;
}

std::optional<TomaPerfil> tomaPerfil(const Perfil& perfil) {
    const std::vector<TomaPerfil> contactos = contactosPerfil(perfil);
    if (contactos.empty()) return std::nullopt;
    return contactos.front();
}

std::vector<TomaPerfil> contactosPerfil(const Perfil& perfil) {
    std::vector<TomaPerfil> contactos;
    for (std::size_t i = 1; i < perfil.size(); ++i)
        if (perfil[i].alturaPies == 0.0 && perfil[i - 1].alturaPies > 0.0)
            contactos.push_back(TomaPerfil{perfil[i].segundo, perfil[i].vsFpm});
    return contactos;
}

std::optional<TomaPerfil> aterrizajePerfil(const Perfil& perfil) {
    // Heights are linear between keyframes, so the profile was last that high at a keyframe.
    double ultimoAlto = -1.0;
    for (const PuntoPerfil& p : perfil)
        if (p.alturaPies > kAlturaToqueYDespeguePies) ultimoAlto = p.segundo;
    for (const TomaPerfil& contacto : contactosPerfil(perfil))
        if (contacto.segundo > ultimoAlto) return contacto;
    return std::nullopt;
}

ComponentesViento componentesViento(double direccion, double nudos, double rumbo) {
    const double a = (direccion - rumbo) * kRadianesPorGrado;
    return {nudos * std::cos(a), nudos * std::sin(a)};
}

double cargaMaximaToma(double vsFpm) {
    constexpr double kCargaMinimaG = 1.05;
    constexpr double kGPorFpm = 0.1 / 100.0;
    return kCargaMinimaG + std::abs(vsFpm) * kGPorFpm;
}

double alabeoContraViento(double cruzadoNudos) {
    constexpr double kGradosPorNudo = 0.25;
    constexpr double kAlabeoMaximoGrados = 3.0;
    return std::clamp(cruzadoNudos * kGradosPorNudo, -kAlabeoMaximoGrados, kAlabeoMaximoGrados);
}

Perfil perfilDemo() {
    PuntoPerfil puerta;
    puerta.fase = fase::kEmbarque;
    en(puerta, kPuertaLEMD);
    puerta.altitudPies = kElevacionLEMDPies;
    puerta.rumbo = 320.0;
    puerta.vientoDireccion = 250.0;
    puerta.vientoNudos = 8.0;
    puerta.combustibleKg = 5400.0;
    puerta.qnhPulgadas = 29.92;
    Constructor c(puerta);

    // Where the aircraft is between the places set here follows from the ground speeds flown (see the end).
    // Pushback with the engines off, then a stop.
    c.punto(15, fase::kRetroceso, [](PuntoPerfil&) {});
    c.punto(18, "", [](PuntoPerfil& p) {
        p.gsNudos = 3.0;
        p.iasNudos = 3.0;
        p.rumbo = 300.0;
    });
    c.punto(29, "", [](PuntoPerfil& p) { p.rumbo = 240.0; });
    c.punto(32, fase::kFinRetroceso, [](PuntoPerfil& p) {
        en(p, kFinRetrocesoLEMD);
        p.gsNudos = 0.0;
        p.iasNudos = 0.0;
        p.rumbo = 230.0;
    });
    // Engine start, one after the other, then the taxi with the landing lights off.
    c.punto(46, fase::kRodando, [](PuntoPerfil&) {});
    c.punto(50, "", [](PuntoPerfil& p) { motores(p, kFlujoRalentiKgS, 0.0); });
    c.punto(54, "", [](PuntoPerfil& p) {
        motores(p, kFlujoRalentiKgS, kFlujoRalentiKgS);
        p.combustibleKg = 5395.0;
    });
    c.punto(56, "", [](PuntoPerfil&) {});
    c.punto(60, "", [](PuntoPerfil& p) {
        p.gsNudos = 15.0;
        p.iasNudos = 14.0;
        p.mach = 0.02;
        p.rumbo = kRumboPistaLEMD;
    });
    c.punto(82, "", [](PuntoPerfil& p) { p.combustibleKg = 5370.0; });
    // Landing lights on at the holding point, lining up.
    c.punto(84, fase::kEntrandoEnPista, [](PuntoPerfil& p) {
        p.gsNudos = 8.0;
        p.iasNudos = 8.0;
        p.mach = 0.01;
        p.lucesAterrizaje = true;
    });
    c.punto(97, "", [](PuntoPerfil& p) {
        en(p, kCabeceraLEMD);
        p.combustibleKg = 5360.0;
    });
    // Take-off roll.
    c.punto(100, "", [](PuntoPerfil& p) {
        motores(p, kFlujoDespegueKgS, kFlujoDespegueKgS);
        p.gsNudos = 20.0;
        p.iasNudos = 20.0;
        p.mach = 0.03;
    });
    c.punto(103, fase::kDespegue, [](PuntoPerfil& p) {
        p.gsNudos = 55.0;
        p.iasNudos = 55.0;
        p.mach = 0.08;
    });
    c.punto(kSegundoDespegueDemo, fase::kSalida, [](PuntoPerfil& p) {
        en(p, kDespegueLEMD);
        p.gsNudos = 150.0;
        p.iasNudos = 150.0;
        p.mach = 0.23;
        p.combustibleKg = 5300.0;
    });
    // Climb, cruise and descent squeezed in time the way a pilot squeezes them in X-Plane, with its ground-speed
    // multiplier: the altitudes and speeds shown are those of a real flight, and the aircraft covers the
    // multiplier times its ground speed. The height above ground follows from where it is on the route.
    c.punto(122, "", [](PuntoPerfil& p) {
        p.altitudPies = kElevacionLEMDPies + 100.0;
        p.vsFpm = 1800.0;
        p.cabeceo = 12.0;
        p.trenAbajo = false;
        p.gsNudos = 155.0;
        p.iasNudos = 155.0;
    });
    c.punto(133, fase::kAscenso, [](PuntoPerfil& p) {
        p.altitudPies = 2520.0;
        p.vsFpm = 2200.0;
        p.gsNudos = 175.0;
        p.iasNudos = 170.0;
        p.mach = 0.27;
        motores(p, kFlujoAscensoKgS, kFlujoAscensoKgS);
        p.multiplicadorSuelo = 8.0;
    });
    c.punto(150, "", [](PuntoPerfil& p) {
        p.altitudPies = 10000.0;
        p.cabeceo = 8.0;
        p.gsNudos = 290.0;
        p.iasNudos = 250.0;
        p.mach = 0.45;
        p.lucesAterrizaje = false;
        p.vientoDireccion = 270.0;
        p.vientoNudos = 25.0;
        p.combustibleKg = 5120.0;
    });
    c.punto(179, "", [](PuntoPerfil& p) {
        p.altitudPies = 23500.0;
        p.vsFpm = 1500.0;
        p.cabeceo = 6.0;
        p.gsNudos = 415.0;
        p.iasNudos = 290.0;
        p.mach = 0.70;
        p.vientoDireccion = 290.0;
        p.vientoNudos = 45.0;
        p.combustibleKg = 4880.0;
    });
    // Cruise at 24000 ft.
    c.punto(184, fase::kCrucero, [](PuntoPerfil& p) {
        p.altitudPies = 24000.0;
        p.vsFpm = 0.0;
        p.cabeceo = 2.5;
        p.gsNudos = 440.0;
        p.iasNudos = 285.0;
        p.mach = 0.74;
        motores(p, kFlujoCruceroKgS, kFlujoCruceroKgS);
        p.combustibleKg = 4850.0;
        p.multiplicadorSuelo = 16.0;
    });
    // Top of descent.
    c.punto(225, "", [](PuntoPerfil& p) {
        p.combustibleKg = 4740.0;
        p.multiplicadorSuelo = 8.0;
    });
    // Descent and approach.
    c.punto(228, fase::kDescenso, [](PuntoPerfil& p) {
        p.altitudPies = 23600.0;
        p.vsFpm = -2200.0;
        p.cabeceo = -1.0;
        p.mach = 0.72;
        motores(p, kFlujoDescensoKgS, kFlujoDescensoKgS);
    });
    c.punto(262, "", [](PuntoPerfil& p) {
        p.altitudPies = 8200.0;
        p.gsNudos = 300.0;
        p.iasNudos = 250.0;
        p.mach = 0.45;
        p.vientoDireccion = 140.0;
        p.vientoNudos = 15.0;
        p.combustibleKg = 4560.0;
        p.qnhPulgadas = 29.95;
    });
    // Back to real time for the approach and the landing.
    c.punto(265, fase::kAproximacion, [](PuntoPerfil& p) {
        p.altitudPies = 8000.0;
        p.vsFpm = -1500.0;
        p.cabeceo = 0.5;
        p.lucesAterrizaje = true;
        p.multiplicadorSuelo = 1.0;
    });
    // Final: below 1000 ft, then the last 10 s before contact at the touchdown's vertical speed.
    c.punto(290, fase::kAterrizando, [](PuntoPerfil& p) {
        p.altitudPies = 1000.0;
        p.vsFpm = -800.0;
        p.cabeceo = 2.5;
        p.trenAbajo = true;
        p.gsNudos = 140.0;
        p.iasNudos = 145.0;
        p.mach = 0.22;
        p.rumbo = kRumboPistaLEVC;
        p.vientoDireccion = 100.0;
        p.vientoNudos = 8.0;
        motores(p, kFlujoAproximacionKgS, kFlujoAproximacionKgS);
        p.combustibleKg = 4330.0;
    });
    c.punto(302, "", [](PuntoPerfil& p) {
        p.altitudPies = kElevacionLEVCPies + 150.0;
        p.vsFpm = -750.0;
        p.cabeceo = 3.0;
        p.alabeo = alabeoContraViento(componentesViento(p.vientoDireccion, p.vientoNudos, p.rumbo).cruzado);
    });
    c.punto(308, "", [](PuntoPerfil& p) {
        p.altitudPies = kElevacionLEVCPies + 30.0;
        p.vsFpm = kVsTomaDemoFpm;
        p.gsNudos = 137.0;
        p.iasNudos = 140.0;
        p.cabeceo = 3.5;
    });
    // Pitch and bank change slowly through the contact.
    c.punto(kSegundoTomaDemo, fase::kAterrizado, [](PuntoPerfil& p) {
        p.altitudPies = kElevacionLEVCPies;
        en(p, kTomaLEVC);
        p.alturaPies = 0.0;
        p.gsNudos = 135.0;
        p.iasNudos = 137.0;
        p.combustibleKg = 4310.0;
        p.cabeceo = 5.0;
    });
    // Roll-out, taxi in with the lights off, stop at the gate and engines off.
    c.punto(318.5, "", [](PuntoPerfil& p) {
        p.vsFpm = 0.0;
        p.gsNudos = 133.0;
        p.iasNudos = 135.0;
        motores(p, kFlujoRalentiKgS, kFlujoRalentiKgS);
        p.cabeceo = 4.8;
    });
    // Through 50 kt in a blink: at exactly 50 kt the tracker would show neither landed nor taxiing.
    c.punto(330.9, "", [](PuntoPerfil& p) {
        p.gsNudos = 52.0;
        p.iasNudos = 52.0;
        p.mach = 0.08;
        p.cabeceo = 0.0;
        p.alabeo = 0.0;
    });
    c.punto(kSegundoFinCarreraDemo, fase::kRodandoAPuerta, [](PuntoPerfil& p) {
        en(p, kFinCarreraLEVC);
        p.gsNudos = 48.0;
        p.iasNudos = 48.0;
        p.mach = 0.07;
    });
    c.punto(336, "", [](PuntoPerfil& p) {
        p.gsNudos = 15.0;
        p.iasNudos = 15.0;
        p.mach = 0.02;
        p.rumbo = 40.0;
        p.lucesAterrizaje = false;
    });
    c.punto(362, "", [](PuntoPerfil& p) {
        p.rumbo = 70.0;
        p.combustibleKg = 4295.0;
    });
    c.punto(kSegundoPuertaDemo, "", [](PuntoPerfil& p) {
        en(p, kPuertaLEVC);
        p.gsNudos = 0.0;
        p.iasNudos = 0.0;
        p.mach = 0.0;
    });
    c.punto(366, "", [](PuntoPerfil&) {});
    c.punto(369, fase::kDesembarque, [](PuntoPerfil& p) {
        motores(p, 0.0, 0.0);
        p.combustibleKg = 4290.0;
    });
    c.punto(385, "", [](PuntoPerfil&) {});

    Perfil perfil = c.perfil();
    // The nose is down again 3 s after the touchdown, with the wings level.
    intercalar(perfil, kSegundoTomaDemo + 3.0, [](PuntoPerfil& p) {
        p.cabeceo = 0.0;
        p.alabeo = 0.0;
    });
    amortiguar(perfil, kSegundoTomaDemo, kVsTomaDemoFpm);
    // Between the places, as far as the ground speeds take it: pushback, taxi past the holding point to the runway,
    // take-off roll, the route, roll-out and taxi in.
    repartirEnLinea(perfil, 15, 32);
    repartirEnLinea(perfil, 32, 97);
    repartirEnLinea(perfil, 97, kSegundoDespegueDemo);
    repartir(perfil, kSegundoDespegueDemo, kSegundoTomaDemo, [](PuntoPerfil& p, double f) { enRuta(p, f); });
    repartirEnLinea(perfil, kSegundoTomaDemo, kSegundoFinCarreraDemo);
    repartirEnLinea(perfil, kSegundoFinCarreraDemo, kSegundoPuertaDemo);
    return perfil;
}

namespace {

constexpr double kSegundosHastaToma = 30.0;
constexpr double kSegundosVsFija = 10.0;
constexpr double kSegundosPorMinuto = 60.0;

void comprobarToma(double vsTomaFpm) {
    if (vsTomaFpm > 0.0) throw std::invalid_argument("una toma necesita una velocidad vertical de 0 o menos");
}

// The first kSegundosHastaToma - kSegundosVsFija seconds of the landing profiles' final at LEVC: from 900 ft
// down to where kSegundosVsFija more at vsFpm reach the ground, at that vertical speed.
Constructor aproximacionLEVC(double vsFpm, const VientoPerfil& viento) {
    comprobarToma(vsFpm);
    if (!(viento.nudos >= 0.0) || !std::isfinite(viento.nudos) || !std::isfinite(viento.direccion))
        throw std::invalid_argument("viento no válido");
    const double alturaVsFijaPies = -vsFpm * kSegundosVsFija / kSegundosPorMinuto;

    PuntoPerfil finalPunto;
    finalPunto.fase = fase::kAterrizando;
    finalPunto.altitudPies = 900.0;
    enRuta(finalPunto, 0.985);
    finalPunto.vsFpm = -750.0;
    finalPunto.gsNudos = 140.0;
    finalPunto.iasNudos = 145.0;
    finalPunto.mach = 0.22;
    finalPunto.rumbo = kRumboPistaLEVC;
    finalPunto.cabeceo = 2.5;
    finalPunto.vientoDireccion = viento.direccion;
    finalPunto.vientoNudos = viento.nudos;
    finalPunto.combustibleKg = 4330.0;
    motores(finalPunto, kFlujoAproximacionKgS, kFlujoAproximacionKgS);
    finalPunto.lucesAterrizaje = true;
    finalPunto.qnhPulgadas = 29.95;
    Constructor c(finalPunto);

    const double alabeo =
        alabeoContraViento(componentesViento(viento.direccion, viento.nudos, kRumboPistaLEVC).cruzado);
    c.punto(kSegundosHastaToma - kSegundosVsFija, "", [&](PuntoPerfil& p) {
        p.altitudPies = kElevacionLEVCPies + alturaVsFijaPies;
        enRuta(p, 0.997);
        p.vsFpm = vsFpm;
        p.gsNudos = 137.0;
        p.iasNudos = 140.0;
        p.cabeceo = 3.0;
        p.alabeo = alabeo;
    });
    return c;
}

// The final of the landing profiles at LEVC, down to a contact at vsTomaFpm at kSegundosHastaToma.
Constructor finalLEVC(double vsTomaFpm, const VientoPerfil& viento) {
    Constructor c = aproximacionLEVC(vsTomaFpm, viento);
    c.punto(kSegundosHastaToma, fase::kAterrizado, [](PuntoPerfil& p) {
        p.altitudPies = kElevacionLEVCPies;
        p.alturaPies = 0.0;
        p.gsNudos = 135.0;
        p.cabeceo = 4.5;
    });
    return c;
}

// From 45 kt at the end of LEVC's runway to the stand: stopped at segundoParado, engines off 3 s later.
void hastaLaPuerta(Constructor& c, double segundoFinCarrera, double segundoParado) {
    c.punto(segundoFinCarrera, fase::kRodandoAPuerta, [](PuntoPerfil& p) {
        p.gsNudos = 45.0;
        p.iasNudos = 45.0;
        p.mach = 0.07;
        p.cabeceo = 0.0;
        p.alabeo = 0.0;
    });
    c.punto(segundoParado, "", [](PuntoPerfil& p) {
        p.gsNudos = 0.0;
        p.iasNudos = 0.0;
        p.mach = 0.0;
        p.lucesAterrizaje = false;
    });
    c.punto(segundoParado + 3.0, fase::kDesembarque, [](PuntoPerfil& p) { motores(p, 0.0, 0.0); });
    c.punto(segundoParado + 15.0, "", [](PuntoPerfil&) {});
}

// Over LEVC's runway and around its circuit: the height above ground, with the altitude that goes with it.
void sobreLEVC(PuntoPerfil& p, double alturaPies) {
    p.alturaPies = alturaPies;
    p.altitudPies = kElevacionLEVCPies + alturaPies;
}

constexpr double kVelocidadSonidoNudos = 661.5;  // at the low altitudes of LEVC's circuit

// One keyframe over LEVC with its height above ground (ft), vertical speed (fpm), ground and indicated speed
// (kt) and pitch (deg); the Mach number follows from the indicated speed.
void enVuelo(PuntoPerfil& p, double alturaPies, double vsFpm, double gsNudos, double iasNudos, double cabeceo) {
    sobreLEVC(p, alturaPies);
    p.vsFpm = vsFpm;
    p.gsNudos = gsNudos;
    p.iasNudos = iasNudos;
    p.mach = iasNudos / kVelocidadSonidoNudos;
    p.cabeceo = cabeceo;
}

// The fuel on board burnt down from the first keyframe's by the engines' flow.
void quemarCombustible(Perfil& perfil) {
    const auto flujo = [](const PuntoPerfil& p) {
        return p.flujoKgS[0] + p.flujoKgS[1] + p.flujoKgS[2] + p.flujoKgS[3];
    };
    for (std::size_t i = 1; i < perfil.size(); ++i)
        perfil[i].combustibleKg = perfil[i - 1].combustibleKg - (flujo(perfil[i - 1]) + flujo(perfil[i])) / 2.0 *
                                                                    (perfil[i].segundo - perfil[i - 1].segundo);
}

// After a contact at `contacto`: the vertical speed gone, the engines at idle, the nose coming down.
void rodarTrasContacto(Constructor& c, double contacto, double gsNudos, double cabeceo) {
    c.punto(contacto + 0.5, "", [=](PuntoPerfil& p) {
        p.vsFpm = 0.0;
        p.gsNudos = gsNudos;
        motores(p, kFlujoRalentiKgS, kFlujoRalentiKgS);
        p.cabeceo = cabeceo;
    });
}

// The wheels on at `contacto` at the vertical speed of the keyframe before, then the roll-out, a stop and engines
// off as in perfilAterrizaje.
void aterrizarYRodar(Constructor& c, double contacto, double gsNudos, double iasNudos, double cabeceo) {
    c.punto(contacto, fase::kAterrizado, [=](PuntoPerfil& p) { enVuelo(p, 0.0, p.vsFpm, gsNudos, iasNudos, cabeceo); });
    rodarTrasContacto(c, contacto, gsNudos - 2.0, cabeceo - 0.2);
    hastaLaPuerta(c, contacto + 13.0, contacto + 25.0);
}

// Where the profile's ground speed (times the multiplier) and heading take the aircraft from `desde` at second s0
// by second s1 (back in time when s1 < s0), in steps short enough for a turn; a nautical mile is a minute of
// latitude.
constexpr double kPasoNavegacionS = 0.1;
constexpr double kMillasPorGrado = 60.0;
Lugar navegar(const Perfil& perfil, Lugar desde, double s0, double s1) {
    const int pasos = std::max(1, static_cast<int>(std::ceil(std::abs(s1 - s0) / kPasoNavegacionS)));
    const double paso = (s1 - s0) / pasos;
    for (int i = 0; i < pasos; ++i) {
        const PuntoPerfil medio = puntoEn(perfil, s0 + (i + 0.5) * paso);
        const double millas = medio.multiplicadorSuelo * medio.gsNudos * paso / kSegundosPorHora;
        const double rumbo = medio.rumbo * kRadianesPorGrado;
        desde.latitud += millas * std::cos(rumbo) / kMillasPorGrado;
        desde.longitud += millas * std::sin(rumbo) / (kMillasPorGrado * std::cos(desde.latitud * kRadianesPorGrado));
    }
    return desde;
}

// Every keyframe placed where the profile's ground speed and heading take it from `lugar` at the keyframe at
// `segundo`, so that no leg between two keyframes implies a speed the aircraft did not fly.
void situarPorVelocidad(Perfil& perfil, double segundo, const Lugar& lugar) {
    const std::size_t ancla = indiceEn(perfil, segundo);
    en(perfil[ancla], lugar);
    for (std::size_t i = ancla + 1; i < perfil.size(); ++i)
        en(perfil[i],
           navegar(perfil, {perfil[i - 1].latitud, perfil[i - 1].longitud}, perfil[i - 1].segundo, perfil[i].segundo));
    for (std::size_t i = ancla; i-- > 0;)
        en(perfil[i],
           navegar(perfil, {perfil[i + 1].latitud, perfil[i + 1].longitud}, perfil[i + 1].segundo, perfil[i].segundo));
}

// Brings the keyframe at `hasta` to `lugar` by moving those after `desde` in proportion to their time since it
// and those from `hasta` on whole: closes a circuit flown by dead reckoning with a small even drift.
void cerrarEn(Perfil& perfil, double desde, double hasta, const Lugar& lugar) {
    const PuntoPerfil llegada = puntoEn(perfil, hasta);
    const double norte = lugar.latitud - llegada.latitud, este = lugar.longitud - llegada.longitud;
    for (PuntoPerfil& p : perfil) {
        if (p.segundo <= desde) continue;
        const double f = std::min(1.0, (p.segundo - desde) / (hasta - desde));
        p.latitud += norte * f;
        p.longitud += este * f;
    }
}

}  // namespace

Perfil perfilAterrizaje(double vsTomaFpm, const VientoPerfil& viento) {
    Constructor c = finalLEVC(vsTomaFpm, viento);
    rodarTrasContacto(c, kSegundosHastaToma, 133.0, 4.3);
    hastaLaPuerta(c, kSegundosHastaToma + 13.0, kSegundosHastaToma + 25.0);

    Perfil perfil = c.perfil();
    amortiguar(perfil, kSegundosHastaToma, vsTomaFpm);
    situarPorVelocidad(perfil, kSegundosHastaToma, kTomaLEVC);
    return perfil;
}

Perfil perfilRebote(double vsPrimerContactoFpm, const VientoPerfil& viento) {
    Constructor c = finalLEVC(vsPrimerContactoFpm, viento);
    constexpr double kContacto = kSegundosHastaToma;
    constexpr double kSegundoContinua = kContacto + 14.0;  // down to 45 kt, at the end of the runway
    constexpr double kSegundoSegundoContacto = kContacto + 4.65;
    // Off the ground and up again, with the altitude and vertical speed of a real bounce.
    const auto aire = [](double alturaPies, double vsFpm, double gsNudos) {
        return [=](PuntoPerfil& p) {
            p.alturaPies = alturaPies;
            p.altitudPies = kElevacionLEVCPies + alturaPies;
            p.vsFpm = vsFpm;
            p.gsNudos = gsNudos;
            p.iasNudos = gsNudos + 5.0;
        };
    };
    c.punto(kContacto + 0.3, "", aire(0.0, 360.0, 134.5));
    c.punto(kContacto + 1.3, "", [&](PuntoPerfil& p) {
        aire(kAlturaRebotePies, 0.0, 134.0)(p);
        p.cabeceo = 5.0;
    });
    c.punto(kContacto + 2.3, "", aire(2.2, -96.0, 133.5));
    c.punto(kContacto + 3.0, "", aire(1.35, kVsSegundoContactoFpm, 133.0));
    c.punto(kSegundoSegundoContacto, "", [&](PuntoPerfil& p) {
        aire(0.0, kVsSegundoContactoFpm, 132.0)(p);
        p.cabeceo = 4.6;
    });
    c.punto(kSegundoSegundoContacto + 0.5, "", [](PuntoPerfil& p) {
        p.vsFpm = 0.0;
        p.gsNudos = 130.0;
        p.iasNudos = 134.0;
        motores(p, kFlujoRalentiKgS, kFlujoRalentiKgS);
        p.cabeceo = 4.4;
    });
    hastaLaPuerta(c, kSegundoContinua, kSegundoContinua + 10.0);

    Perfil perfil = c.perfil();
    intercalar(perfil, kSegundoSegundoContacto + 3.0, [](PuntoPerfil& p) {
        p.cabeceo = 0.0;
        p.alabeo = 0.0;
    });
    amortiguar(perfil, kContacto, vsPrimerContactoFpm);
    amortiguar(perfil, kSegundoSegundoContacto, kVsSegundoContactoFpm);
    situarPorVelocidad(perfil, kContacto, kTomaLEVC);
    return perfil;
}

Perfil perfilFlotada(double vsContactoFpm, const VientoPerfil& viento) {
    if (!(vsContactoFpm < 0.0 && vsContactoFpm >= kVsContactoFlotadaMinimaFpm))
        throw std::invalid_argument("una flotada acaba con una velocidad vertical entre " +
                                    textoReal(kVsContactoFlotadaMinimaFpm) + " y 0 fpm");
    // 50 ft at -300 fpm 20 s into the final, then the flare.
    constexpr double kVsFinalFpm = -300.0;
    Constructor c = aproximacionLEVC(kVsFinalFpm, viento);
    const auto aire = [&](double segundo, double alturaPies, double vsFpm, double gsNudos, double cabeceo) {
        c.punto(segundo, "", [=](PuntoPerfil& p) { enVuelo(p, alturaPies, vsFpm, gsNudos, gsNudos + 3.0, cabeceo); });
    };
    aire(26.0, 12.0, -150.0, 134.0, 4.5);
    // The float: slowly up and down inside its band, at a few feet a minute.
    aire(kInicioFlotadaS, kFlotadaMaximaPies, -40.0, 130.0, 5.5);
    aire(34.0, 1.7, -10.0, 127.0, 5.6);
    aire(38.0, 1.45, 0.0, 124.0, 5.8);
    aire(42.0, 1.7, 20.0, 121.0, 6.0);
    aire(46.0, 1.9, 0.0, 118.0, 6.0);
    aire(kInicioFlotadaS + kFlotadaSegundos, kFlotadaMinimaPies, -40.0, 115.0, 6.2);
    // The last second at the contact's rate, from the height that rate covers in it.
    const double contacto = kInicioFlotadaS + kFlotadaSegundos + 2.0;
    aire(contacto - 1.0, -vsContactoFpm / kSegundosPorMinuto, vsContactoFpm, 114.0, 6.2);
    aterrizarYRodar(c, contacto, 113.0, 116.0, 6.0);

    Perfil perfil = c.perfil();
    amortiguar(perfil, contacto, vsContactoFpm);
    situarPorVelocidad(perfil, kInicioFlotadaS, kTomaLEVC);
    quemarCombustible(perfil);
    return perfil;
}

Perfil perfilToqueYDespegue(double vsToqueFpm, double vsTomaFpm, const VientoPerfil& viento) {
    comprobarToma(vsTomaFpm);
    Constructor c = finalLEVC(vsToqueFpm, viento);
    constexpr double kToque = kSegundosHastaToma;
    constexpr double kDespegue = kToque + 4.0;
    constexpr double kToma = 206.0;
    // On the runway: the nose down, take-off power, and off at 130 kt.
    rodarTrasContacto(c, kToque, 133.0, 4.3);
    c.punto(kToque + 2.0, "", [](PuntoPerfil& p) {
        enVuelo(p, 0.0, 0.0, 128.0, 132.0, 1.0);
        p.alabeo = 0.0;
        motores(p, kFlujoDespegueKgS, kFlujoDespegueKgS);
    });
    c.punto(kDespegue, "", [](PuntoPerfil& p) { enVuelo(p, 0.0, 0.0, 132.0, 136.0, 6.0); });

    // Up on the runway heading and round a left-hand circuit at kAlturaCircuitoPies above the ground. Above
    // 1000 ft of altitude the tracker shows the approach again.
    struct Tramo {
        double segundo;
        const char* fase;
        double alturaPies, vsFpm, gsNudos, iasNudos, rumbo, alabeo, cabeceo;
        bool trenAbajo;
        double flujoKgS;
    };
    const Tramo circuito[] = {
        {36.0, fase::kAterrizando, 25.0, 1300.0, 136.0, 140.0, 124.0, 0.0, 9.0, true, kFlujoDespegueKgS},
        {40.0, "", 110.0, 1400.0, 142.0, 148.0, 124.0, 0.0, 9.0, false, kFlujoDespegueKgS},
        {54.0, "", 440.0, 1400.0, 150.0, 155.0, 124.0, 0.0, 8.0, false, kFlujoAscensoKgS},
        {59.0, "", 555.0, 1400.0, 152.0, 156.0, 79.0, -25.0, 8.0, false, kFlujoAscensoKgS},
        {64.0, "", 670.0, 1400.0, 153.0, 157.0, 34.0, 0.0, 8.0, false, kFlujoAscensoKgS},
        {70.0, fase::kAproximacion, 780.0, 1200.0, 155.0, 158.0, 34.0, 0.0, 7.0, false, kFlujoAscensoKgS},
        {75.0, "", 900.0, 800.0, 157.0, 159.0, 349.0, -25.0, 5.0, false, kFlujoAscensoKgS},
        {80.0, "", kAlturaCircuitoPies, 0.0, 160.0, 160.0, 304.0, 0.0, 3.0, false, kFlujoAproximacionKgS},
        {120.0, "", kAlturaCircuitoPies, 0.0, 155.0, 155.0, 304.0, 0.0, 3.0, true, kFlujoAproximacionKgS},
        {138.0, "", kAlturaCircuitoPies, 0.0, 150.0, 150.0, 304.0, 0.0, 3.0, true, kFlujoAproximacionKgS},
        {143.0, "", 950.0, -700.0, 148.0, 148.0, 259.0, -25.0, 2.0, true, kFlujoAproximacionKgS},
        {148.0, "", 820.0, -900.0, 146.0, 146.0, 214.0, 0.0, 2.0, true, kFlujoAproximacionKgS},
        {154.0, fase::kAterrizando, 680.0, -900.0, 145.0, 145.0, 214.0, 0.0, 2.0, true, kFlujoAproximacionKgS},
        {159.0, "", 540.0, -900.0, 143.0, 144.0, 169.0, -25.0, 2.0, true, kFlujoAproximacionKgS},
        {164.0, "", 400.0, -800.0, 140.0, 145.0, kRumboPistaLEVC, 0.0, 2.5, true, kFlujoAproximacionKgS},
    };
    for (const Tramo& t : circuito)
        c.punto(t.segundo, t.fase, [&](PuntoPerfil& p) {
            enVuelo(p, t.alturaPies, t.vsFpm, t.gsNudos, t.iasNudos, t.cabeceo);
            p.rumbo = t.rumbo;
            p.alabeo = t.alabeo;
            p.trenAbajo = t.trenAbajo;
            motores(p, t.flujoKgS, t.flujoKgS);
        });

    // The second final, its last kSegundosVsFija at vsTomaFpm with the wings into the crosswind, and the landing.
    const double alabeo =
        alabeoContraViento(componentesViento(viento.direccion, viento.nudos, kRumboPistaLEVC).cruzado);
    c.punto(kToma - kSegundosVsFija, "", [&](PuntoPerfil& p) {
        enVuelo(p, -vsTomaFpm * kSegundosVsFija / kSegundosPorMinuto, vsTomaFpm, 137.0, 140.0, 3.0);
        p.alabeo = alabeo;
    });
    aterrizarYRodar(c, kToma, 135.0, 140.0, 4.5);

    Perfil perfil = c.perfil();
    amortiguar(perfil, kToque, vsToqueFpm);
    amortiguar(perfil, kToma, vsTomaFpm);
    // Both contacts in LEVC's touchdown zone.
    situarPorVelocidad(perfil, kToque, kTomaLEVC);
    cerrarEn(perfil, kDespegue, kToma, kTomaLEVC);
    quemarCombustible(perfil);
    return perfil;
}
