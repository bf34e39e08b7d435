#include "files/registro_toma.h"

#include <exception>
#include <optional>

#include <QLoggingCategory>

#include "core/numeros.h"
#include "files/archivos.h"
#include "files/csv.h"
#include "files/vuelos.h"

namespace {

// Failures this unit absorbs, off by default (QT_LOGGING_RULES="trazavuelo.*=true").
Q_LOGGING_CATEGORY(lcRegistroToma, "trazavuelo.registrotoma", QtCriticalMsg)

constexpr const char* kCabecera =
    "segundo,altura_ft,vs_fpm,ias_kt,gs_kt,rumbo,cabeceo,alabeo,carga_g,en_tierra,tren_abajo,viento_dir,viento_kt\n";

std::string numero(double valor, int decimales) { return textoReal(redondearDecimales(valor, decimales)); }

std::string numero(const std::optional<double>& valor, int decimales) {
    return valor ? numero(*valor, decimales) : std::string();
}

std::string interruptor(const std::optional<bool>& valor) { return valor ? (*valor ? "1" : "0") : ""; }

// The columns of a line, in the header's order.
enum Columna : std::size_t {
    kSegundo,
    kAltura,
    kVs,
    kIas,
    kGs,
    kRumbo,
    kCabeceo,
    kAlabeo,
    kCarga,
    kEnTierra,
    kTren,
    kVientoDir,
    kVientoNudos,
    kColumnas
};

std::optional<double> leido(const std::string& campo) {
    try {
        return leerReal(campo);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::optional<bool> leidoInterruptor(const std::string& campo) {
    if (campo == "1") return true;
    if (campo == "0") return false;
    return std::nullopt;
}

}  // namespace

std::string csvToma(const std::vector<LecturaToma>& lecturas, double segundoContacto) {
    std::string texto = kCabecera;
    for (const LecturaToma& l : lecturas) {
        texto += numero(l.segundo - segundoContacto, 3) + "," + numero(l.alturaPies, 2) + "," + numero(l.vsFpm, 1) +
                 "," + numero(l.iasNudos, 1) + "," + numero(l.gsNudos, 1) + "," + numero(l.rumbo, 1) + "," +
                 numero(l.cabeceo, 2) + "," + numero(l.alabeo, 2) + "," + numero(l.cargaG, 3) + "," +
                 interruptor(l.enTierra) + "," + interruptor(l.trenAbajo) + "," + numero(l.vientoDireccion, 0) + "," +
                 numero(l.vientoNudos, 1) + "\n";
    }
    return texto;
}

std::vector<LecturaToma> leerTomaCsv(const std::string& ruta) {
    std::vector<LecturaToma> lecturas;
    for (const std::string& linea : dividir(LeerTxt(ruta), '\n')) {
        const std::vector<std::string> c = camposCsv(linea);
        if (c.size() < kColumnas) continue;
        const auto segundo = leido(c[kSegundo]), altura = leido(c[kAltura]), vs = leido(c[kVs]);
        if (!segundo || !altura || !vs) continue;
        LecturaToma l;
        l.segundo = *segundo;
        l.alturaPies = *altura;
        l.vsFpm = *vs;
        l.iasNudos = leido(c[kIas]);
        l.gsNudos = leido(c[kGs]);
        l.rumbo = leido(c[kRumbo]);
        l.cabeceo = leido(c[kCabeceo]);
        l.alabeo = leido(c[kAlabeo]);
        l.cargaG = leido(c[kCarga]);
        l.enTierra = leidoInterruptor(c[kEnTierra]);
        l.trenAbajo = leidoInterruptor(c[kTren]);
        l.vientoDireccion = leido(c[kVientoDir]);
        l.vientoNudos = leido(c[kVientoNudos]);
        lecturas.push_back(l);
    }
    return lecturas;
}

void guardarTomaCsv(const std::vector<LecturaToma>& lecturas, double segundoContacto) {
    try {
        escribirAtomico(archivoVuelo(kArchivoTomaCsv), csvToma(lecturas, segundoContacto));
    } catch (const std::exception& error) {
        qCWarning(lcRegistroToma).noquote() << "toma.csv:" << error.what();
    }
}
