#include <chrono>

#include "core/instalacion.h"
#include "core/paradas.h"
#include "core/variables.h"
#include "files/archivos.h"
#include "flight/toma.h"
#include "loops/bucles.h"
#include "loops/en_vuelo.h"
#include "loops/timer002.h"
#include "sim/xpdata.h"

namespace {

using namespace std::chrono_literals;
using Reloj = std::chrono::steady_clock;

class Toma_ : public EnVuelo {
protected:
    // Coming down from cruise towards LEVC: the flags the flight has latched so far.
    void enDescenso(bool aproximacion = true) {
        Cerrojo cerrojo(cerrojoEstado);
        Variables& v = variables;
        v.Salida = true;
        v.salida = "1";
        v.Embarque = v.Push = v.Rodando = v.Fin_retroceso = v.Despegue = v.Crucero = v.Descenso = "1";
        if (aproximacion) v.Aprox = "1";
    }
    void usuario(const char* id) {
        Cerrojo cerrojo(cerrojoEstado);
        variables.userID = id;
    }
    std::int64_t rtoma() {
        Cerrojo cerrojo(cerrojoEstado);
        return variables.RToma;
    }
    void volar(const Perfil& perfil, double escala, double desde) {
        xplane().reproducir(perfil, escala, desde);
        DatosXP();  // as start-up does before the loops begin
        bucles_ = std::make_unique<Bucles>(entregar());
    }
    // Flies the profile from `desde` with the tracking loops running, until the touchdown has been shown.
    void volarHastaLaToma(const Perfil& perfil, double escala, double desde) {
        volar(perfil, escala, desde);
        ASSERT_TRUE(esperarHasta([this] { return !ultimoTexto(Control::lbl_Toma).empty(); }, 60s));
    }
    int paginasToma() {
        int n = 0;
        for (const CambioWidget& c : cambios()) n += c.tipo == CambioWidget::Tipo::Pagina && c.control == Control::Toma;
        return n;
    }
    // The time it takes to stop every loop and join its thread.
    std::chrono::milliseconds parar() {
        const auto inicio = Reloj::now();
        bucles_.reset();
        return std::chrono::duration_cast<std::chrono::milliseconds>(Reloj::now() - inicio);
    }

