// The number readers and writers: a text that reads as a number gives one that round-trips through its number
// text; a text that does not read fails with a message safe to show; a range check agrees with the plain reading.

#include "core/numeros.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "comun.h"

namespace {

bool mismoDouble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void probarEntero(const std::string& texto) {
    std::int64_t valor = 0;
    try {
        valor = leerEntero(texto);
    } catch (const std::exception& error) {
        exigirMensajeSano(error.what());
        try {
            leerEnteroEntre(texto, -20000, 20000);
            exigir(false, "what does not read does not read within a range either");
        } catch (const std::exception& otro) {
            exigirMensajeSano(otro.what());
        }
        return;
    }
    exigir(leerEntero(textoEntero(valor)) == valor, "a whole number round-trips through its number text");
    try {
        exigir(leerEnteroEntre(texto, -20000, 20000) == valor, "within the range the value is the same");
        exigir(valor >= -20000 && valor <= 20000, "a value accepted within a range is in it");
    } catch (const std::out_of_range& error) {
        exigirMensajeSano(error.what());
        exigir(valor < -20000 || valor > 20000, "only a value outside the range is refused");
    }
}

void probarReal(const std::string& texto) {
    double valor = 0;
    try {
        valor = leerReal(texto);
    } catch (const std::exception& error) {
        exigirMensajeSano(error.what());
        return;
    }
    exigir(std::isfinite(valor), "a real read is finite");
    exigir(mismoDouble(leerReal(textoReal(valor)), valor), "a real round-trips through its number text");
    try {
        exigir(mismoDouble(leerRealEntre(texto, 0.0, 30000.0), valor), "within the range the value is the same");
        exigir(valor >= 0 && valor <= 30000, "a value accepted within a range is in it");
        exigir(redondearEntero(valor) == static_cast<std::int64_t>(std::nearbyint(valor)), "it rounds to a whole");
    } catch (const std::out_of_range& error) {
        exigirMensajeSano(error.what());
        exigir(!(valor >= 0 && valor <= 30000), "only a value outside the range is refused");
    }
}

// The input's first 8 bytes as a double and as an int64: every value, not only those a text gives.
void probarBits(const std::uint8_t* datos, std::size_t n) {
    if (n < 8) return;
    double real = 0;
    std::int64_t entero = 0;
    std::memcpy(&real, datos, 8);
    std::memcpy(&entero, datos, 8);
    exigir(leerEntero(textoEntero(entero)) == entero, "every int64 round-trips through its number text");
    if (!std::isfinite(real)) return;
    exigir(mismoDouble(leerReal(textoReal(real)), real), "every finite double round-trips through its number text");
    if (std::fabs(real) < 9e18) exigir(std::fabs(static_cast<double>(redondearEntero(real)) - real) <= 0.5, "nearest");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
    const std::string texto = comoTexto(datos, n);
    probarEntero(texto);
    probarReal(texto);
    probarBits(datos, n);
    return 0;
}
