#include "files/statustxt.h"

#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

#include <QLoggingCategory>

#include "core/numeros.h"
#include "core/variables.h"
#include "files/archivos.h"
#include "flight/status.h"

namespace {

// Failures this unit absorbs, off by default (QT_LOGGING_RULES="trazavuelo.*=true").
Q_LOGGING_CATEGORY(lcStatus, "trazavuelo.status", QtCriticalMsg)

constexpr std::size_t kCamposStatus = 17;
// After the 17 fields: the booking the flight belongs to, and whether the off-block and the take-off
// reports have gone out. Files without them are read as before.
constexpr std::size_t kCampoReserva = 17;
constexpr std::size_t kCampoSalidaEnviada = 18;
constexpr std::size_t kCampoDespegueEnviado = 19;
constexpr std::size_t kCamposStatusConReserva = 20;

// Fields 0-10 in file order.
std::string* flag(std::size_t campo) {
    std::string* flags[] = {&variables.Embarque,    &variables.Push,       &variables.Rodando, &variables.Fin_retroceso,
                            &variables.Despegue,    &variables.Frustrada,  &variables.Crucero, &variables.Aprox,
                            &variables.Aterrizando, &variables.Aterrizado, &variables.Descenso};
    return flags[campo];
}

std::string unir(const std::vector<std::string>& campos) {
    std::string linea;
    for (std::size_t i = 0; i < campos.size(); ++i) linea += (i ? "," : "") + campos[i];
    return linea;
}

}  // namespace

void CrearStatus() {
    Cerrojo cerrojo(cerrojoEstado);
    if (!ExisteArchivo(kArchivoStatus))
        escribirAtomico(kArchivoStatus, unir(std::vector<std::string>(kCamposStatus, "0")));
    const auto campos = dividir(LeerTxt(kArchivoStatus), ',');
    if (campos.size() < kCamposStatus)
        throw std::runtime_error(std::string(kArchivoStatus) + ": tiene " + std::to_string(campos.size()) +
                                 " campos y hacen falta 17");
    // A corrupt number would fail every progress cycle of the flight: refuse it now, naming the field.
    for (std::size_t campo = 13; campo <= 16; ++campo) {
        try {
            if (campo == 16)
                leerEntero(campos[campo]);
            else
                leerReal(campos[campo]);
        } catch (const std::exception&) {
            throw std::runtime_error(std::string(kArchivoStatus) + ": el campo " + std::to_string(campo) + " (\"" +
                                     campos[campo] + "\") no es un número");
        }
    }
    variables.valoresStatus.assign(campos.begin(), campos.begin() + kCamposStatus);
    variables.valoresStatus.push_back(campos.size() >= kCamposStatusConReserva ? campos[kCampoReserva] : "");
}

void LeerStatus() {
    Cerrojo cerrojo(cerrojoEstado);
    try {
        if (!ExisteArchivo(kArchivoStatus)) return;
        const auto campos = dividir(LeerTxt(kArchivoStatus), ',');
        for (std::size_t campo = 0; campo <= 12; ++campo) {
            if (campo >= campos.size()) return;
            if (campo <= 10)
                *flag(campo) = campos[campo];
            else if (campo == 12)
                variables.salida = campos[campo];
        }
        if (campos.size() < kCamposStatus) return;
        if (esEntero(campos[16])) variables.RToma = leerEntero(campos[16]);
        if (variables.salida == "1") variables.Salida = true;
        if (campos.size() < kCamposStatusConReserva) return;
        if (campos[kCampoSalidaEnviada] == "1") variables.Parar = true;
        if (campos[kCampoDespegueEnviado] == "1") variables.Parar2 = true;
    } catch (const std::exception& error) {
        // A status file that cannot be read changes nothing more.
        qCWarning(lcStatus).noquote() << "LeerStatus:" << error.what();
    }
}

void EscribirStatus() {
    Cerrojo cerrojo(cerrojoEstado);
    if (variables.statusEliminado) return;
    try {
        std::vector<std::string> campos;
        for (std::size_t campo = 0; campo <= 10; ++campo) campos.push_back(*flag(campo));
        campos.push_back(setStatus());
        variables.salida = variables.Salida ? "1" : "0";
        campos.push_back(variables.salida);
        for (std::size_t slot = 13; slot <= 16; ++slot) campos.push_back(variables.valoresStatus.at(slot));
        campos.push_back(variables.reservasID);
        campos.push_back(variables.Parar ? "1" : "0");
        campos.push_back(variables.Parar2 ? "1" : "0");
        escribirAtomico(kArchivoStatus, unir(campos));
    } catch (const std::exception& error) {
        // Composing or writing failed: the file keeps its previous content.
        qCWarning(lcStatus).noquote() << "EscribirStatus:" << error.what();
    }
}

void BorrarStatus() {
    Cerrojo cerrojo(cerrojoEstado);
    EliminarTXT(kArchivoStatus);
    variables.statusEliminado = true;
}

void apartarStatusDeOtraReserva() {
    Cerrojo cerrojo(cerrojoEstado);
    Variables& v = variables;
    if (v.valoresStatus.size() <= kCampoReserva) return;
    const std::string reservaArchivo = v.valoresStatus[kCampoReserva];
    if (reservaArchivo.empty() || reservaArchivo == v.reservasID || !ExisteArchivo(kArchivoStatus)) return;

    // The old flight may hold an unfiled PIREP: keep it under its booking number, never delete it.
    std::string nombre;
    for (unsigned char c : reservaArchivo)
        nombre += std::isalnum(c) || c == '-' || c == '_' ? static_cast<char>(c) : '_';
    std::string destino = "statusTXT-" + nombre + ".txt";
    for (int n = 2; ExisteArchivo(destino); ++n) destino = "statusTXT-" + nombre + "-" + std::to_string(n) + ".txt";
    renombrar(kArchivoStatus, destino);

    const Variables inicial;
    for (std::size_t campo = 0; campo <= 10; ++campo) *flag(campo) = "0";
    v.salida = inicial.salida;
    v.Salida = inicial.Salida;
    v.RToma = inicial.RToma;
    v.Parar = inicial.Parar;
    v.Parar2 = inicial.Parar2;
    v.valoresStatus.assign(kCamposStatus, "0");
    v.valoresStatus.push_back(v.reservasID);
    std::vector<std::string> campos(kCamposStatus, "0");
    campos.insert(campos.end(), {v.reservasID, "0", "0"});
    escribirAtomico(kArchivoStatus, unir(campos));
}