    std::unique_ptr<Bucles> bucles_;
};

double segundoToma(const Perfil& perfil) { return tomaPerfil(perfil)->segundo; }

// The phase of the one-second loop against the contact, in seconds.
class TomaDesfase : public Toma_, public ::testing::WithParamInterface<double> {};

TEST_P(TomaDesfase, AnOrdinaryPilotsLandingIsMeasuredAtTheContact) {
    const Perfil perfil = perfilAterrizaje(-350);
    enDescenso();
    volarHastaLaToma(perfil, 2.0, segundoToma(perfil) - 7.0 + GetParam());
    EXPECT_NEAR(rtoma(), -350, 10);
    EXPECT_EQ(ultimoTexto(Control::lbl_Toma), "Toma: " + std::to_string(rtoma()));
    ASSERT_TRUE(aerolinea().esperarPeticion("Toma.php", 2s));
    const auto toma = aerolinea().peticiones("Toma.php");
    ASSERT_EQ(toma.size(), 1u);
    EXPECT_EQ(toma[0].valor("reservasID"), "4711");
    EXPECT_EQ(toma[0].valor("VDT"), "100");
    EXPECT_EQ(toma[0].valor("VVT"), "8");
    EXPECT_EQ(toma[0].valor("FOB"), "4330");
    Cerrojo cerrojo(cerrojoEstado);
    EXPECT_EQ(variables.valoresStatus.at(16), std::to_string(variables.RToma));
    EXPECT_FALSE(variables.TomaVIP);
}

INSTANTIATE_TEST_SUITE_P(Desfases, TomaDesfase, ::testing::Values(0.0, 0.3, 0.55, 0.8));

TEST_F(Toma_, ThePageTomaIsShownOnceAndTheWatcherEnds) {
    const Perfil perfil = perfilAterrizaje(-200);
    enDescenso();
    volarHastaLaToma(perfil, 2.0, segundoToma(perfil) - 7.0);
    // Rolling out and parked for a while: the pilot can use every other page.
    const auto pasadas = [this] {
        int n = 0;
        for (const CambioWidget& c : cambios()) n += c.control == Control::lbl_status;
        return n;
    };
    const int antes = pasadas();
    ASSERT_TRUE(esperarHasta([&] { return pasadas() >= antes + 3; }, 10s));
    EXPECT_EQ(paginasToma(), 1);
}

TEST(DecisionToma, ANonDescendingContactCountsAsMinusTen) {
    const auto nunca = [](int) -> int { throw std::logic_error("no draw for an ordinary pilot"); };
    EXPECT_EQ(decidirToma(0, "123", nunca).RToma, -10);
    EXPECT_EQ(decidirToma(45, "123", nunca).TomaReal, -10);
    EXPECT_EQ(decidirToma(-350, "123", nunca).RToma, -350);
    EXPECT_FALSE(decidirToma(-350, "123", nunca).TomaVIP);
}

TEST(DecisionToma, APrivilegedPilotsHardLandingIsReportedAsAnOddRateFromMinus95ToMinus11) {
    for (int indice : {0, 21, 42}) {
        const ResultadoToma toma = decidirToma(-250, "16", [indice](int n) {
            EXPECT_EQ(n, 43);
            return indice;
        });
        EXPECT_EQ(toma.TomaReal, -250);
        EXPECT_EQ(toma.RToma, -95 + 2 * indice);
        EXPECT_TRUE(toma.TomaVIP);
    }
    EXPECT_EQ(decidirToma(-200, "1", [](int) { return 0; }).RToma, -95);
    EXPECT_EQ(decidirToma(-199, "1", [](int) { return 0; }).RToma, -199);
    for (int i = 0; i < 200; ++i) {
        const int n = azarUniforme(43);
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 43);
    }
}

TEST_F(Toma_, APrivilegedPilotSeesTheMeasuredRateBesideTheReportedOne) {
    usuario("16");
    const Perfil perfil = perfilAterrizaje(-250);
    enDescenso();
    volarHastaLaToma(perfil, 2.0, segundoToma(perfil) - 7.0);
    const std::int64_t reportada = rtoma();
    EXPECT_GE(reportada, -95);
    EXPECT_LE(reportada, -11);
    EXPECT_NE(reportada % 2, 0);
    EXPECT_EQ(ultimoTexto(Control::lbl_Toma), "Toma: " + std::to_string(reportada));
    ASSERT_TRUE(esperarHasta([this] { return !ultimoTexto(Control::lbl_Toma_VIP).empty(); }, 5s));
    EXPECT_NEAR(std::stoi(ultimoTexto(Control::lbl_Toma_VIP).substr(10)), -250, 10);
    EXPECT_EQ(ultimoTexto(Control::lbl_Toma_VIP).substr(0, 10), "Toma real:");
}

TEST_F(Toma_, APrivilegedPilotsSoftLandingIsReportedAsMeasured) {
    usuario("16");
    const Perfil perfil = perfilAterrizaje(-150);
    enDescenso();
    volarHastaLaToma(perfil, 2.0, segundoToma(perfil) - 7.0);
    EXPECT_NEAR(rtoma(), -150, 10);
}

TEST_F(Toma_, AGoAroundAfterArmingIsCapturedAtTheLaterContact) {
    constexpr double kSuelo = 240;  // LEVC, ft
    const auto p = [&](double segundo, double altura, double vs) {
        PuntoPerfil q = punto(kSuelo + altura, altura, altura > 0 ? 140 : 120, 39.49, -0.47);
        q.segundo = segundo;
        q.vsFpm = vs;
        q.flujoKgS = {0.3, 0.3, 0, 0};
        return q;
    };
    const Perfil idaYVuelta = {
        p(0, 120, -600), p(9, 30, -600),    p(11, 25, 0),     p(12, 40, 1500), p(20, 300, 1500), p(26, 300, 0),
        p(27, 60, -250), p(29.4, 50, -250), p(41.4, 0, -250), p(41.9, 0, 0),   p(60, 0, 0),
    };
    enDescenso();
    volarHastaLaToma(idaYVuelta, 2.0, 0);
    EXPECT_NEAR(rtoma(), -250, 10);
    EXPECT_EQ(aerolinea().peticiones("Toma.php").size(), 1u);
}

