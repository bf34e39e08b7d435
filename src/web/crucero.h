#pragma once
// Changes of the cruise altitude in flight, reported to the airline with "CambiarCrucero.php".

#include <functional>
#include <string>

// The pilot's typed cruise altitude (ft). Text that is not a whole number from 0 to 99999 sends nothing and returns
// false; otherwise sends the number and, once the request went out, sets altitud and returns true. A failed request
// returns false and leaves altitud.
bool cambiarCruceroManual(const std::string& texto);

// The live display loop's change to the present altitude: sends MSL (ft), then sets altitud to it. An MSL outside
// 0-99999 ft sends nothing; it, and a failed or abandoned request, throw std::runtime_error naming
// CambiarCrucero.php and leave altitud.
void CambiarCrucero(const std::function<bool()>& abandonar = {});
