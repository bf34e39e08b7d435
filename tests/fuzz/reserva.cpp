// The reply of buscarReserva.php as start-up reads it: a booking that is accepted has a booking number the status
// file and a file name can hold, a cruise altitude and coordinates every later rule can work with, and the fields
// as the airline sent them; a refused one's message is safe to show.

#include <cctype>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "comun.h"
#include "core/numeros.h"
#include "web/cliente.h"
#include "web/identificacion.h"

namespace {

bool numeroAlmacenable(const std::string& numero) {
    if (numero.empty() || numero.size() > 32) return false;
    for (const unsigned char c : numero)
        if (!(std::isalnum(c) && c < 0x80) && c != '-' && c != '_') return false;
    return true;
}

// The first 46 pieces between ";", by another road than the program's.
std::vector<std::string> piezas(const std::string& texto) {
    std::vector<std::string> resultado(1);
    for (const char c : texto) {
        if (resultado.size() > 46) break;
        if (c == ';')
            resultado.emplace_back();
        else
            resultado.back() += c;
    }
    resultado.resize(46);
    return resultado;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
    const std::string texto = decodificarUtf8(comoTexto(datos, n));
    std::optional<ReservaLeida> reserva;
    try {
        reserva = leerReserva(texto);
    } catch (const std::exception& error) {
        exigirMensajeSano(error.what());
        exigir(std::string(error.what()).rfind("buscarReserva.php: ", 0) == 0, "the message names buscarReserva.php");
        return 0;
    }
    if (!reserva) {
        exigir(texto == "NORESERVA", "only NORESERVA means no booking");
        return 0;
    }
    const ReservaLeida& r = *reserva;
    exigir(r.campos.size() == 46, "a booking keeps fields 0-45");
    exigir(r.campos == piezas(texto), "the fields are the record's pieces as they came");
    exigir(numeroAlmacenable(r.campos[0]), "the booking number is 1-32 ASCII letters, digits, - or _");
    exigir(r.altitud >= 0 && r.altitud <= 99999, "the cruise altitude is 0-99999 ft");
    exigir(r.altitud == leerEntero(r.campos[8]) && r.distancia == leerEntero(r.campos[9]),
           "the whole numbers are the fields' values");
    for (const double latitud : {r.latitudOrigen, r.latitudDestino, r.latitudAlternativo})
        exigir(std::fabs(latitud) <= 90, "latitudes are within 90 deg");
    for (const double longitud : {r.longitudOrigen, r.longitudDestino, r.longitudAlternativo})
        exigir(std::fabs(longitud) <= 180, "longitudes are within 180 deg");
    exigir(esEntero(r.campos[38]), "the category is a whole number");
    return 0;
}