TEST_F(Toma_, ALandingAtAHighAirfieldIsCapturedAndEndsInDesembarque) {
    Perfil alto = perfilAterrizaje(-200);
    for (PuntoPerfil& q : alto) q.altitudPies += 8000 - 240;  // the same landing 8000 ft up
    enDescenso(false);
    volarHastaLaToma(alto, 3.0, 0);
    EXPECT_NEAR(rtoma(), -200, 10);
    ASSERT_TRUE(esperarHasta([this] { return ultimoTexto(Control::lbl_status) == "Desembarque"; }, 30s));
}

TEST_F(Toma_, ARestartAfterTheLandingCapturesNothingAgain) {
    enDescenso();
    {
        Cerrojo cerrojo(cerrojoEstado);
        variables.Aterrizando = variables.Aterrizado = "1";
        variables.RToma = -180;  // restored from the status file
    }
    PuntoPerfil parado = punto(240, 0, 0, 39.4893, -0.4816);
    parado.segundo = 0;
    volar({parado}, 1.0, 0);
    ASSERT_TRUE(aerolinea().esperarPeticion("VueloActivoModificar.php", 5s));
    const auto pasadas = [this] {
        int n = 0;
        for (const CambioWidget& c : cambios()) n += c.control == Control::lbl_status;
        return n;
    };
    ASSERT_TRUE(esperarHasta([&] { return pasadas() >= 3; }, 10s));
    parar();
    EXPECT_TRUE(aerolinea().peticiones("Toma.php").empty());
    EXPECT_EQ(rtoma(), -180);
}

TEST_F(Toma_, ARestartOnTheRunwayAfterAContactItDidNotSeeMeasuresNothing) {
    // Killed on short final, started again on the roll-out: the flags say landing, the aircraft is on the ground.
    enDescenso();
    {
        Cerrojo cerrojo(cerrojoEstado);
        variables.Aterrizando = "1";
    }
    PuntoPerfil rodando = punto(240, 0, 60, 39.4893, -0.4816);
    rodando.segundo = 0;
    volar({rodando}, 1.0, 0);
    ASSERT_TRUE(esperarHasta([this] { return !ultimoTexto(Control::lbl_Toma).empty(); }, 10s));
    EXPECT_EQ(ultimoTexto(Control::lbl_Toma), kTomaNoMedida);
    EXPECT_EQ(paginasToma(), 1);
    parar();
    EXPECT_TRUE(aerolinea().peticiones("Toma.php").empty());
    EXPECT_EQ(rtoma(), 0);
    EXPECT_EQ(dividir(contenido(ruta("statusTXT.txt")), ',').at(16), "0");
}

TEST_F(Toma_, AStopEndsTheLoopsAndTheWatcherWithin100Ms) {
    const Perfil perfil = perfilAterrizaje(-350);
    enDescenso();
    volar(perfil, 1.0, segundoToma(perfil) - 9.0);
    // Armed on short final, the watcher reads every 20 ms.
    ASSERT_TRUE(esperarHasta([this] { return bucles_->vigilanteArrancado(); }, 10s));
    EXPECT_LT(parar(), 100ms);
}

TEST_F(Toma_, AStopAbandonsAReportHangingOnTheAirline) {
    Instalacion ajustes = instalacion();
    ajustes.esperaAerolinea = 10s;
    fijarInstalacion(ajustes);
    aerolinea().fijarFallo("VueloActivoModificar.php", Fallo::retraso(8s));
    estado(punto(24000, 23000, 450));
    DatosXP();
    bucles_ = std::make_unique<Bucles>(entregar());
    ASSERT_TRUE(aerolinea().esperarPeticion("VueloActivoModificar.php", 5s));
    EXPECT_LT(parar(), 100ms);
}

}  // namespace
