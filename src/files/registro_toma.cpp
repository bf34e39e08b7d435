#include "files/registro_toma.h"

#include <exception>
#include <optional>

#include <QLoggingCategory>

#include "core/numeros.h"
#include "files/archivos.h"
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

void guardarTomaCsv(const std::vector<LecturaToma>& lecturas, double segundoContacto) {
    try {
        escribirAtomico(archivoVuelo(kArchivoTomaCsv), csvToma(lecturas, segundoContacto));
    } catch (const std::exception& error) {
        qCWarning(lcRegistroToma).noquote() << "toma.csv:" << error.what();
    }
}
