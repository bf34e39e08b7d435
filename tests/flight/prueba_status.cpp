#include <algorithm>
#include <stdexcept>
#include <vector>

#include "comun/entorno.h"
#include "core/variables.h"
#include "flight/status.h"

namespace {

// What the detector sees of one sample.
struct Muestra {
    std::int64_t GS;
    std::int64_t AGL;  // ft; on the ground at 0
    bool motores;
    bool luces;
    const char* esperado;
};

// The rules on values: the booking's class and cruise altitude, one sample at a time, and the flags they latch.
class Fase : public ::testing::Test {
protected:
    void preparar(const char* categoria, std::int64_t crucero) {
        lectura.clase = claseCategoria(categoria);
        lectura.altitud = crucero;
    }
    // The sample at an airfield of this elevation; MSL follows the height above it.
    std::string evaluar(const Muestra& m, std::int64_t elevacion, std::int64_t mslEnVuelo = -1) {
        lectura.GS = m.GS;
        lectura.AGL = m.AGL;
        lectura.MSL = mslEnVuelo >= 0 ? mslEnVuelo : elevacion + m.AGL;
        lectura.OnGround = m.AGL <= 0;
        lectura.Motores = m.motores;
        lectura.LandingLights = m.luces;
        return evaluarFase(lectura, flags);
    }

