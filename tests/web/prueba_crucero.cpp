#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <stdexcept>

#include "core/variables.h"
#include "flight/status.h"
#include "web/crucero.h"
#include "web/en_aerolinea.h"
#include "web/identificacion.h"

namespace {

// The demo booking loaded: cruise at 24000 ft, category 7.
class Crucero : public EnAerolinea {
protected:
    void SetUp() override {
        EnAerolinea::SetUp();
        variables.userID = "123";
        BuscarReserva();
        variables.muestraRecibida = true;
    }
};

TEST(AltitudCrucero, IsAWholeNumberOfFeetOrAFlightLevelFromZeroTo99999Feet) {
    struct Caso {
        const char* texto;
        std::optional<std::int64_t> pies;
    };
    const Caso casos[] = {
        {"34000", 34000},
        {" +34000 ", 34000},
        {"0", 0},
        {"99999", 99999},
        {"FL340", 34000},
        {"FL 340", 34000},
        {"fl340", 34000},
        {" Fl 340 ", 34000},
        {"FL35", 3500},
        {"FL000", 0},
        {"FL999", 99900},
        {"", std::nullopt},
        {"FL", std::nullopt},
        {"FL 3400", std::nullopt},
        {"FL  340", std::nullopt},
        {"FL-340", std::nullopt},
        {"FL+340", std::nullopt},
        {"FL340ft", std::nullopt},
        {"FL34.0", std::nullopt},
        {"F L340", std::nullopt},
        {"34000.0", std::nullopt},
        {"34 000", std::nullopt},
        {"34000ft", std::nullopt},
        {"100000", std::nullopt},
        {"-1", std::nullopt},
        {"nivel 340", std::nullopt},
    };
    for (const Caso& c : casos) EXPECT_EQ(leerAltitudCrucero(c.texto), c.pies) << '"' << c.texto << '"';
}

TEST_F(Crucero, TypedTextThatIsNoCruiseAltitudeSendsNothing) {
    for (const char* texto : {"FL 3500", "", "34000.0", "34 000", "34000ft"}) {
        EXPECT_EQ(cambiarCruceroManual(texto), ResultadoCrucero::TextoNoValido) << '"' << texto << '"';
        EXPECT_EQ(variables.altitud, 24000) << texto;
    }
    EXPECT_TRUE(aerolinea().peticiones("CambiarCrucero.php").empty());
}

TEST_F(Crucero, ATypedLevelOutsideZeroTo99999FeetSendsNothing) {
    for (const char* texto : {"-9223372036854775808", "9223372036854775807", "100000", "-1"}) {
        EXPECT_EQ(cambiarCruceroManual(texto), ResultadoCrucero::TextoNoValido) << texto;
        EXPECT_EQ(variables.altitud, 24000) << texto;
    }
    EXPECT_TRUE(aerolinea().peticiones("CambiarCrucero.php").empty());
    EXPECT_EQ(cambiarCruceroManual("99999"), ResultadoCrucero::Cambiado);
    EXPECT_EQ(cambiarCruceroManual("0"), ResultadoCrucero::Cambiado);
    EXPECT_EQ(variables.altitud, 0);
}

TEST_F(Crucero, ATypedAltitudeOrFlightLevelIsSentInFeetAndBecomesTheCruiseAltitude) {
    for (const char* texto : {"34000", " 34000 ", "+34000", "FL340", "FL 340"}) {
        aerolinea().olvidarPeticiones();
        variables.altitud = 24000;
        EXPECT_EQ(cambiarCruceroManual(texto), ResultadoCrucero::Cambiado) << texto;
        EXPECT_EQ(variables.altitud, 34000) << texto;
        const auto recibidas = aerolinea().peticiones("CambiarCrucero.php");
        ASSERT_EQ(recibidas.size(), 1u) << texto;
        EXPECT_EQ(recibidas[0].consulta, "reservasID=4711&altitud=34000") << texto;
    }
    // The phase detector works from the new level.
    variables.Salida = true;
    variables.OnGround = false;
    variables.MSL = 33100;
    EXPECT_EQ(setStatus(), "Crucero");
}

TEST_F(Crucero, AFailedManualChangeKeepsTheCruiseAltitude) {
    aerolinea().rechazarConexiones(true);
    EXPECT_EQ(cambiarCruceroManual("34000"), ResultadoCrucero::SinRespuesta);
    EXPECT_EQ(variables.altitud, 24000);
}

TEST_F(Crucero, TheAutomaticChangeSendsTheAltitudeItWasGivenThenTakesIt) {
    CambiarCrucero(21000);
    EXPECT_EQ(aerolinea().peticiones("CambiarCrucero.php").at(0).consulta, "reservasID=4711&altitud=21000");
    EXPECT_EQ(variables.altitud, 21000);

    aerolinea().rechazarConexiones(true);
    EXPECT_THROW(CambiarCrucero(22000), std::runtime_error);
    EXPECT_EQ(variables.altitud, 21000);
}

TEST_F(Crucero, TheAutomaticChangeNeverAdoptsAnAltitudeOutsideZeroTo99999Feet) {
    for (const std::int64_t msl : {std::int64_t{100000}, std::int64_t{-1}, std::numeric_limits<std::int64_t>::min()}) {
        EXPECT_THROW(CambiarCrucero(msl), std::runtime_error) << msl;
        EXPECT_EQ(variables.altitud, 24000) << msl;
    }
    EXPECT_TRUE(aerolinea().peticiones("CambiarCrucero.php").empty());
}

}  // namespace
