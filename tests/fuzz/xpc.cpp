// The X-Plane Connect replies as the client decodes them: a RESP taken has exactly the rows asked for and its header,
// count and row lengths add up to the datagram's bytes, each value the float at its place; a POSI taken is 34 or 46
// bytes with its header, each value the number at its documented offset.

#include "sim/xpc.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "comun.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the checks read the wire's little-endian values directly");

namespace {

template <class T>
bool mismoValor(T valor, const std::uint8_t* bytes) {
    return std::memcmp(&valor, bytes, sizeof valor) == 0;
}

// The float at p widened to a double, as the position keeps it (a signalling NaN comes out quiet either way).
bool mismoValorAncho(double valor, const std::uint8_t* p) {
    float estrecho;
    std::memcpy(&estrecho, p, sizeof estrecho);
    const double ancho = estrecho;
    return std::memcmp(&valor, &ancho, sizeof valor) == 0;
}

void probarRESP(const std::uint8_t* datos, std::size_t n, std::size_t filas) {
    const auto resp = decodificarRESP(datos, n, filas);
    if (!resp) return;
    exigir(resp->size() == filas, "a RESP taken has exactly the rows asked for");
    exigir(n >= 6 && std::memcmp(datos, "RESP", 4) == 0 && datos[5] == filas, "a RESP taken has its header and count");
    std::size_t posicion = 6;
    for (const FilaDataref& fila : *resp) {
        exigir(posicion < n && datos[posicion] == fila.size(), "each row is as long as its length byte says");
        ++posicion;
        for (const float valor : fila) {
            exigir(posicion + 4 <= n && mismoValor(valor, datos + posicion), "each value is the float at its place");
            posicion += 4;
        }
    }
    exigir(posicion == n, "the rows add up to the datagram's bytes");
}

void probarPOSI(const std::uint8_t* datos, std::size_t n) {
    const auto posi = decodificarPOSI(datos, n);
    if (!posi) return;
    exigir((n == 46 || n == 34) && std::memcmp(datos, "POSI", 4) == 0,
           "a POSI taken is 34 or 46 bytes with its header");
    exigir(posi->palancaTren == datos[5], "the gear handle is byte 5");
    if (n == 46) {
        exigir(mismoValor(posi->latitud, datos + 6) && mismoValor(posi->longitud, datos + 14) &&
                   mismoValor(posi->altitud, datos + 22),
               "a 46-byte POSI has three doubles at 6, 14 and 22");
    } else {
        exigir(mismoValorAncho(posi->latitud, datos + 6) && mismoValorAncho(posi->longitud, datos + 10) &&
                   mismoValorAncho(posi->altitud, datos + 14),
               "a 34-byte POSI has three floats at 6, 10 and 14");
    }
    const std::size_t resto = n == 46 ? 30 : 18;
    exigir(mismoValor(posi->cabeceo, datos + resto) && mismoValor(posi->alabeo, datos + resto + 4) &&
               mismoValor(posi->rumbo, datos + resto + 8) && mismoValor(posi->tren, datos + resto + 12),
           "pitch, roll, heading and gear follow as floats");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
    // The first byte is how many names the request asked for; the rest is the datagram.
    if (n == 0) return 0;
    const std::vector<std::uint8_t> datagrama(datos + 1, datos + n);
    probarRESP(datagrama.data(), datagrama.size(), datos[0]);
    // The count the datagram itself claims, so that well-formed replies are reached often.
    if (datagrama.size() >= 6) probarRESP(datagrama.data(), datagrama.size(), datagrama[5]);
    probarPOSI(datagrama.data(), datagrama.size());
    return 0;
}
