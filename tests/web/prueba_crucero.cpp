#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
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

TEST_F(Crucero, TypedTextThatIsNotAWholeNumberSendsNothing) {
    for (const char* texto : {"FL350", "", "34000.0", "34 000", "34000ft"}) {
        EXPECT_FALSE(cambiarCruceroManual(texto)) << '"' << texto << '"';
        EXPECT_EQ(variables.altitud, 24000) << texto;
    }
    EXPECT_TRUE(aerolinea().peticiones("CambiarCrucero.php").empty());
}

TEST_F(Crucero, ATypedLevelOutsideZeroTo99999FeetSendsNothing) {
    for (const char* texto : {"-9223372036854775808", "9223372036854775807", "100000", "-1"}) {
        EXPECT_FALSE(cambiarCruceroManual(texto)) << texto;
        EXPECT_EQ(variables.altitud, 24000) << texto;
    }
    EXPECT_TRUE(aerolinea().peticiones("CambiarCrucero.php").empty());
    EXPECT_TRUE(cambiarCruceroManual("99999"));
    EXPECT_TRUE(cambiarCruceroManual("0"));
    EXPECT_EQ(variables.altitud, 0);
}

TEST_F(Crucero, TypedWholeNumberIsSentAsItsNumberTextAndBecomesTheCruiseAltitude) {
    for (const char* texto : {"34000", " 34000 ", "+34000"}) {
        aerolinea().olvidarPeticiones();
        variables.altitud = 24000;
        EXPECT_TRUE(cambiarCruceroManual(texto)) << texto;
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
    EXPECT_FALSE(cambiarCruceroManual("34000"));
    EXPECT_EQ(variables.altitud, 24000);
}

TEST_F(Crucero, TheAutomaticChangeSendsThePresentAltitudeThenTakesIt) {
    variables.MSL = 21000;
    CambiarCrucero();
    EXPECT_EQ(aerolinea().peticiones("CambiarCrucero.php").at(0).consulta, "reservasID=4711&altitud=21000");
    EXPECT_EQ(variables.altitud, 21000);

    aerolinea().rechazarConexiones(true);
    variables.MSL = 22000;
    EXPECT_THROW(CambiarCrucero(), std::runtime_error);
    EXPECT_EQ(variables.altitud, 21000);
}

TEST_F(Crucero, TheAutomaticChangeNeverAdoptsAnAltitudeOutsideZeroTo99999Feet) {
    for (const std::int64_t msl : {std::int64_t{100000}, std::int64_t{-1}, std::numeric_limits<std::int64_t>::min()}) {
        variables.MSL = msl;
        EXPECT_THROW(CambiarCrucero(), std::runtime_error) << msl;
        EXPECT_EQ(variables.altitud, 24000) << msl;
    }
    EXPECT_TRUE(aerolinea().peticiones("CambiarCrucero.php").empty());
}

}  // namespace
