#pragma once
// The simulator sampler: checks that X-Plane answers, and takes samples of the aircraft's state into the
// shared record, converted to the program's units. Each thread that reads (the display loop, the touchdown
// watcher, the window) keeps one connection, so one local port, for the whole run; the simulator's address is
// resolved once per run.

#include <cstdint>
#include <optional>
#include <string>

#include "flight/aterrizaje.h"

// Reads "sim/test/test_float" once on this thread's connection: Simulador becomes true when a reply comes,
// false when none comes within the time limit. Throws std::runtime_error when the connection cannot be
// opened (Simulador is then left alone).
void XPconexion();

// One sample on this thread's connection: every dataref in one GETD and the position in one GETP, then the
// 22 steps of the sample in
// order, each storing its field under the state lock and failing alone (its field keeps its value) when
// its reply, row, element or conversion fails or a value is not finite. The wind speed is stored in knots whatever
// X-Plane serves it in (versionInterna). Returns within one time limit when X-Plane is silent: true when both reads
// were answered (the stored values are of this moment), false otherwise. Throws std::runtime_error when the
// connection cannot be opened.
bool DatosXP();

// One reading of the touchdown watcher on this thread's connection: every dataref of the landing card in one GETD,
// in pilot's units (feet, fpm, knots, degrees, g; the wind speed in knots whatever X-Plane serves it in), storing
// nothing; its time is left for the caller. Throws std::runtime_error when the connection cannot be opened or no
// reply comes in time, and std::exception (std::out_of_range, std::invalid_argument) when the height or the
// vertical speed is missing or not finite; any other value that is missing or not finite is left out.
LecturaToma LeerToma();

// The sampler's conversions of one float32 value. Each widens the value to double before any product and
// rounds ties to even; each throws (std::invalid_argument, std::out_of_range) for a value that is not
// finite or does not fit.
std::int64_t enteroXP(float valor);                     // plain rounding (deg, kt, ft, fpm, kg)
std::int64_t nudosDesdeMetrosPorSegundo(float mps);     // ground speed, m/s -> kt
std::int64_t piesDesdeMetros(float metros);             // height above ground, m -> ft
std::string textoMach(float mach);                      // 0.785 -> ".785", 0.8 -> ".8", 1.25 -> ".25"
std::int64_t kilosHoraDesdeKilosSegundo(float kgPorS);  // engine fuel flow, kg/s -> kg/h; above 10000 -> 0
std::string textoQNH(float inHg);                       // 29.921 -> "29.92", 30.0 -> "30.0"
std::string textoQNHhpa(float inHg);                    // 29.921 -> "1013"
// sim/weather/wind_speed_kt in knots: X-Plane 12 and later (internal version 120000 or more) serve it in m/s
// despite its name; earlier versions, and a simulator whose version is unknown, in knots.
double nudosVientoXP(float valor, std::optional<std::int32_t> versionInterna);
