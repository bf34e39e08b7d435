#include "files/traza.h"

#include <cmath>
#include <exception>

#include <QLoggingCategory>

#include "core/numeros.h"
#include "core/unidades.h"
#include "files/archivos.h"
#include "files/csv.h"
#include "files/vuelos.h"

namespace {

// Failures this unit absorbs, off by default (QT_LOGGING_RULES="trazavuelo.*=true").
Q_LOGGING_CATEGORY(lcTraza, "trazavuelo.traza", QtCriticalMsg)

constexpr int kDecimalesPosicion = 8;
enum Columna { kHora, kLatitud, kLongitud, kMsl, kColumnas = 11 };

std::string grados(double valor) { return textoFijo(valor, kDecimalesPosicion); }

}  // namespace

std::string lineaTraza(std::chrono::system_clock::time_point momento, const Variables& m, const std::string& fase) {
    return horaUtc(momento) + "," + grados(m.Latitud) + "," + grados(m.Longitud) + "," + textoEntero(m.MSL) + "," +
           textoEntero(m.AGL) + "," + textoEntero(m.GS) + "," + textoEntero(m.IAS) + "," + textoEntero(m.VS) + "," +
           textoEntero(m.Rumbo) + "," + campoCsv(fase) + "," + textoEntero(m.FOB) + "\n";
}

void anotarTraza(const Variables& muestra, const std::string& fase) {
    try {
        anadirLineaCsv(archivoVuelo(kArchivoTraza), kCabeceraTraza,
                       lineaTraza(std::chrono::system_clock::now(), muestra, fase));
    } catch (const std::exception& error) {
        // The track is the pilot's keepsake: losing a line must never stop the tracking.
        qCWarning(lcTraza).noquote() << "traza.csv:" << error.what();
    }
}

std::vector<PuntoTraza> leerTraza(const std::string& ruta) {
    std::vector<PuntoTraza> puntos;
    for (const std::string& linea : dividir(LeerTxt(ruta), '\n')) {
        const std::vector<std::string> campos = camposCsv(linea);
        if (campos.size() != kColumnas) continue;
        try {
            if (!leerHoraUtc(campos[kHora])) continue;
            PuntoTraza punto;
            punto.horaUtc = campos[kHora];
            punto.latitud = leerRealEntre(campos[kLatitud], -kLatitudMaximaGrados, kLatitudMaximaGrados);
            punto.longitud = leerRealEntre(campos[kLongitud], -kLongitudMaximaGrados, kLongitudMaximaGrados);
            punto.mslPies = leerReal(campos[kMsl]);
            puntos.push_back(punto);
        } catch (const std::exception&) {
            // Not a line of the track (the header, or the rest of a line a crash cut short).
        }
    }
    return puntos;
}
