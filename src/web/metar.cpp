#include "web/metar.h"

#include <stdexcept>
#include <string>

#include "core/instalacion.h"
#include "web/catalogo.h"
#include "web/cliente.h"

std::string obtenerMetar(const std::string& icao, const std::function<bool()>& abandonar) {
    const Instalacion ajustes = instalacion();
    Transferencia transferencia;
    transferencia.url = ajustes.servicioMetar + "metar.php?id=" + codificar(icao);
    transferencia.nombre = "metar.php";
    // The weather comes from a public service: only over a verified TLS connection.
    transferencia.protocolos = "https";
    transferencia.espera = ajustes.esperaMetar;
    transferencia.maximoBytes = kMaximoBytesMetar;
    transferencia.ca = ajustes.ca;
    transferencia.abandonar = abandonar;
    const RespuestaWeb respuesta = transferir(transferencia);
    // An error page is no METAR: the box says the report is not available instead.
    if (!respuesta.aceptada())
        throw std::runtime_error("metar.php: el servicio respondió " + std::to_string(respuesta.estado));
    return decodificarUtf8(respuesta.cuerpo);
}
