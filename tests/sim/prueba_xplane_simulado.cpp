// The simulated X-Plane itself: the demo flight seen through the sampler and the phase detector, the
// touchdown profiles, and the plugin's frame loop.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "comun/entorno.h"
#include "core/instalacion.h"
#include "core/variables.h"
#include "flight/distancias.h"
#include "flight/status.h"
#include "sim/udp.h"
#include "sim/xpc.h"
#include "sim/xpdata.h"
#include "xplane/perfil.h"
#include "xplane/xplane_simulado.h"

namespace {

using namespace std::chrono_literals;

class SimuladoConInstalacion : public EnDirectorioTemporal {
protected:
    void SetUp() override {
        EnDirectorioTemporal::SetUp();
        Instalacion ajustes = instalacionPorDefecto();
        ajustes.xplaneHost = "127.0.0.1";
        ajustes.xplanePuerto = sim.puerto();
        ajustes.esperaXplane = 100ms;
        fijarInstalacion(ajustes);
    }

    XPlaneSimulado sim;
};

const std::vector<std::string> kFasesDemo = {
    "Embarque",     "Retroceso",   "Fin Retroceso", "Rodando",          "Entrando en pista",
    "Despegue",     "Salida",      "Ascenso",       "Crucero",          "Descenso",
    "Aproximación", "Aterrizando", "Aterrizado",    "Rodando a puerta", "Desembarque",
};

// The demo booking: a class-300 aircraft cruising at 24000 ft.
void reservaDemo() {
    Cerrojo cerrojo(cerrojoEstado);
    variables.aviones_cat_id = "7";
    variables.altitud = 24000;
}

// The statuses that a tracker sampling every `paso` profile seconds from `desfase` would show, each
// with the number of samples that showed it, repeats collapsed and empty texts left out.
std::vector<std::pair<std::string, int>> fasesVistas(XPlaneSimulado& sim, double paso, double desfase) {
    reiniciarVariables();
    reservaDemo();
    const Perfil perfil = perfilDemo();
    sim.reproducir(perfil);
    std::vector<std::pair<std::string, int>> vistas;
    for (double segundo = desfase; segundo <= perfil.back().segundo; segundo += paso) {
        sim.congelarEn(segundo);
        DatosXP();
        const std::string fase = setStatus();
        if (fase.empty()) continue;
        if (vistas.empty() || vistas.back().first != fase)
            vistas.emplace_back(fase, 1);
        else
            ++vistas.back().second;
    }
    return vistas;
}

TEST_F(SimuladoConInstalacion, TheDemoFlightShowsEveryPhaseInOrderToATrackerSamplingOncePerSecond) {
    // Time scale 1 and 2: one sample every 1 or 2 profile seconds, at several moments within the second.
    for (const double paso : {1.0, 2.0}) {
        for (const double desfase : {0.0, 0.5 * paso - 0.25, 0.75 * paso}) {
            const auto vistas = fasesVistas(sim, paso, desfase);
            std::vector<std::string> nombres;
            for (const auto& vista : vistas) nombres.push_back(vista.first);
            EXPECT_EQ(nombres, kFasesDemo) << "every " << paso << " s from " << desfase;
            // Long enough to be seen several times, but lift-off, which shows once.
            if (paso != 1.0) continue;
            for (const auto& [fase, muestras] : vistas) {
                if (fase != "Salida") {
                    EXPECT_GE(muestras, 12) << fase;
                }
            }
        }
    }
}

TEST_F(SimuladoConInstalacion, TheDemoTouchdownHoldsItsVerticalSpeedThroughTheLastTenSeconds) {
    const Perfil perfil = perfilDemo();
    const auto toma = tomaPerfil(perfil);
    ASSERT_TRUE(toma);
    EXPECT_EQ(toma->vsFpm, kVsTomaDemoFpm);
    sim.reproducir(perfil);
    for (double antes = 10.0; antes > 0.0; antes -= 0.25) {
        sim.congelarEn(toma->segundo - antes);
        const AlturaVS lectura = LeerAlturaVS();
        EXPECT_EQ(lectura.VS, -180) << antes << " s before contact";
        EXPECT_GT(lectura.AGL, 0) << antes << " s before contact";
    }
    // Below 50 ft for a while before contact, exactly on the ground at contact, at rest half a second on.
    sim.congelarEn(toma->segundo - 5.0);
    EXPECT_LT(LeerAlturaVS().AGL, 50);
    sim.congelarEn(toma->segundo);
    EXPECT_EQ(sim.valor("sim/flightmodel/position/y_agl"), std::vector<float>{0.0f});
    sim.congelarEn(toma->segundo + 0.5);
    EXPECT_EQ(LeerAlturaVS().VS, 0);
}

TEST_F(SimuladoConInstalacion, ALandingProfileTouchesDownAtTheVerticalSpeedAskedFor) {
    const Perfil perfil = perfilAterrizaje(-350.0);
    const auto toma = tomaPerfil(perfil);
    ASSERT_TRUE(toma);
    EXPECT_EQ(toma->vsFpm, -350.0);
    sim.reproducir(perfil);
    for (double antes = 10.0; antes > 0.0; antes -= 0.5) {
        sim.congelarEn(toma->segundo - antes);
        EXPECT_EQ(LeerAlturaVS().VS, -350) << antes << " s before contact";
    }
    sim.congelarEn(0.0);
    DatosXP();
    Cerrojo cerrojo(cerrojoEstado);
    EXPECT_LE(variables.MSL, 1000);  // already below the class-300 landing altitude
    EXPECT_THROW(perfilAterrizaje(10.0), std::invalid_argument);
}

TEST(PerfilDemo, ItsPathRunsFromTheLemdGateToTheLevcGate) {
    const Perfil perfil = perfilDemo();
    ASSERT_NO_THROW(comprobarPerfil(perfil));
    const double lemdLevc = *Distancia(40.4719, -3.5626, 39.4893, -0.4816);
    const double recorrido = longitudPerfilMillas(perfil);
    EXPECT_GT(recorrido, lemdLevc - 1.0);
    EXPECT_LT(recorrido, lemdLevc + 3.0);
    EXPECT_LT(*Distancia(perfil.front().latitud, perfil.front().longitud, 40.4719, -3.5626), 2.0);
    EXPECT_LT(*Distancia(perfil.back().latitud, perfil.back().longitud, 39.4893, -0.4816), 2.0);
    // About 5 to 7 minutes at time scale 1.
    EXPECT_GE(perfil.back().segundo, 300.0);
    EXPECT_LE(perfil.back().segundo, 420.0);
}

TEST(PerfilDemo, InterpolationTakesSwitchesFromTheEarlierKeyframeAndHeadingsTheShortWay) {
    PuntoPerfil a;
    a.rumbo = 350.0;
    a.gsNudos = 10.0;
    a.lucesAterrizaje = false;
    a.fase = "Rodando";
    PuntoPerfil b = a;
    b.segundo = 10.0;
    b.rumbo = 10.0;
    b.gsNudos = 20.0;
    b.lucesAterrizaje = true;
    b.fase = "";
    const Perfil perfil = {a, b};
    const PuntoPerfil medio = puntoEn(perfil, 5.0);
    EXPECT_DOUBLE_EQ(medio.rumbo, 0.0);
    EXPECT_DOUBLE_EQ(medio.gsNudos, 15.0);
    EXPECT_FALSE(medio.lucesAterrizaje);
    EXPECT_EQ(medio.fase, "Rodando");
    EXPECT_TRUE(puntoEn(perfil, 10.0).lucesAterrizaje);
    EXPECT_DOUBLE_EQ(puntoEn(perfil, 99.0).gsNudos, 20.0);
    EXPECT_THROW(comprobarPerfil({b, a}), std::invalid_argument);
}

TEST(XPlaneSimuladoReproduccion, TheProfileClockRunsAtTheTimeScale) {
    XPlaneSimulado sim;
    EXPECT_FALSE(sim.reproduciendo());
    sim.reproducir(perfilDemo(), 200.0, 10.0);
    EXPECT_TRUE(sim.reproduciendo());
    EXPECT_TRUE(esperarHasta([&] { return sim.segundoPerfil() >= 30.0; }, 2s));
    EXPECT_EQ(sim.fase(), "Retroceso");
    // After its end the last keyframe holds.
    sim.congelarEn(10000.0);
    EXPECT_EQ(sim.fase(), "Desembarque");
    EXPECT_EQ(sim.valor("sim/flightmodel/engine/ENGN_FF_"), std::vector<float>(16, 0.0f));
    sim.detener();
    EXPECT_FALSE(sim.reproduciendo());
    EXPECT_EQ(sim.valor("sim/flightmodel/engine/ENGN_FF_"), std::vector<float>(16, 0.0f));
}

TEST(XPlaneSimuladoFotogramas, AFrameHandlesTwentyDatagramsAndDropsTheRest) {
    XPlaneSimulado sim;
    sim.fijarFps(10);
    SocketUdp cliente;
    cliente.conectar(DireccionUdp{{127, 0, 0, 1}, sim.puerto()});
    // Right after a frame, so that the whole burst waits for the next one.
    const auto fotograma = sim.fotogramas();
    ASSERT_TRUE(esperarHasta([&] { return sim.fotogramas() > fotograma; }));
    const std::vector<std::uint8_t> getp = codificarGETP();
    for (int i = 0; i < 25; ++i) ASSERT_TRUE(cliente.enviar(getp.data(), getp.size()));
    ASSERT_TRUE(esperarHasta([&] { return sim.respuestasEnviadas() + sim.descartadas() == 25; }));
    EXPECT_EQ(sim.respuestasEnviadas(), 20u);
    EXPECT_EQ(sim.descartadas(), 5u);
    EXPECT_EQ(sim.peticionesGETP(), 20u);
}

TEST(XPlaneSimuladoFotogramas, AnUnknownOrMalformedRequestGetsNoReply) {
    XPlaneSimulado sim;
    ClienteXPC cliente("127.0.0.1", sim.puerto(), 50ms);
    SocketUdp crudo;
    crudo.conectar(DireccionUdp{{127, 0, 0, 1}, sim.puerto()});
    const std::vector<std::vector<std::uint8_t>> malas = {
        {'G', 'E', 'T', 'P', 0, 0, 0},                    // GETP must be 6 bytes
        {'G', 'E', 'T', 'D', 0, 2, 3, 'a', 'b', 'c', 9},  // second name runs past the end
        {'C', 'O', 'N', 'N', 0, 0x51},                    // CONN without the port's second byte
        {'B', 'E', 'C', 'N', 0, 0x51, 0xbf},
        {'G', 'E'},
    };
    for (const auto& mala : malas) ASSERT_TRUE(crudo.enviar(mala.data(), mala.size()));
    ASSERT_TRUE(esperarHasta([&] { return sim.peticionesGETD() == 1 && sim.peticionesGETP() == 1; }));
    // A valid request behind them is answered, and it is the only reply.
    EXPECT_NO_THROW(cliente.leerPosicion());
    // The reply can arrive before the simulator has counted it.
    ASSERT_TRUE(esperarHasta([&] { return sim.respuestasEnviadas() >= 1; }));
    EXPECT_EQ(sim.respuestasEnviadas(), 1u);
}

}  // namespace
