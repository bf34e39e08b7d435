#include "files/gpx.h"

#include <exception>

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QXmlStreamWriter>

#include "core/numeros.h"
#include "core/unidades.h"
#include "core/variables.h"
#include "files/archivos.h"
#include "files/vuelos.h"

namespace {

// Failures this unit absorbs, off by default (QT_LOGGING_RULES="trazavuelo.*=true").
Q_LOGGING_CATEGORY(lcGpx, "trazavuelo.gpx", QtCriticalMsg)

constexpr const char* kEspacioGpx11 = "http://www.topografix.com/GPX/1/1";
constexpr int kDecimalesPosicion = 8;
constexpr int kDecimalesElevacion = 1;

QString q(const std::string& texto) { return QString::fromStdString(texto); }

}  // namespace

std::string gpxDeTraza(const std::vector<PuntoTraza>& puntos, const std::string& nombre) {
    QByteArray texto;
    QXmlStreamWriter xml(&texto);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(kEspacioGpx11);
    xml.writeStartElement(kEspacioGpx11, "gpx");
    xml.writeAttribute("version", "1.1");
    xml.writeAttribute("creator", "Trazavuelo");
    xml.writeStartElement(kEspacioGpx11, "metadata");
    xml.writeTextElement(kEspacioGpx11, "name", q(nombre));
    if (!puntos.empty()) xml.writeTextElement(kEspacioGpx11, "time", q(puntos.front().horaUtc));
    xml.writeEndElement();
    xml.writeStartElement(kEspacioGpx11, "trk");
    xml.writeTextElement(kEspacioGpx11, "name", q(nombre));
    xml.writeStartElement(kEspacioGpx11, "trkseg");
    for (const PuntoTraza& p : puntos) {
        xml.writeStartElement(kEspacioGpx11, "trkpt");
        xml.writeAttribute("lat", q(textoFijo(p.latitud, kDecimalesPosicion)));
        xml.writeAttribute("lon", q(textoFijo(p.longitud, kDecimalesPosicion)));
        xml.writeTextElement(kEspacioGpx11, "ele", q(textoFijo(p.mslPies * kMetrosPorPie, kDecimalesElevacion)));
        xml.writeTextElement(kEspacioGpx11, "time", q(p.horaUtc));
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return texto.toStdString();
}

std::optional<std::string> guardarTrazaGpx() {
    try {
        std::string nombre;
        {
            Cerrojo cerrojo(cerrojoEstado);
            nombre = variables.nVuelo + " " + variables.origen + "-" + variables.destino;
        }
        const std::string ruta = archivoVuelo(kArchivoGpx);
        escribirAtomico(ruta, gpxDeTraza(leerTraza(archivoVuelo(kArchivoTraza)), nombre));
        return ruta;
    } catch (const std::exception& error) {
        // The track file is the pilot's keepsake: never a reason to hold the PIREP back.
        qCWarning(lcGpx).noquote() << "traza.gpx:" << error.what();
        return std::nullopt;
    }
}
