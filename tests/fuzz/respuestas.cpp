// The two replies start-up compares: the login reply, as bytes, accepts the credentials only when it is exactly
// "IDENT"; the version reply, decoded as UTF-8 with invalid bytes dropped, is up to date only when what remains is
// exactly "1.0.0".

#include <cstdint>
#include <cstring>
#include <string>

#include "comun.h"
#include "core/variables.h"
#include "web/cliente.h"
#include "web/identificacion.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
    const std::string cuerpo = comoTexto(datos, n);
    exigir(esIdentificado(cuerpo) == (n == 5 && std::memcmp(datos, "IDENT", 5) == 0),
           "the login is accepted for exactly the five bytes IDENT");

    const std::string version = decodificarUtf8(cuerpo);
    const bool alDia = version == Variables().version;
    exigir(alDia == (filtrarUtf8(cuerpo) == "1.0.0"), "the version is current when the valid text is exactly 1.0.0");
    if (alDia) {
        // Every ASCII byte is kept, so these are exactly the reply's ASCII bytes.
        std::string ascii;
        for (const char c : cuerpo)
            if (static_cast<unsigned char>(c) < 0x80) ascii += c;
        exigir(ascii == "1.0.0", "a current version reply holds no other ASCII byte");
    }
    return 0;
}
