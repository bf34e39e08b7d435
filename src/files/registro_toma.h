#pragma once
// toma.csv: every reading of the touchdown watcher, kept with the flight's record beside the card's picture.

#include <string>
#include <vector>

#include "flight/aterrizaje.h"

inline constexpr const char* kArchivoTomaCsv = "toma.csv";
inline constexpr const char* kArchivoTomaPng = "toma.png";

// The text of toma.csv: a header, then one line per reading: seconds from the first contact (segundoContacto on the
// readings' clock), height (ft), VS (fpm), IAS and GS (kt), heading, pitch and bank (deg), load (g), on the ground and
// gear handle (1 or 0), wind direction (deg) and speed (kt); a value the simulator did not give is an empty field.
// Never fails.
std::string csvToma(const std::vector<LecturaToma>& lecturas, double segundoContacto);

// The readings of a toma.csv, in file order, their times the seconds from the first contact; a line that does not read
// as one (the header, a height or a vertical speed missing or not a number) is skipped, and a value that does not read
// is missing. Throws std::runtime_error when the file cannot be read.
std::vector<LecturaToma> leerTomaCsv(const std::string& ruta);

// Writes the loaded booking's toma.csv (replaced whole). A folder or file that cannot be written is logged
// (trazavuelo.registrotoma) and otherwise ignored.
void guardarTomaCsv(const std::vector<LecturaToma>& lecturas, double segundoContacto);
