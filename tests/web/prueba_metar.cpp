/*
 * Checks how obtenerMetar fetches a report, against a simulated airline listening on 127.0.0.1.
 * The fixture starts the HTTPS side and points the installation's servicioMetar and ca at it; each
 * test then changes the certificate, the address or the reply, and looks at the returned text, the
 * error message and the requests the server recorded. Certificates must be in place before the
 * fetch, since servirCon restarts the HTTPS side and its port may change.
 */
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

#include "core/instalacion.h"
#include "web/en_aerolinea.h"
#include "web/metar.h"

namespace {

// Must equal the simulated airline's built-in LEMD report byte for byte.
constexpr const char* kMetarLemd = "LEMD 121030Z 35008KT CAVOK 19/04 Q1021 NOSIG";

// The METAR service over HTTPS with a certificate signed by the test CA.
class Metar : public EnAerolinea {
protected:
    void SetUp() override {
        EnAerolinea::SetUp();
        servirCon(certificados().certificado, certificados().clave, certificados().ca);
    }

    void servirCon(const std::string& certificado, const std::string& clave, const std::string& ca) {
        aerolinea().iniciarHttps(certificado, clave);
        Instalacion ajustes = instalacion();
        ajustes.servicioMetar = aerolinea().servicioHttps();
        ajustes.ca = ca;
        fijarInstalacion(ajustes);
    }

    // The failure's message, or "" when the fetch does not throw.
    static std::string fallo(const std::string& icao) {
        try {
            obtenerMetar(icao);
        } catch (const std::runtime_error& error) {
            return error.what();
        }
        return "";
    }
};

TEST_F(Metar, IsFetchedOverVerifiedHttpsWithTheConfiguredCa) {
    EXPECT_EQ(obtenerMetar("LEMD"), kMetarLemd);
    const auto recibida = aerolinea().peticiones("metar.php").at(0);
    EXPECT_TRUE(recibida.https);
    EXPECT_EQ(recibida.ruta, "/metar.php");
    EXPECT_EQ(recibida.consulta, "id=LEMD");
}

TEST_F(Metar, ACertificateThatDoesNotVerifyIsRefused) {
    servirCon(certificados().autofirmado, certificados().claveAutofirmada, certificados().ca);
    std::string mensaje = fallo("LEMD");
    EXPECT_NE(mensaje.find("metar.php"), std::string::npos) << mensaje;
    // The message names the service but must not carry the query.
    EXPECT_EQ(mensaje.find("LEMD"), std::string::npos) << mensaje;

    // Without the test CA the system's store alone does not know the signer.
    servirCon(certificados().certificado, certificados().clave, "");
    mensaje = fallo("LEMD");
    EXPECT_NE(mensaje.find("metar.php"), std::string::npos) << mensaje;
    // The record outlives a restart of the HTTPS side, so an empty list covers both attempts:
    // neither got past the handshake.
    EXPECT_TRUE(aerolinea().peticiones("metar.php").empty());
}

TEST_F(Metar, OnlyHttpsIsUsedEvenAfterARedirect) {
    Instalacion ajustes = instalacion();
    ajustes.servicioMetar = "http://127.0.0.1:" + std::to_string(aerolinea().puerto()) + "/";
    fijarInstalacion(ajustes);
    EXPECT_NE(fallo("LEMD"), "");

    ajustes.servicioMetar = aerolinea().servicioHttps();
    fijarInstalacion(ajustes);
    aerolinea().fijarFallo(
        "metar.php", Fallo::redireccion("http://127.0.0.1:" + std::to_string(aerolinea().puerto()) + "/metar.php"));
    EXPECT_NE(fallo("LEMD"), "");
    // Both sides share one record, so following the redirect to plain HTTP would have left a
    // second request.
    EXPECT_EQ(aerolinea().peticiones("metar.php").size(), 1u);
}

TEST_F(Metar, TheReplyIsDecodedAndAnEmptyCodeIsSentAsIdEquals) {
    // The byte FF never occurs in UTF-8; decoding has to drop it and keep the rest.
    aerolinea().fijarMetar("", "LEVC\xFF 121030Z");
    EXPECT_EQ(obtenerMetar(""), "LEVC 121030Z");
    EXPECT_EQ(aerolinea().peticiones("metar.php").at(0).consulta, "id=");
}

TEST_F(Metar, AReplyOverTheCapFails) {
    // Chunked, so no length is announced: exactly the cap passes, one byte more fails.
    aerolinea().fijarFallo("metar.php", Fallo::enorme(kMaximoBytesMetar, true));
    EXPECT_EQ(obtenerMetar("LEMD").size(), kMaximoBytesMetar);
    aerolinea().fijarFallo("metar.php", Fallo::enorme(kMaximoBytesMetar + 1, true));
    EXPECT_NE(fallo("LEMD").find("metar.php"), std::string::npos);
}

}  // namespace
