#include "comun/entorno.h"
#include "core/variables.h"
#include "files/log.h"
#include "flight/distancias.h"
#include "loops/progreso.h"

namespace {

class Distancias : public EnDirectorioTemporal {
protected:
    void SetUp() override {
        EnDirectorioTemporal::SetUp();
        CrearLog();
    }
    bool registrado(const std::string& mensaje) {
        return contenido(ruta("log.txt")).find(" - " + mensaje + " " + kFinLineaLog) != std::string::npos;
    }
};

TEST_F(Distancias, HaversineInNauticalMilesToFourDecimals) {
    EXPECT_EQ(Distancia(40.4719, -3.5626, 40.4719, -3.5626), 0.0);
    EXPECT_EQ(Distancia(10.0, 20.0, 11.0, 20.0), 60.0574);  // one degree along a meridian
    EXPECT_EQ(Distancia(std::string("40.5"), 0.0, 40.5, std::string(" 0 ")), 0.0);
    EXPECT_EQ(Distancia(std::string("10"), 20.0, 11.0, std::string("20.0")), 60.0574);
    EXPECT_FALSE(registrado("Error en Distancia"));
}

TEST_F(Distancias, AnArgumentThatIsNotANumberGivesNoValueAndTheCallerLogsIt) {
    EXPECT_FALSE(Distancia(std::string(""), 0.0, 1.0, 1.0).has_value());
    EXPECT_FALSE(registrado("Error en Distancia"));
    EXPECT_FALSE(DistanciaRegistrada(std::string(""), 0.0, 1.0, 1.0).has_value());
    EXPECT_TRUE(registrado("Error en Distancia"));
}

}  // namespace
