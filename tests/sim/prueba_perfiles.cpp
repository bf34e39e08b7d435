// The profiles flown as X-Plane flies them: sampled over UDP the way the tracker samples, no leg between two
// samples is faster than the ground speed and the time multipliers served at its ends allow (nor, over a second,
// faster or slower than they say), and the demo changes its ground-speed multiplier only a few times.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/unidades.h"
#include "flight/distancias.h"
#include "sim/xpc.h"
#include "xplane/perfil.h"
#include "xplane/xplane_simulado.h"

namespace {

using namespace std::chrono_literals;

// The tracker's rule: a leg counts as flown when the speed it implies is at most kFactorGs times the larger
// ground speed at its ends plus kMargenNudos, times X-Plane's multipliers (sim_speed x ground_speed), the
// larger of its ends; anything faster is a jump.
constexpr double kFactorGs = 1.5;
constexpr double kMargenNudos = 30.0;
constexpr double kSegundosPorHora = 3600.0;
constexpr double kFotogramaS = 1.0 / 30.0;
// How closely a leg agrees with the ground speed flown: a turn's chord and the ground speed's changes between
// keyframes inside a leg stay within it.
constexpr double kAcuerdo = 0.05;
constexpr double kAcuerdoNudos = 2.0;

// What one sample reads: the position, the ground speed (kt) and sim_speed x ground_speed.
struct Muestra {
    double segundo;  // of profile
    double latitud, longitud;
    double gsNudos;
    double multiplicador;
};

Muestra leerMuestra(XPlaneSimulado& sim, ClienteXPC& cliente, double segundo) {
    sim.congelarEn(segundo);
    const LecturaXPC lectura = cliente.leerDatarefsYPosicion(
        {"sim/flightmodel/position/groundspeed", "sim/time/sim_speed", "sim/time/ground_speed"});
    if (!lectura.filas || !lectura.posicion) throw std::runtime_error("lectura incompleta");
    const FilasDataref& f = *lectura.filas;
    return {segundo, lectura.posicion->latitud, lectura.posicion->longitud,
            static_cast<double>(f.at(0).at(0)) * kNudosPorMetroSegundo,
            static_cast<double>(f.at(1).at(0)) * static_cast<double>(f.at(2).at(0))};
}

TEST(PerfilesHonestos, EveryLegSampledAsTheTrackerSamplesAgreesWithTheGroundSpeedAndTheMultipliersServed) {
    struct Caso {
        const char* nombre;
        Perfil perfil;
        double escala;    // the time scale it plays at
        double pasoReal;  // real seconds between samples: the tracker's second, or a frame at 30 fps
        int cambios;      // changes of the multiplier served between samples
    };
    // The demo's multiplier: x1 on the ground, after lift-off and from the approach on, x8 climbing, x16 in cruise,
    // x8 descending.
    constexpr int kCambiosDemo = 4;
    const std::vector<Caso> casos = {
        {"demo", perfilDemo(), 1.0, 1.0, kCambiosDemo},
        {"demo a escala 4", perfilDemo(), 4.0, 1.0, kCambiosDemo},
        {"aterrizaje -350", perfilAterrizaje(-350.0), 1.0, 1.0, 0},
        {"aterrizaje -350 a 30 fps", perfilAterrizaje(-350.0), 1.0, kFotogramaS, 0},
        {"aterrizaje -150 con viento de cola a 30 fps", perfilAterrizaje(-150.0, {300.0, 20.0}), 1.0, kFotogramaS, 0},
        {"rebote -400", perfilRebote(-400.0, {160.0, 15.0}), 1.0, 1.0, 0},
        {"rebote -400 a 30 fps", perfilRebote(-400.0, {160.0, 15.0}), 1.0, kFotogramaS, 0},
        {"flotada -39", perfilFlotada(-39.0), 1.0, 1.0, 0},
        {"flotada -39 a 30 fps", perfilFlotada(-39.0), 1.0, kFotogramaS, 0},
        {"toque y despegue", perfilToqueYDespegue(-350.0, -150.0), 1.0, 1.0, 0},
        {"toque y despegue a 30 fps", perfilToqueYDespegue(-350.0, -150.0), 1.0, kFotogramaS, 0},
    };
    XPlaneSimulado sim;
    ClienteXPC cliente("127.0.0.1", sim.puerto(), 2s);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        sim.reproducir(caso.perfil, caso.escala);
        const double paso = caso.pasoReal * caso.escala;
        const auto muestras = static_cast<int>(std::floor(caso.perfil.back().segundo / paso + 1e-9));
        Muestra anterior = leerMuestra(sim, cliente, 0.0);
        int fuera = 0, desacordes = 0, cambios = 0;
        std::ostringstream primeros;
        for (int i = 1; i <= muestras; ++i) {
            const Muestra m = leerMuestra(sim, cliente, i * paso);
            // The leg's own duration, stricter than the tracker's floor of one second for a quicker pair.
            const double nudos = *Distancia(anterior.latitud, anterior.longitud, m.latitud, m.longitud) /
                                 caso.pasoReal * kSegundosPorHora;
            const double limite = (kFactorGs * std::max(anterior.gsNudos, m.gsNudos) + kMargenNudos) *
                                  std::max(anterior.multiplicador, m.multiplicador);
            if (nudos > limite && ++fuera <= 3)
                primeros << " [" << anterior.segundo << " - " << m.segundo << " s: " << nudos << " kt, límite "
                         << limite << "]";
            if (m.multiplicador != anterior.multiplicador) ++cambios;
            // Nor slower or faster than flown: the ground speed served, times the multiplier, is what the position
            // does. Judged over one profile second: long enough for the four decimals of NM of a distance, short
            // enough for the ground speeds at its ends to tell the speed flown in between.
            const double volado = m.multiplicador * (anterior.gsNudos + m.gsNudos) / 2.0;
            if (paso == 1.0 && m.multiplicador == anterior.multiplicador &&
                std::abs(nudos - volado) > kAcuerdo * volado + kAcuerdoNudos && ++desacordes <= 3)
                primeros << " {" << anterior.segundo << " - " << m.segundo << " s: " << nudos << " kt, " << volado
                         << " kt volados}";
            anterior = m;
        }
        EXPECT_EQ(fuera, 0) << "de " << muestras << " tramos;" << primeros.str();
        EXPECT_EQ(desacordes, 0) << "de " << muestras << " tramos;" << primeros.str();
        EXPECT_EQ(cambios, caso.cambios);
    }
}

}  // namespace