    LecturaFase lectura;
    FlagsFase flags;
};

struct Clase {
    const char* categoria;
    std::int64_t crucero, descenso, aproximacion, aterrizaje;
};

// Gate to gate at one airfield elevation, for each class: every phase in order.
TEST_F(Fase, AWholeFlightPassesThroughEveryPhaseForEachClassAtSeaLevelAndAtAHighAirfield) {
    const Clase clases[] = {{"3", 300, 500, 1000, 100}, {"5", 500, 700, 5000, 300}, {"7", 1000, 1200, 8000, 1000}};
    const std::int64_t kCrucero = 24000;
    for (const Clase& c : clases) {
        for (std::int64_t elevacion : {0, 8000}) {
            SCOPED_TRACE(std::string("categoria ") + c.categoria + " elevacion " + std::to_string(elevacion));
            flags = FlagsFase{};
            preparar(c.categoria, kCrucero);
            const Muestra tierra[] = {
                {0, 0, false, false, "Embarque"},
                {3, 0, false, false, "Retroceso"},
                {0, 0, false, false, "Fin Retroceso"},
                {0, 0, true, false, "Rodando"},
                {15, 0, true, false, "Rodando"},
                {8, 0, true, true, "Entrando en pista"},
                {120, 0, true, true, "Despegue"},
                {150, 100, true, true, "Salida"},
                {160, 300, true, true, ""},
                {200, 3000, true, false, "Ascenso"},
            };
            for (const Muestra& m : tierra) EXPECT_EQ(evaluar(m, elevacion), m.esperado) << m.GS << "/" << m.AGL;
            // Cruise and descent by altitude against the booked cruise level.
            EXPECT_EQ(evaluar({450, 20000, true, false, ""}, elevacion, kCrucero - c.crucero), "Crucero");
            EXPECT_EQ(evaluar({450, 20000, true, false, ""}, elevacion, kCrucero), "Crucero");
            EXPECT_EQ(evaluar({450, 20000, true, false, ""}, elevacion, kCrucero - c.descenso), "Descenso");
            const std::int64_t alto = c.aproximacion + 2000;
            EXPECT_EQ(evaluar({300, alto, true, false, ""}, elevacion), "Descenso");
            const Muestra llegada[] = {
                {200, c.aproximacion, true, true, "Aproximación"},
                {140, c.aterrizaje, true, true, "Aterrizando"},
                {135, 30, true, true, "Aterrizando"},
                {130, 0, true, true, "Aterrizado"},
                {50, 0, true, true, "Aterrizando"},  // exactly 50 kt: neither landed rule applies
                {20, 0, true, false, "Rodando a puerta"},
                {0, 0, true, false, "Rodando a puerta"},
                {0, 0, false, false, "Desembarque"},
            };
            for (const Muestra& m : llegada) EXPECT_EQ(evaluar(m, elevacion), m.esperado) << m.GS << "/" << m.AGL;
        }
    }
}

TEST_F(Fase, ClassComesFromTheCategoryAsAWholeNumber) {
    const std::pair<const char*, std::int64_t> casos[] = {{"-1", 50}, {"4", 50},     {"5", 150}, {"6", 150},
                                                          {"7", 300}, {" +7 ", 300}, {"12", 300}};
    for (const auto& [categoria, clase] : casos) EXPECT_EQ(claseCategoria(categoria), clase) << categoria;
    for (const char* categoria : {"7.0", "7a", ""}) EXPECT_THROW(claseCategoria(categoria), std::invalid_argument);
}

TEST_F(Fase, GroundEdgeCases) {
    preparar("7", 24000);
    // Moving on the ground with no flag: nothing has seen the aircraft stopped.
    EXPECT_EQ(evaluar({10, 0, true, false, ""}, 0), "");
    EXPECT_EQ(flags.Embarque, "0");

    // A taxi without pushback, then a stop at the holding point with engines on.
    EXPECT_EQ(evaluar({0, 0, true, false, ""}, 0), "Embarque");
    EXPECT_EQ(evaluar({10, 0, true, false, ""}, 0), "Rodando a Pista");
    EXPECT_EQ(evaluar({0, 0, true, false, ""}, 0), "");
    EXPECT_EQ(evaluar({0, 0, true, true, ""}, 0), "Entrando en pista");
}

TEST_F(Fase, APushbackGoingOnAfterEngineStartIsUnnamedAndEndsInRodando) {
    preparar("7", 24000);
    EXPECT_EQ(evaluar({0, 0, false, false, ""}, 0), "Embarque");
    EXPECT_EQ(evaluar({3, 0, false, false, ""}, 0), "Retroceso");
    EXPECT_EQ(evaluar({3, 0, true, false, ""}, 0), "");
    // Ends with the engine running: rule 4 and then rule 5 in the same call.
    EXPECT_EQ(evaluar({0, 0, true, false, ""}, 0), "Rodando");
    EXPECT_EQ(flags.Fin_retroceso, "1");
}

TEST_F(Fase, AfterLiftOffTheStatusIsEmptyUntil500FtThenAscenso) {
    preparar("7", 24000);
    flags.Rodando = "1";
    flags.Despegue = "1";
    EXPECT_EQ(evaluar({150, 50, true, false, ""}, 0), "Salida");
    EXPECT_TRUE(flags.Salida);
    EXPECT_EQ(evaluar({160, 500, true, false, ""}, 0), "");
    EXPECT_EQ(evaluar({160, 501, true, false, ""}, 0), "Ascenso");
}

TEST_F(Fase, CruiseAndDescentBandForClass50) {
    preparar("3", 6000);
    flags.Salida = true;
    EXPECT_EQ(evaluar({200, 5000, true, false, ""}, 0, 5699), "Ascenso");
    EXPECT_EQ(evaluar({200, 5000, true, false, ""}, 0, 5700), "Crucero");
    EXPECT_EQ(evaluar({200, 5000, true, false, ""}, 0, 5600), "");
    EXPECT_EQ(evaluar({200, 5000, true, false, ""}, 0, 5500), "Descenso");
    EXPECT_EQ(flags.Descenso, "1");
    // Back at cruise level after starting a descent.
    EXPECT_EQ(evaluar({200, 5000, true, false, ""}, 0, 5800), "Crucero");
    EXPECT_EQ(flags.Descenso, "0");
}

TEST_F(Fase, ARestoredFlagThatIsNeitherZeroNorOneMatchesNoRule) {
    preparar("7", 24000);
    flags.Rodando = "x";
    EXPECT_EQ(evaluar({0, 0, false, false, ""}, 0), "");
    EXPECT_EQ(flags.Embarque, "0");
}

TEST_F(Fase, FarFromTheDestinationHighGroundIsNoApproach) {
    preparar("7", 24000);
    flags.Salida = true;
    flags.Crucero = "1";
    flags.Descenso = "1";
    // 17,000 ft over 9,500 ft terrain.
    lectura.distanciaDestino = 120;
    EXPECT_EQ(evaluar({300, 7500, true, false, ""}, 0, 17000), "Descenso");
    EXPECT_EQ(flags.Aprox, "0");
    lectura.distanciaDestino = 30;
    EXPECT_EQ(evaluar({300, 7500, true, false, ""}, 0, 17000), "Aproximación");
}

TEST_F(Fase, AnArrivalAtAHighAirfieldShowsTheDescentLongEnoughToBeReportedThenEveryPhase) {
    // Class 300 cruising at 16,000 ft into an 8,000 ft airfield: the descent starts 45 NM out at 250 kt and
    // 1,200 fpm, so height above the field is below 8,000 ft from its first second.
    const std::int64_t kElevacion = 8000;
    preparar("7", 16000);
    flags = FlagsFase{"1", "1", "1", "1", "1", "0", "0", "0", "0", "0", true};
    EXPECT_EQ(evaluar({250, 16000 - kElevacion, true, false, ""}, kElevacion), "Crucero");
    std::vector<std::string> fases;
    for (int segundo = 0;; ++segundo) {
        lectura.distanciaDestino = 45.0 - 250.0 * segundo / 3600.0;
        const std::int64_t msl = std::max<std::int64_t>(14700 - 20 * segundo, kElevacion);
        fases.push_back(evaluar({250, msl - kElevacion, true, true, ""}, kElevacion));
        if (msl == kElevacion) break;
    }
    const auto descenso = std::count(fases.begin(), fases.end(), "Descenso");
    EXPECT_GE(descenso, 10);
    EXPECT_EQ(fases.front(), "Descenso");
    EXPECT_EQ(fases.back(), "Aterrizado");
    const auto primera = [&fases](const char* fase) { return std::find(fases.begin(), fases.end(), fase); };
    EXPECT_LT(primera("Descenso"), primera("Aproximación"));
    EXPECT_LT(primera("Aproximación"), primera("Aterrizando"));
    EXPECT_LT(primera("Aterrizando"), primera("Aterrizado"));
    EXPECT_EQ(evaluar({20, 0, true, false, ""}, kElevacion), "Rodando a puerta");
    EXPECT_EQ(evaluar({0, 0, false, false, ""}, kElevacion), "Desembarque");
}

// setStatus: the rules on the shared record, read and written back under the state lock.
class FaseEnElRegistro : public EnDirectorioTemporal {
protected:
    void SetUp() override {
        EnDirectorioTemporal::SetUp();
        variables.muestraRecibida = true;
    }
};

TEST_F(FaseEnElRegistro, NothingIsEvaluatedOrLatchedBeforeASampleFilledTheRecord) {
    // A flight resumed in cruise, before its first sample: altitude 0 would read as the arrival.
    variables.muestraRecibida = false;
    variables.aviones_cat_id = "7";
    variables.altitud = 24000;
    variables.Salida = true;
    variables.Crucero = "1";
    EXPECT_EQ(setStatus(), "");
    EXPECT_EQ(variables.Descenso, "0");
    EXPECT_EQ(variables.Aprox, "0");
    EXPECT_EQ(variables.Aterrizando, "0");
}

TEST_F(FaseEnElRegistro, EvaluatesTheLatestSampleAndWritesTheLatchedFlagsBack) {
    variables.aviones_cat_id = "7";
    variables.altitud = 24000;
    variables.Salida = true;
    variables.Crucero = "1";
    variables.MSL = 7000;
    variables.AGL = 7000;
    variables.OnGround = false;
    EXPECT_EQ(setStatus(), "Aproximación");
    EXPECT_EQ(variables.Descenso, "1");
    EXPECT_EQ(variables.Aprox, "1");
    EXPECT_EQ(variables.Aterrizando, "0");
}

TEST_F(FaseEnElRegistro, ACategoryThatIsNotAWholeNumberFailsBeforeAnyRule) {
    for (const char* categoria : {"7.0", "7a", ""}) {
        variables.aviones_cat_id = categoria;
        EXPECT_THROW(setStatus(), std::invalid_argument) << categoria;
        EXPECT_EQ(variables.Embarque, "0");
    }
}

}  // namespace
