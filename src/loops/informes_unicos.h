#pragma once
// The flight's one-time reports from the live display loop: off-block and take-off. Neither goes out before a
// sample of this run filled the record (muestraRecibida).

#include <functional>

// With engine 1 running and no off-block report gone out yet: send "salida.php" (reservasID, FOB).
// The report counts as gone out only when the airline answers it with 2xx; otherwise it goes again on the
// next pass. Once it went out the status file is written, so that a resumed flight does not send it again.
// Throws when the request fails.
void enviarSalidaSiToca(const std::function<bool()>& abandonar);

// Once airborne with no take-off report gone out yet: send "Despegue.php" (reservasID, wind, heading, FOB),
// under the same rule.
void enviarDespegueSiToca(const std::function<bool()>& abandonar);
