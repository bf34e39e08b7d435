#pragma once
// The simulator sampler: checks that X-Plane answers, and takes samples of the aircraft's state into the
// shared record, converted to the program's units. Each thread that reads (the display loop, the touchdown
// watcher, the window) keeps one connection, so one local port, for the whole run; the simulator's address is
// resolved once per run.

#include <cstdint>
#include <string>

// Reads "sim/test/test_float" once on this thread's connection: Simulador becomes true when a reply comes,
// false when none comes within the time limit. Throws std::runtime_error when the connection cannot be
// opened (Simulador is then left alone).
void XPconexion();

// One sample on this thread's connection: every dataref in one GETD and the position in one GETP, then the
// 22 steps of the sample in
// order, each storing its field under the state lock and failing alone (its field keeps its value) when
// its reply, row, element or conversion fails or a value is not finite. Returns within one time limit
// when X-Plane is silent. Throws std::runtime_error when the connection cannot be opened.
void DatosXP();

// Height above ground (ft) and vertical speed (fpm) from one GETD on this thread's connection, converted as
// DatosXP converts them.
struct AlturaVS {
    std::int64_t AGL;
    std::int64_t VS;
};
// Stores nothing. Throws std::runtime_error when the connection cannot be opened or no reply comes in
// time, and std::exception (std::out_of_range, std::invalid_argument) for an empty row or a value that is
// not finite.
AlturaVS LeerAlturaVS();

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
