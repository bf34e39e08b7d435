/*
 * Builds the airline requests as plain data and turns their parameters into query text; nothing
 * here touches the network. Each peticion function pairs a fixed endpoint path with a list of key
 * and value texts, its numbers already converted through Entero or Real. consulta later joins that
 * list in the same order and passes each value through codificar. No state is kept between calls.
 */
#include "web/catalogo.h"

namespace {

// The explicit ranges keep the answer independent of the locale, unlike isalnum. A byte of 0x80 or
// more matches none of them, so every byte of a multi-byte UTF-8 character gets encoded.
bool sinReservar(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

std::string codificar(std::string_view valor) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string codificado;
    // In the worst case each byte becomes three characters, so the string never has to grow inside
    // the loop.
    codificado.reserve(valor.size() * 3);
    for (const char caracter : valor) {
        // Where char is signed, a byte such as 0xC3 would be negative and its shift would index
        // before kHex; the cast keeps it within 0 to 255.
        const auto byte = static_cast<unsigned char>(caracter);
        if (sinReservar(byte)) {
            codificado += caracter;
        } else {
            codificado += '%';
            // High half first: byte 0xC3 gives index 12, "C", then 3, "3", so "%C3".
            codificado += kHex[byte >> 4];
            codificado += kHex[byte & 0x0F];
        }
    }
    return codificado;
}

std::string consulta(const Peticion& peticion) {
    std::string texto;
    for (const auto& [clave, valor] : peticion.parametros) {
        // The first pair leaves at least its "=" in the text, so the empty test holds for that
        // pair alone.
        if (!texto.empty()) texto += '&';
        // Keys go in as they are, so a new key must be made of characters that need no encoding.
        texto += clave + '=' + codificar(valor);
    }
    return texto;
}

// The empty list makes consulta return "", and LeerWeb then adds no "?".
Peticion peticionVersion() { return {"version.php", {}}; }

Peticion peticionIdentificar(const std::string& userID, const std::string& password) {
    return {"Identificar.php", {{"userID", userID}, {"password", password}}};
}

Peticion peticionBuscarReserva(const std::string& userID) { return {"buscarReserva.php", {{"userID", userID}}}; }

// The distances are Real here but Entero in peticionVueloActivoModificar, so a whole-number
// argument that compiles there does not compile here.
Peticion peticionVueloActivo(const std::string& reservasID, const std::string& userID, Real latitud, Real longitud,
                             Entero rumbo, Entero altitud, Real distanciaOrigen, Real distanciaDestino, Entero VS,
                             Entero GS, Entero FOB, const std::string& status, const std::string& envio) {
    return {"VueloActivo.php",
            {{"reservasID", reservasID},
             {"userID", userID},
             {"latitud", latitud.texto()},
             {"longitud", longitud.texto()},
             {"rumbo", rumbo.texto()},
             {"altitud", altitud.texto()},
             {"distanciaOrigen", distanciaOrigen.texto()},
             {"distanciaDestino", distanciaDestino.texto()},
             {"VS", VS.texto()},
             {"GS", GS.texto()},
             {"FOB", FOB.texto()},
             {"status", status},
             {"envio", envio}}};
}

// Neighbouring parameters of the same type can be swapped without a compile error: check the
// argument order at each call.
Peticion peticionVueloActivoModificar(const std::string& reservasID, const std::string& userID, Real latitud,
                                      Real longitud, Entero rumbo, Entero altitud, Entero distanciaRecorrida,
                                      Entero distanciaOrigen, Entero distanciaDestino, Entero VS, Entero GS, Entero FOB,
                                      const std::string& status, const std::string& envio, const std::string& crucero) {
    return {"VueloActivoModificar.php",
            {{"reservasID", reservasID},
             {"userID", userID},
             {"latitud", latitud.texto()},
             {"longitud", longitud.texto()},
             {"rumbo", rumbo.texto()},
             {"altitud", altitud.texto()},
             {"distanciaRecorrida", distanciaRecorrida.texto()},
             {"distanciaOrigen", distanciaOrigen.texto()},
             {"distanciaDestino", distanciaDestino.texto()},
             {"VS", VS.texto()},
             {"GS", GS.texto()},
             {"FOB", FOB.texto()},
             {"status", status},
             {"envio", envio},
             {"crucero", crucero}}};
}

Peticion peticionSalida(const std::string& reservasID, Entero FOB) {
    return {"salida.php", {{"reservasID", reservasID}, {"FOB", FOB.texto()}}};
}

Peticion peticionDespegue(const std::string& reservasID, Entero VDD, Entero VVD, Entero rumboD, Entero FOB) {
    return {"Despegue.php",
            {{"reservasID", reservasID},
             {"VDD", VDD.texto()},
             {"VVD", VVD.texto()},
             {"rumboD", rumboD.texto()},
             {"FOB", FOB.texto()}}};
}

Peticion peticionToma(const std::string& reservasID, Entero VDT, Entero VVT, Entero rumboT, Entero FOB) {
    return {"Toma.php",
            {{"reservasID", reservasID},
             {"VDT", VDT.texto()},
             {"VVT", VVT.texto()},
             {"rumboT", rumboT.texto()},
             {"FOB", FOB.texto()}}};
}

Peticion peticionCambiarCrucero(const std::string& reservasID, Entero altitud) {
    return {"CambiarCrucero.php", {{"reservasID", reservasID}, {"altitud", altitud.texto()}}};
}

Peticion peticionPirep(const std::string& reservasID, Entero toma, Entero FOB, Entero distanciaRecorrida) {
    return {"Pirep.php",
            {{"reservasID", reservasID},
             {"toma", toma.texto()},
             {"FOB", FOB.texto()},
             {"distanciaRecorrida", distanciaRecorrida.texto()}}};
}

// userID comes first here, unlike in the flight reports, and both are strings, so the compiler
// does not catch a swap.
Peticion peticionLimpiar(const std::string& userID, const std::string& reservasID) {
    return {"limpiar.php", {{"userID", userID}, {"reservasID", reservasID}}};
}
