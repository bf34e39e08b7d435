#pragma once
// The flight record's folder: one folder per booking under vuelos/ in the working folder, for traza.csv, toma.csv,
// toma.png and traza.gpx.

#include <optional>
#include <string>

inline constexpr const char* kCarpetaVuelos = "vuelos";

// What names a booking's folder.
struct IdentidadVuelo {
    std::string nVuelo, origen, destino, reservasID;
};

// The folder's name for a booking first recorded on fechaUtc ("YYYY-MM-DD"):
// "<fecha>_<nVuelo>_<origen>-<destino>_<reservasID>". Each part keeps at most 32 of its bytes, each an ASCII letter,
// digit, "-" or "_" (any other byte becomes "_", an empty part is "_"), so the name can never hold a separator, a
// drive or a dot, never names a parent, and never leaves vuelos/. Never fails.
std::string nombreCarpetaVuelo(const std::string& fechaUtc, const IdentidadVuelo& vuelo);

// The loaded booking's folder, "vuelos/<name>" relative to the working folder, created when missing: the folder this
// booking already has (of whatever date, the latest) is kept, so that a restart adds to the same files; otherwise
// today's UTC date names it. Throws std::runtime_error when it cannot be created.
std::string carpetaVuelo();
// The loaded booking's folder when it already has one ("vuelos/<name>"), without making it; nothing otherwise.
std::optional<std::string> carpetaVueloExistente();
// A file in that folder ("vuelos/<name>/<nombre>"). Throws as carpetaVuelo.
std::string archivoVuelo(const std::string& nombre);
