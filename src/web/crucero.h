#pragma once
// Changes of the cruise altitude in flight, reported to the airline with "CambiarCrucero.php".

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// A typed cruise altitude, ft: a whole number of feet (surrounding white space and a sign allowed: " +34000 ") or a
// flight level, "FL" in either case with or without a space before 1 to 3 digits, in hundreds of feet ("FL340",
// "fl 340": 34000); from 0 to 99999 ft. Nothing for any other text.
std::optional<std::int64_t> leerAltitudCrucero(const std::string& texto);

enum class ResultadoCrucero {
    Cambiado,       // the airline was told and altitud changed
    TextoNoValido,  // not a cruise altitude (leerAltitudCrucero): nothing was sent
    SinRespuesta,   // the request failed: altitud kept
};

// The pilot's typed cruise altitude: sends it in feet and, once the request went out, sets altitud.
ResultadoCrucero cambiarCruceroManual(const std::string& texto);

// The automatic change to the altitude the aircraft had when the live display loop saw it still climbing past half the
// route: sends pies (ft), then sets altitud to it. An altitude outside 0-99999 ft sends nothing; it, and a failed or
// abandoned request, throw std::runtime_error naming CambiarCrucero.php and leave altitud.
void CambiarCrucero(std::int64_t pies, const std::function<bool()>& abandonar = {});
