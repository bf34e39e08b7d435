/*
 * Covers the two steps that precede a flight: logging in with Identificar and loading the booking
 * with BuscarReserva. Both take the user from the global variables and leave their result there,
 * so the tests set what the simulated airline replies, make the call and inspect the variables. A
 * refused login is an ordinary result, whereas a failed request or a booking record that cannot be
 * used throws. The record is one line of fields parted by semicolons, and it is checked before its
 * values are stored, so a bad field leaves the booking number empty.
 */
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/variables.h"
#include "files/archivos.h"
#include "web/en_aerolinea.h"
#include "web/identificacion.h"

namespace {

constexpr const char* kDigesto = "8756e7e00642536e1dc76d4e0cf190ce";

// Starts with credentials that the simulated airline accepts; the booking tests share this fixture
// under the name Reserva.
class Identificacion : public EnAerolinea {
protected:
    void SetUp() override {
        EnAerolinea::SetUp();
        variables.userID = "123";
        variables.password = kDigesto;
    }
};

TEST_F(Identificacion, AcceptsExactlyIdentAndSendsTheStoredDigestUnchanged) {
    Identificar();
    EXPECT_TRUE(variables.identificado);
    const auto recibida = aerolinea().peticiones("Identificar.php").at(0);
    EXPECT_EQ(recibida.valor("userID"), "123");
    // The stored password is already a digest. Hashing it a second time would give another value
    // and the login would fail.
    EXPECT_EQ(recibida.valor("password"), kDigesto);
}

TEST_F(Identificacion, AnyOtherReplyIsARefusal) {
    // The comparison is exact: no trimming, no change of case and no match on a part, so even a
    // line end after IDENT means refusal.
    for (const char* respuesta : {"IDENT\n", "IDENTX", " IDENT", "ident", "NOIDENT", ""}) {
        aerolinea().fijarRespuesta("Identificar.php", respuesta);
        Identificar();
        EXPECT_FALSE(variables.identificado) << '"' << respuesta << '"';
    }
}

TEST_F(Identificacion, WrongCredentialsOrAnErrorPageAreARefusal) {
    // A well-formed digest of another text (the empty string), so the refusal comes from the
    // airline and not from the form of the value.
    variables.password = "d47674ac2c7e54972b55dccb0338e717";
    Identificar();
    EXPECT_FALSE(variables.identificado);

    variables.password = kDigesto;
    // An error page does not throw. Its body is simply not IDENT and so ends as a refusal.
    aerolinea().fijarFallo("Identificar.php", Fallo::paginaError(503));
    Identificar();
    EXPECT_FALSE(variables.identificado);
}

TEST_F(Identificacion, AFailedRequestReachesTheCallerWithoutTheCredentials) {
    aerolinea().rechazarConexiones(true);
    try {
        Identificar();
        // Reached only if the call returned, since a lost connection must not look like a refused
        // login.
        FAIL() << "no falló";
    } catch (const std::runtime_error& fallo) {
        EXPECT_NE(std::string(fallo.what()).find("Identificar.php"), std::string::npos) << fallo.what();
        EXPECT_EQ(std::string(fallo.what()).find(kDigesto), std::string::npos) << fallo.what();
    }
    EXPECT_FALSE(variables.identificado);
}

using Reserva = Identificacion;

std::vector<std::string> camposDemo() { return dividir(reservaDemo(), ';'); }

std::string unir(const std::vector<std::string>& campos) {
    std::string registro;
    // The separator goes before each field but the first, so splitting the result gives the same
    // fields again, empty ones included.
    for (std::size_t i = 0; i < campos.size(); ++i) registro += (i ? ";" : "") + campos[i];
    return registro;
}

// The failure's message, or "" when BuscarReserva does not throw.
std::string fallo() {
    try {
        BuscarReserva();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    // Tests for success compare with this empty text, which shows the unexpected message when they
    // fail.
    return "";
}

TEST_F(Reserva, StoresTheRecordFieldByField) {
    auto campos = camposDemo();
    // Split in two literals so that the escape ends clearly after FF.
    campos[23] =
        "Luc\xFF"
        "ía";  // a stray byte in the reply is dropped
    // Two fields beyond the 46 required: a longer record is accepted and the surplus ignored.
    campos.push_back("más");
    campos.push_back("campos");
    aerolinea().fijarReserva(unir(campos));
    BuscarReserva();

    const Variables& v = variables;
    EXPECT_TRUE(v.Reserva);
    EXPECT_EQ(v.reservasID, "4711");
    EXPECT_EQ(v.flotaID, "12");
    EXPECT_EQ(v.nVuelo, "ATV1234");
    EXPECT_EQ(v.aeronave, "A320");
    EXPECT_EQ(v.origen, "LEMD");
    EXPECT_EQ(v.destino, "LEVC");
    EXPECT_EQ(v.alternativo, "LEAL");
    EXPECT_EQ(v.ruta, "BAN UN725 VTB");
    EXPECT_EQ(v.altitud, 24000);
    EXPECT_EQ(v.distancia, 160);
    EXPECT_EQ(v.CI, "30");
    EXPECT_EQ(v.payload, "14500");
    EXPECT_EQ(v.ZFW, "56200");
    EXPECT_EQ(v.nombre, "Lucía");
    EXPECT_EQ(v.apellidos, "Pérez Gómez");
    EXPECT_EQ(v.latitudOrigen, 40.4719);
    EXPECT_EQ(v.longitudOrigen, -3.5626);
    EXPECT_EQ(v.latitudDestino, 39.4893);
    EXPECT_EQ(v.longitudDestino, -0.4816);
    EXPECT_EQ(v.latitudAlternativo, 38.2822);
    EXPECT_EQ(v.longitudAlternativo, -0.5582);
    EXPECT_EQ(v.matricula, "EC-ATV");
    EXPECT_EQ(v.aviones_cat_id, "7");
    EXPECT_EQ(v.ciudadOrigen, "Madrid");
    EXPECT_EQ(v.iataOrigen, "MAD");
    EXPECT_EQ(v.ciudadDestino, "Valencia");
    EXPECT_EQ(v.iataDestino, "VLC");
    EXPECT_EQ(v.ciudadAlternativo, "Alicante");
    EXPECT_EQ(v.iataAlternativo, "ALC");
    EXPECT_EQ(v.avatar, "avatar.png");
    // The stored list holds the required fields only, and the name without its stray byte, so the
    // expected list is cut and corrected in the same way before comparing.
    campos.resize(kCamposReserva);
    campos[23] = "Lucía";
    EXPECT_EQ(v.datosReserva, campos);
    EXPECT_EQ(aerolinea().peticiones("buscarReserva.php").at(0).consulta, "userID=123");
}

TEST_F(Reserva, NumbersMayHaveWhiteSpaceButTextsAreNotTrimmed) {
    auto campos = camposDemo();
    // Spaces and tabs around a number are skipped when it is converted.
    campos[8] = " 35000 ";
    campos[25] = "\t40.4719 ";
    campos[38] = " +7";
    campos[23] = " Lucía ";
    aerolinea().fijarReserva(unir(campos));
    BuscarReserva();
    EXPECT_EQ(variables.altitud, 35000);
    EXPECT_EQ(variables.latitudOrigen, 40.4719);
    // The category must read as a whole number but is kept as the text received, sign and space
    // included.
    EXPECT_EQ(variables.aviones_cat_id, " +7");
    EXPECT_EQ(variables.nombre, " Lucía ");
}

TEST_F(Reserva, NoreservaExactlyMeansNoBooking) {
    aerolinea().fijarReserva("NORESERVA");
    BuscarReserva();
    EXPECT_FALSE(variables.Reserva);
    // No record is kept when there is no booking.
    EXPECT_TRUE(variables.datosReserva.empty());
}

TEST_F(Reserva, NoreservaWithALineEndIsAOneFieldRecordThatFails) {
    aerolinea().fijarReserva("NORESERVA\n");
    // With the line end the reply no longer equals NORESERVA, so it is split like any record and
    // gives one field instead of 46.
    EXPECT_EQ(fallo(), "buscarReserva.php: la reserva tiene 1 campo y hacen falta 46");
    // Only the exact word clears this flag; a record that is refused still counts as a booking.
    EXPECT_TRUE(variables.Reserva);
}

TEST_F(Reserva, AShortRecordFails) {
    auto campos = camposDemo();
    // One field fewer than required; the message must tell the number needed.
    campos.pop_back();
    aerolinea().fijarReserva(unir(campos));
    EXPECT_NE(fallo().find("46"), std::string::npos);
    // The count is checked before anything is stored, so the booking number stays empty too.
    EXPECT_TRUE(variables.reservasID.empty());
}

TEST_F(Reserva, AFieldThatIsNotANumberFailsNamingItAndStoresNothing) {
    struct Caso {
        std::size_t campo;
        const char* valor;
    };
    // Fields 8, 9 and 38 take whole numbers only, so even "24000.0" and "7.0" are refused. The
    // coordinates take reals, but not nan, inf, an empty text or a decimal comma.
    const Caso casos[] = {{8, "FL240"}, {9, "160nm"}, {25, "x"},      {26, ""},    {28, "nan"}, {29, "inf"},
                          {31, "1,5"},  {32, "-"},    {8, "24000.0"}, {38, "7.0"}, {38, "7a"},  {38, ""}};
    for (const auto& caso : casos) {
        auto campos = camposDemo();
        campos[caso.campo] = caso.valor;
        aerolinea().fijarReserva(unir(campos));
        const std::string mensaje = fallo();
        // The space after the number matters: without it, "campo 3" would also be found in "campo
        // 38".
        EXPECT_NE(mensaje.find("campo " + std::to_string(caso.campo) + " "), std::string::npos)
            << caso.campo << " \"" << caso.valor << "\": " << mensaje;
        // Field 0 comes before the faulty one and must still be unset, which shows that all fields
        // are checked before any is stored.
        EXPECT_TRUE(variables.reservasID.empty()) << caso.campo;
        EXPECT_EQ(variables.altitud, 0) << caso.campo;
    }
}

TEST_F(Reserva, ABookingNumberThatCannotBeStoredEndsStartUpNamingFieldZero) {
    // The failing numbers run before the accepted ones, because an accepted one fills reservasID
    // and the check for empty would no longer hold. The row of 33 digits is one character over the
    // limit.
    for (const std::string& numero :
         std::vector<std::string>{"47,11", "", std::string(33, '4'), "47 11", "47\n", "Ñ47", "../47", "47.11"}) {
        auto campos = camposDemo();
        campos[0] = numero;
        aerolinea().fijarReserva(unir(campos));
        const std::string mensaje = fallo();
        // rfind with position 0 can match only at the start, so the message has to begin with this
        // text.
        EXPECT_EQ(mensaje.rfind("buscarReserva.php: el campo 0 de la reserva: ", 0), 0u) << numero << ": " << mensaje;
        EXPECT_NE(mensaje.find("no es un número de reserva (de 1 a 32 letras A-Z o a-z, cifras, \"-\" o \"_\")"),
                  std::string::npos)
            << mensaje;
        EXPECT_TRUE(variables.reservasID.empty()) << numero;
    }
    // Exactly 32 characters, both permitted signs, and a single character: the edges of what is
    // accepted.
    for (const std::string& numero : std::vector<std::string>{std::string(32, 'z'), "A-4711_b", "7"}) {
        auto campos = camposDemo();
        campos[0] = numero;
        aerolinea().fijarReserva(unir(campos));
        EXPECT_EQ(fallo(), "") << numero;
        EXPECT_EQ(variables.reservasID, numero);
    }
}

TEST_F(Reserva, NumbersOutsideTheirRangeEndStartUpNamingTheField) {
    struct Caso {
        std::size_t campo;
        const char* valor;
        const char* rango;
    };
    // The altitude rows lie just outside the range or at the 64-bit minimum. "1e400" is too large
    // for a double and must be reported as out of range, not as text that is no number.
    const Caso casos[] = {
        {8, "-9223372036854775808", "(de 0 a 99999)"},
        {8, "-1", "(de 0 a 99999)"},
        {8, "100000", "(de 0 a 99999)"},
        {25, "90.5", "(de -90 a 90)"},
        {26, "-180.01", "(de -180 a 180)"},
        {28, "-1e300", "(de -90 a 90)"},
        {29, "181", "(de -180 a 180)"},
        {31, "1e400", "(de -90 a 90)"},
        {32, "360", "(de -180 a 180)"},
    };
    for (const auto& caso : casos) {
        auto campos = camposDemo();
        campos[caso.campo] = caso.valor;
        aerolinea().fijarReserva(unir(campos));
        // The value is quoted as received, so "1e400" appears in the message and not a converted
        // number.
        EXPECT_EQ(fallo(), "buscarReserva.php: el campo " + std::to_string(caso.campo) + " de la reserva: \"" +
                               caso.valor + "\" está fuera de rango " + caso.rango);
        EXPECT_TRUE(variables.reservasID.empty()) << caso.campo;
    }
    // The limits themselves are valid: 99999 ft, latitude -90 and longitude 180.
    auto campos = camposDemo();
    campos[8] = "99999";
    campos[25] = "-90";
    campos[26] = "180";
    aerolinea().fijarReserva(unir(campos));
    EXPECT_EQ(fallo(), "");
    EXPECT_EQ(variables.altitud, 99999);
}

TEST_F(Reserva, AFieldFullOfControlCodesIsQuotedEscapedAndCut) {
    auto campos = camposDemo();
    // Seven characters come before the letters: ESC, "[", "2", "J", 07, 7F and U+009B, the last
    // one made of two bytes.
    campos[9] = "\x1b[2J\x07\x7f\xC2\x9B" + std::string(200000, 'A');
    aerolinea().fijarReserva(unir(campos));
    const std::string mensaje = fallo();
    // The quote is cut after 80 characters of the original text, counted before escaping: 7 + 73 =
    // 80. The control codes appear as escapes so that they cannot act on a terminal or a log.
    EXPECT_EQ(mensaje, "buscarReserva.php: el campo 9 de la reserva: \"\\x1B[2J\\x07\\x7F\\u009B" +
                           std::string(73, 'A') + "…\" no es un número entero");
}

}  // namespace
