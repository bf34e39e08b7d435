/*
 * Checks the exact text of the airline requests and of the helpers beneath them. The builders
 * return a Peticion, LeerWeb sends it to the simulated airline of the fixture, and the test reads
 * back the path and query that the server recorded. The remaining tests need no server: they feed
 * fixed bytes to codificar, consulta, decodificarUtf8 and md5 and compare whole results. Keys,
 * their order and the form of each number are all part of what is compared, so a change in a
 * builder shows up here as a changed string.
 */
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <type_traits>

#include "web/catalogo.h"
#include "web/cliente.h"
#include "web/en_aerolinea.h"
#include "web/identificacion.h"

namespace {

// The type of a value decides its text: a real never goes out as a whole number, nor the other way round.
static_assert(!std::is_convertible_v<double, Entero>);
// Without this a whole number could slip into a real field and lose its decimal part: the opening
// report must say latitud=0.0, not latitud=0.
static_assert(!std::is_convertible_v<std::int64_t, Real>);
static_assert(!std::is_convertible_v<bool, Entero>);

// The MD5 of "clave-demo", as the last check of the Md5 test confirms.
constexpr const char* kDigesto = "8715f11735416e4097198a83ea42f50f";

struct CasoEndpoint {
    const char* nombre;
    Peticion peticion;
    const char* ruta;
    // Compared as one string, so a swapped or missing key fails just as a wrong value does. It
    // stands without the leading "?".
    const char* consulta;
};

using Catalogo = EnAerolinea;

TEST_F(Catalogo, EveryEndpointGoesOutWithItsPathAndItsKeysInOrder) {
    // The last row sends reserved characters through a value: "+" becomes %2B and "ñ" its two
    // bytes %C3%B1, while "~._-" pass unchanged.
    const CasoEndpoint casos[] = {
        {"version", peticionVersion(), "/Trazavuelo/version.php", ""},
        {"identificar", peticionIdentificar("123", kDigesto), "/Trazavuelo/Identificar.php",
         "userID=123&password=8715f11735416e4097198a83ea42f50f"},
        {"reserva", peticionBuscarReserva("123"), "/Trazavuelo/buscarReserva.php", "userID=123"},
        {"apertura",
         peticionVueloActivo("4711", "123", 0.0, 0.0, 0, 0, 2438.4204, 2371.7722, -750, 0, 5321, "Rodando a Pista", ""),
         "/Trazavuelo/VueloActivo.php",
         "reservasID=4711&userID=123&latitud=0.0&longitud=0.0&rumbo=0&altitud=0&distanciaOrigen=2438.4204"
         "&distanciaDestino=2371.7722&VS=-750&GS=0&FOB=5321&status=Rodando%20a%20Pista&envio="},
        {"periodico",
         peticionVueloActivoModificar("4711", "123", 40.4719, -3.5626, 275, 8000, 152, 10, 150, -750, 230, 5321,
                                      "Aproximación", "1", "0"),
         "/Trazavuelo/VueloActivoModificar.php",
         "reservasID=4711&userID=123&latitud=40.4719&longitud=-3.5626&rumbo=275&altitud=8000&distanciaRecorrida=152"
         "&distanciaOrigen=10&distanciaDestino=150&VS=-750&GS=230&FOB=5321&status=Aproximaci%C3%B3n&envio=1"
         "&crucero=0"},
        {"salida", peticionSalida("4711", 5321), "/Trazavuelo/salida.php", "reservasID=4711&FOB=5321"},
        {"despegue", peticionDespegue("4711", 270, 12, 275, 5100), "/Trazavuelo/Despegue.php",
         "reservasID=4711&VDD=270&VVD=12&rumboD=275&FOB=5100"},
        {"toma", peticionToma("4711", 90, 8, 95, 2100), "/Trazavuelo/Toma.php",
         "reservasID=4711&VDT=90&VVT=8&rumboT=95&FOB=2100"},
        {"crucero", peticionCambiarCrucero("4711", 34000), "/Trazavuelo/CambiarCrucero.php",
         "reservasID=4711&altitud=34000"},
        {"pirep", peticionPirep("4711", -350, 2050, 153), "/Trazavuelo/Pirep.php",
         "reservasID=4711&toma=-350&FOB=2050&distanciaRecorrida=153"},
        {"limpiar", peticionLimpiar("123", "4711"), "/Trazavuelo/limpiar.php", "userID=123&reservasID=4711"},
        {"reservados", peticionSalida("a b+c&d;e=f/?#%ñ~._-Z9", 0), "/Trazavuelo/salida.php",
         "reservasID=a%20b%2Bc%26d%3Be%3Df%2F%3F%23%25%C3%B1~._-Z9&FOB=0"},
    };
    for (const auto& caso : casos) {
        // The server gathers requests across rows, so the list is emptied first; otherwise the
        // count of one below would hold for the first row only.
        aerolinea().olvidarPeticiones();
        EXPECT_EQ(LeerWeb(caso.peticion).estado, 200) << caso.nombre;
        const auto recibidas = aerolinea().peticiones();
        ASSERT_EQ(recibidas.size(), 1u) << caso.nombre;
        EXPECT_EQ(recibidas[0].ruta, caso.ruta) << caso.nombre;
        EXPECT_EQ(recibidas[0].consulta, caso.consulta) << caso.nombre;
    }
}

TEST(Codificar, KeepsOnlyUnreservedCharactersAndUsesUpperCaseHex) {
    EXPECT_EQ(codificar("AZaz09-._~"), "AZaz09-._~");
    // Escaping works byte by byte. A space is %20 and not "+", a line end keeps its leading zero
    // as %0A, and 0xFF becomes %FF although it is not valid UTF-8.
    EXPECT_EQ(codificar(" +&;=\n\xff"), "%20%2B%26%3B%3D%0A%FF");
    EXPECT_EQ(codificar("Aproximación"), "Aproximaci%C3%B3n");
    EXPECT_EQ(codificar(""), "");
}

TEST(Consulta, EmptyValueIsTheKeyAndAnEqualsSign) {
    // A key with an empty value is kept with its "=", whereas a request without keys gives an
    // empty query.
    EXPECT_EQ(consulta(peticionLimpiar("", "")), "userID=&reservasID=");
    EXPECT_EQ(consulta(peticionVersion()), "");
}

struct CasoUtf8 {
    const char* nombre;
    std::string bytes;
    std::string texto;
};

TEST(DecodificarUtf8, DropsEveryByteThatIsNotPartOfAWellFormedSequence) {
    // Some literals are split because a hex escape takes every hex digit after it: "a\x80b" would
    // read 80b as one number.
    const CasoUtf8 casos[] = {
        {"byte suelto al final", "1.0.0\xFF", "1.0.0"},
        {"ascii", "1.0.0", "1.0.0"},
        {"acentos", "Aproximación ñandú", "Aproximación ñandú"},
        {"cuatro bytes", "avión \xF0\x9F\x9B\xAB", "avión \xF0\x9F\x9B\xAB"},
        {"continuacion suelta",
         "a\x80"
         "b",
         "ab"},
        {"secuencia cortada",
         "a\xE2\x82"
         "b",
         "ab"},
        {"cortada al final", "abc\xC3", "abc"},
        {"sobrelarga",
         "\xC0\xAF"
         "x\xE0\x80\xAF",
         "x"},
        {"sustituto",
         "\xED\xA0\x80"
         "z",
         "z"},
        {"mas alla de U+10FFFF",
         "\xF4\x90\x80\x80"
         "q",
         "q"},
        {"bytes prohibidos",
         "\xF5\xFE"
         "ok",
         "ok"},
    };
    // Bad bytes vanish without a replacement character and the text around them survives: in a,
    // E2, 82, b the cut sequence goes and "ab" remains.
    for (const auto& caso : casos) EXPECT_EQ(decodificarUtf8(caso.bytes), caso.texto) << caso.nombre;
}

TEST(Md5, LowerCaseHexOfTheUtf8Bytes) {
    // Digests from RFC 1321 and from md5sum.
    EXPECT_EQ(md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(md5("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    // The letters with accents count as two bytes each, so five letters are hashed as seven bytes.
    EXPECT_EQ(md5("ñandú"), "97e5094e8302a2129151f075165779e2");
    EXPECT_EQ(md5("clave-demo"), kDigesto);
}

}  // namespace
