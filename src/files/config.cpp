#include "files/config.h"

#include <stdexcept>

#include <QFile>

#include "core/texto.h"
#include "core/variables.h"
#include "files/archivos.h"

namespace {

constexpr std::size_t kCamposConfig = 7;
constexpr const char* kConfigNueva = "0,NOPASSWORDSET,ES,1,1,1,1";

}  // namespace

void CrearConfig() {
    if (!ExisteArchivo(kArchivoConfig)) escribirAtomico(kArchivoConfig, kConfigNueva, true);
}

void LeerConfig() {
    // The digest is as good as the password against the airline: keep the file to its owner.
    QFile archivo(kArchivoConfig);
    const auto ajenos =
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    if (archivo.exists() && (archivo.permissions() & ajenos))
        archivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    const auto campos = dividir(LeerTxt(kArchivoConfig), ',');
    if (campos.size() < kCamposConfig)
        throw std::runtime_error(std::string(kArchivoConfig) + ": tiene " + contar(campos.size(), "campo", "campos") +
                                 " y hacen falta " + std::to_string(kCamposConfig));
    Cerrojo cerrojo(cerrojoEstado);
    variables.valoresConfig.assign(campos.begin(), campos.begin() + kCamposConfig);
    variables.userID = campos[0];
    variables.password = campos[1];
    variables.idioma = campos[2];
    variables.envio = campos[3];
    variables.msl = campos[4];
    variables.audio = campos[5];
    variables.pistaAudio = campos[6];
}

void EscribirConfig() {
    std::string linea;
    {
        Cerrojo cerrojo(cerrojoEstado);
        if (variables.valoresConfig.size() < kCamposConfig)
            throw std::runtime_error(std::string(kArchivoConfig) + ": faltan campos para escribir");
        linea = unir({variables.valoresConfig.begin(), variables.valoresConfig.begin() + kCamposConfig}, ',');
    }
    escribirAtomico(kArchivoConfig, linea, true);
}
