#include "loops/informes_unicos.h"

#include <stdexcept>

#include "core/variables.h"
#include "files/statustxt.h"
#include "web/catalogo.h"
#include "web/cliente.h"

namespace {

void exigirAceptado(const RespuestaWeb& respuesta, const char* ruta) {
    if (!respuesta.aceptada())
        throw std::runtime_error(std::string(ruta) + ": la aerolínea respondió " + std::to_string(respuesta.estado));
}

}  // namespace

void enviarSalidaSiToca(const std::function<bool()>& abandonar) {
    std::string reserva;
    std::int64_t fob = 0;
    {
        Cerrojo cerrojo(cerrojoEstado);
        if (!variables.muestraRecibida || !variables.Motores || variables.Parar) return;
        reserva = variables.reservasID;
        fob = variables.FOB;
    }
    exigirAceptado(LeerWeb(peticionSalida(reserva, fob), abandonar), "salida.php");
    {
        Cerrojo cerrojo(cerrojoEstado);
        variables.Parar = true;
    }
    // Saved at once, so that a restart does not send it again.
    EscribirStatus();
}

void enviarDespegueSiToca(const std::function<bool()>& abandonar) {
    std::string reserva;
    std::int64_t vientoD = 0, vientoV = 0, rumbo = 0, fob = 0;
    {
        Cerrojo cerrojo(cerrojoEstado);
        // A restored Salida with no sample yet would report the wind, heading and fuel of an empty record.
        if (!variables.muestraRecibida || !variables.Salida || variables.Parar2) return;
        reserva = variables.reservasID;
        vientoD = variables.VientoD;
        vientoV = variables.VientoV;
        rumbo = variables.Rumbo;
        fob = variables.FOB;
    }
    exigirAceptado(LeerWeb(peticionDespegue(reserva, vientoD, vientoV, rumbo, fob), abandonar), "Despegue.php");
    {
        Cerrojo cerrojo(cerrojoEstado);
        variables.Parar2 = true;
    }
    EscribirStatus();
}
