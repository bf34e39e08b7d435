// The status file as start-up, the progress cycle and the set-aside of another booking's flight read it: a file
// that start-up accepts holds numbers every later user can work with, is written back and reads back the same; a
// refused one is kept as it was and its message is safe to show; nothing goes outside the working folder.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "comun.h"
#include "core/numeros.h"
#include "core/variables.h"
#include "files/archivos.h"
#include "files/statustxt.h"

namespace {

constexpr const char* kReservaCargada = "R-1";
// "statusTXT-" + 32 bytes of the booking number + "-" + a counter + ".txt".
constexpr std::size_t kMaximoBytesNombreApartado = 64;

std::vector<std::string> flags() {
    const Variables& v = variables;
    return {v.Embarque, v.Push,  v.Rodando,     v.Fin_retroceso, v.Despegue, v.Frustrada,
            v.Crucero,  v.Aprox, v.Aterrizando, v.Aterrizado,    v.Descenso};
}

// The numbers as the progress cycle, the display pass, the reports and the PIREP use them.
void exigirNumerosUtiles(const std::vector<std::string>& slots) {
    exigir(slots.size() == kCamposStatus + 1, "valoresStatus holds fields 0-16 and the booking");
    const double latitud = leerReal(slots[kCampoLatitud]), longitud = leerReal(slots[kCampoLongitud]);
    exigir(std::fabs(latitud) <= 90 && std::fabs(longitud) <= 180, "an accepted position is on the Earth");
    const double recorrida = leerReal(slots[kCampoRecorrida]);
    exigir(recorrida >= 0 && recorrida <= 30000, "an accepted distance flown is 0-30000 NM");
    exigir(redondearEntero(recorrida) >= 0, "an accepted distance flown rounds to a whole number");
    const std::int64_t toma = leerEntero(slots[kCampoToma]);
    exigir(toma >= -20000 && toma <= 20000, "an accepted touchdown rate is -20000..20000 fpm");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
    const std::string archivo = comoTexto(datos, n);
    CarpetaPrivada carpeta;
    escribirArchivo(kArchivoStatus, archivo);
    variables.aviones_cat_id = "7";
    variables.reservasID = kReservaCargada;

    try {
        CrearStatus();
    } catch (const std::exception& error) {
        exigirMensajeSano(error.what());
        exigir(leerArchivo(kArchivoStatus) == archivo, "a refused status file is kept as it was");
        exigir(variables.valoresStatus.empty(), "a refused status file loads nothing");
        LeerStatus();
        exigir(carpeta.entradas() == std::vector<std::string>{kArchivoStatus}, "a refused file is left alone");
        return 0;
    }
    const std::vector<std::string> slots = variables.valoresStatus;
    exigirNumerosUtiles(slots);
    LeerStatus();
    exigir(variables.RToma == leerEntero(slots[kCampoToma]), "the touchdown rate is reloaded from field 16");

    // Another booking's flight is set aside under a short name, in the working folder, byte for byte.
    const bool deOtraReserva = !slots[kCampoReserva].empty() && slots[kCampoReserva] != kReservaCargada;
    apartarStatusDeOtraReserva();
    const auto entradas = carpeta.entradas();
    exigir(entradas.size() == (deOtraReserva ? 2u : 1u), "setting aside makes one file, and only for another booking");
    for (const std::string& nombre : entradas) {
        if (nombre == kArchivoStatus) continue;
        exigir(nombre.size() <= kMaximoBytesNombreApartado, "the set-aside name is short");
        exigir(nombre.rfind("statusTXT-", 0) == 0, "the set-aside name starts with statusTXT-");
        exigir(leerArchivo(nombre) == archivo, "the set-aside file holds the old flight byte for byte");
    }
    if (deOtraReserva) exigirNumerosUtiles(variables.valoresStatus);

    // Written back, it reads back the same.
    const std::vector<std::string> antes = flags();
    const std::vector<std::string> numeros(variables.valoresStatus.begin() + kCampoLatitud,
                                           variables.valoresStatus.begin() + kCampoToma + 1);
    EscribirStatus();
    const auto campos = dividir(leerArchivo(kArchivoStatus), ',');
    exigir(campos.size() == kCamposStatusConValores, "a written status file has 23 fields");
    exigir(std::vector<std::string>(campos.begin(), campos.begin() + kCampoDescenso + 1) == antes,
           "the flags are written as they were read");
    exigir(std::vector<std::string>(campos.begin() + kCampoLatitud, campos.begin() + kCampoToma + 1) == numeros,
           "slots 13-16 are written byte for byte");
    exigir(campos[kCampoReserva] == kReservaCargada, "the written file names the loaded booking");
    variables.valoresStatus.clear();
    try {
        CrearStatus();
    } catch (const std::exception&) {
        exigir(false, "a file the program wrote is accepted at the next start");
    }
    exigir(std::vector<std::string>(variables.valoresStatus.begin() + kCampoLatitud,
                                    variables.valoresStatus.begin() + kCampoToma + 1) == numeros,
           "slots 13-16 read back the same");
    exigir(variables.valoresStatus[kCampoReserva] == kReservaCargada, "the booking reads back the same");
    LeerStatus();
    exigir(flags() == antes, "the flags read back the same");
    return 0;
}
