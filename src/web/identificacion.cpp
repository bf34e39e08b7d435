#include "web/identificacion.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

#include <QByteArray>
#include <QCryptographicHash>

#include "core/numeros.h"
#include "core/variables.h"
#include "files/archivos.h"
#include "web/catalogo.h"
#include "web/cliente.h"

namespace {

std::string leerUsuario() {
    Cerrojo cerrojo(cerrojoEstado);
    return variables.userID;
}

std::runtime_error campoInvalido(std::size_t campo, const std::string& valor, const char* esperado) {
    return std::runtime_error("buscarReserva.php: el campo " + std::to_string(campo) + " de la reserva (\"" + valor +
                              "\") no es " + esperado);
}

std::int64_t entero(const std::vector<std::string>& campos, std::size_t campo) {
    try {
        return leerEntero(campos[campo]);
    } catch (const std::exception&) {
        throw campoInvalido(campo, campos[campo], "un número entero");
    }
}

double real(const std::vector<std::string>& campos, std::size_t campo) {
    try {
        return leerReal(campos[campo]);
    } catch (const std::exception&) {
        throw campoInvalido(campo, campos[campo], "un número");
    }
}

}  // namespace

std::string md5(const std::string& texto) {
    const QByteArray resumen = QCryptographicHash::hash(QByteArray::fromStdString(texto), QCryptographicHash::Md5);
    return resumen.toHex().toStdString();
}

void Identificar() {
    std::string userID, password;
    {
        Cerrojo cerrojo(cerrojoEstado);
        userID = variables.userID;
        password = variables.password;
    }
    // Compared as bytes: no trimming, no decoding.
    if (LeerWeb(peticionIdentificar(userID, password)).cuerpo != kRespuestaIdentificado) return;
    Cerrojo cerrojo(cerrojoEstado);
    variables.identificado = true;
}

void BuscarReserva() {
    const std::string texto = decodificarUtf8(LeerWeb(peticionBuscarReserva(leerUsuario())).cuerpo);
    if (texto == kRespuestaSinReserva) {
        Cerrojo cerrojo(cerrojoEstado);
        variables.Reserva = false;
        return;
    }
    std::vector<std::string> campos = dividir(texto, ';');
    if (campos.size() < kCamposReserva)
        throw std::runtime_error("buscarReserva.php: la reserva tiene " + std::to_string(campos.size()) +
                                 (campos.size() == 1 ? " campo" : " campos") + " y hacen falta " +
                                 std::to_string(kCamposReserva));
    campos.resize(kCamposReserva);

    // Every number is read before anything is stored, so a bad record leaves the booking as it was.
    const std::int64_t altitud = entero(campos, 8);
    const std::int64_t distancia = entero(campos, 9);
    const double latitudOrigen = real(campos, 25), longitudOrigen = real(campos, 26);
    const double latitudDestino = real(campos, 28), longitudDestino = real(campos, 29);
    const double latitudAlternativo = real(campos, 31), longitudAlternativo = real(campos, 32);
    // The category sets every phase threshold: one that is not a whole number would fail each evaluation later.
    entero(campos, 38);

    Cerrojo cerrojo(cerrojoEstado);
    Variables& v = variables;
    v.reservasID = campos[0];
    v.flotaID = campos[1];
    v.nVuelo = campos[2];
    v.aeronave = campos[3];
    v.origen = campos[4];
    v.destino = campos[5];
    v.alternativo = campos[6];
    v.ruta = campos[7];
    v.altitud = altitud;
    v.distancia = distancia;
    v.CI = campos[18];
    v.payload = campos[20];
    v.ZFW = campos[21];
    v.nombre = campos[23];
    v.apellidos = campos[24];
    v.latitudOrigen = latitudOrigen;
    v.longitudOrigen = longitudOrigen;
    v.latitudDestino = latitudDestino;
    v.longitudDestino = longitudDestino;
    v.latitudAlternativo = latitudAlternativo;
    v.longitudAlternativo = longitudAlternativo;
    v.matricula = campos[36];
    v.aviones_cat_id = campos[38];
    v.ciudadOrigen = campos[39];
    v.iataOrigen = campos[40];
    v.ciudadDestino = campos[41];
    v.iataDestino = campos[42];
    v.ciudadAlternativo = campos[43];
    v.iataAlternativo = campos[44];
    v.avatar = campos[45];
    v.datosReserva = std::move(campos);
}
