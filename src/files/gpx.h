#pragma once
// traza.gpx: the flight's track as GPX 1.1, which Little Navmap, Google Earth and GPS tools open.

#include <optional>
#include <string>
#include <vector>

#include "files/traza.h"

inline constexpr const char* kArchivoGpx = "traza.gpx";

// The GPX 1.1 document (UTF-8) of one track named nombre with one segment: a trkpt per position, lat and lon with 8
// decimals, the elevation in metres above sea level and the UTC time as traza.csv holds it. Written with
// QXmlStreamWriter, so that names from outside are escaped. Never fails.
std::string gpxDeTraza(const std::vector<PuntoTraza>& puntos, const std::string& nombre);

// Writes the loaded booking's traza.gpx from its traza.csv (replaced whole and atomically) and returns its path;
// nothing when traza.csv cannot be read or traza.gpx written, which is logged (trazavuelo.gpx).
std::optional<std::string> guardarTrazaGpx();
