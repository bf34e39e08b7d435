// config.txt as start-up reads it and the login writes it: a file that reads is written back owner-only and reads
// back the same; a refused one is kept and its message is safe to show; nothing goes outside the working folder.

#include "files/config.h"

#include <cstdint>
#include <string>
#include <vector>

#include <QFile>

#include "comun.h"
#include "core/variables.h"
#include "files/archivos.h"

namespace {

constexpr std::size_t kCamposConfig = 7;

std::string unir(const std::vector<std::string>& campos) {
    std::string linea;
    for (std::size_t i = 0; i < campos.size(); ++i) linea += (i ? "," : "") + campos[i];
    return linea;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
    const std::string archivo = comoTexto(datos, n);
    CarpetaPrivada carpeta;
    escribirArchivo(kArchivoConfig, archivo);

    try {
        LeerConfig();
    } catch (const std::exception& error) {
        exigirMensajeSano(error.what());
        exigir(leerArchivo(kArchivoConfig) == archivo, "a refused settings file is kept as it was");
        return 0;
    }
    const std::vector<std::string> leidos = variables.valoresConfig;
    const auto campos = dividir(archivo, ',');
    exigir(leidos == std::vector<std::string>(campos.begin(), campos.begin() + kCamposConfig),
           "valoresConfig is fields 0-6 of the file");
    exigir(variables.userID == leidos[0] && variables.password == leidos[1] && variables.envio == leidos[3],
           "the fields are stored as read");

    EscribirConfig();
    exigir(leerArchivo(kArchivoConfig) == unir(leidos), "the file is written back as fields 0-6");
    exigir((QFile::permissions(kArchivoConfig) &
            (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther)) == 0,
           "the written settings file is its owner's only");
    variables.valoresConfig.clear();
    try {
        LeerConfig();
    } catch (const std::exception&) {
        exigir(false, "a settings file the program wrote reads again");
    }
    exigir(variables.valoresConfig == leidos, "the settings read back the same");
    exigir(carpeta.entradas() == std::vector<std::string>{kArchivoConfig}, "only config.txt is in the folder");
    return 0;
}
