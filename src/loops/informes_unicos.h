#pragma once
// The flight's one-time reports: off-block, take-off and the automatic change of cruise level. The live display loop
// records each event with its values when it happens, and makes no request: nothing it does waits on the airline. The
// reports' loop sends them, however late, with those values.

#include <functional>

// From the record's live sample, each event once per flight: engine 1 running (the off-block report's FOB), airborne
// (the take-off report's wind, heading and FOB); and, when ascensoPasadaMitad (the phase is "Ascenso" at half the
// route or more), the present altitude as a cruise change to send, unless one waits already. Nothing before a sample of
// this run filled the record. The status file is written when an off-block or take-off event was recorded, so that a
// restart sends its report with these values.
void anotarEventosUnicos(bool ascensoPasadaMitad);

// One round of the reports' loop: "salida.php" (reservasID, FOB) and then "Despegue.php" (reservasID, wind, heading,
// FOB) with their events' values, each when recorded and not gone out yet. A report counts as gone out only when the
// airline answers it 2xx; it is then saved in the status file at once, otherwise it goes again next round. Then a
// waiting cruise change: altitud changes once the airline took it; a failure drops it (a later pass records it again if
// the aircraft still climbs). Never throws; failures are logged (trazavuelo.informesunicos).
void enviarInformesUnicos(const std::function<bool()>& abandonar);

// The reports' loop: a round a second until Parar4 or Parar5; a request under way is abandoned then.
void informesUnicos();
