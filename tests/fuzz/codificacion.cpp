// The percent-encoding of query values: an encoded value is made only of unreserved characters and "%XX" with
// upper-case hex, so it can never add, end or split a parameter, and it decodes back to the value; a query keeps
// exactly its parameters, in order.

#include <cstdint>
#include <string>
#include <string_view>

#include "comun.h"
#include "web/catalogo.h"

namespace {

int valorHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;  // lower case is not what the encoder writes
}

bool sinReservar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// The value an encoded text stands for; aborts on anything the encoder must never write.
std::string decodificar(std::string_view codificado) {
    std::string valor;
    for (std::size_t i = 0; i < codificado.size(); ++i) {
        const char c = codificado[i];
        if (sinReservar(c)) {
            valor += c;
            continue;
        }
        exigir(c == '%', "an encoded value holds only unreserved characters and %XX");
        exigir(i + 2 < codificado.size(), "a % is followed by two hex digits");
        const int alto = valorHex(codificado[i + 1]), bajo = valorHex(codificado[i + 2]);
        exigir(alto >= 0 && bajo >= 0, "a % is followed by two upper-case hex digits");
        valor += static_cast<char>(alto * 16 + bajo);
        i += 2;
    }
    return valor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
    const std::string entrada = comoTexto(datos, n);
    // Two values, split at the first NUL byte (the second is empty when there is none).
    const auto corte = entrada.find('\0');
    const std::string primero = entrada.substr(0, corte);
    const std::string segundo = corte == std::string::npos ? "" : entrada.substr(corte + 1);

    const std::string codificado = codificar(primero);
    exigir(decodificar(codificado) == primero, "an encoded value decodes back to the value");

    const Peticion peticion{"x.php", {{"reservasID", primero}, {"status", segundo}}};
    const std::string texto = consulta(peticion);
    const auto y = texto.find('&');
    exigir(y != std::string::npos && texto.find('&', y + 1) == std::string::npos, "a query keeps its two parameters");
    const std::string uno = texto.substr(0, y), dos = texto.substr(y + 1);
    exigir(uno.rfind("reservasID=", 0) == 0 && dos.rfind("status=", 0) == 0, "the keys stay in order");
    exigir(decodificar(uno.substr(11)) == primero && decodificar(dos.substr(7)) == segundo,
           "every value decodes back from the query");
    return 0;
}
