// The decoding of the airline's replies: the result is well-formed UTF-8, keeps exactly the well-formed sequences of
// the input (every ASCII byte among them), and decoding it again changes nothing.

#include <cstdint>
#include <string>

#include "comun.h"
#include "web/cliente.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
    const std::string bytes = comoTexto(datos, n);
    const std::string texto = decodificarUtf8(bytes);
    exigir(texto == filtrarUtf8(bytes), "the decoder keeps exactly the well-formed sequences");
    exigir(filtrarUtf8(texto) == texto, "the decoded text is well-formed UTF-8");
    exigir(decodificarUtf8(texto) == texto, "decoding again changes nothing");
    return 0;
}
