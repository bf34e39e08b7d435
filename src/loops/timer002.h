#pragma once
// The touchdown watcher: on short final, reads the simulator every 20 ms (once per simulator frame when a frame takes
// longer), sees the contact in its own readings, tells a touch-and-go from the landing of the flight, measures and
// reports that landing once, and goes on reading through the roll-out for the landing card (every 200 ms once that
// landing has settled and its bounces' window is over: the roll-out's ground speed is all the card still needs).

#include <cstdint>
#include <optional>

#include "core/lectura_toma.h"
#include "loops/cambios.h"
#include "web/catalogo.h"

// The capture of the landing of the flight, from the reading it met the ground with (lecturaDeLaToma): the rate decided
// from its vertical speed (fpm) and saved in the status file. Returns the "Toma.php" report to send, with that
// reading's wind, heading and fuel (the latest sample's where the reading lacks one); nothing when this run has already
// captured (Parar3).
std::optional<Peticion> Toma(const LecturaToma& contacto);

// The page Toma of the landing an earlier run of this flight measured (RToma, from the status file), as that run left
// it: the rate, the card worked out again from the flight's toma.csv, the page. Without a toma.csv that reads, the card
// keeps its dashes. Never fails.
Cambios cambiosTomaGuardada(std::int64_t RToma);

// What the page Toma says of a contact this run did not see (no rate is captured or sent for it).
inline constexpr const char* kTomaNoMedida =
    "Toma no medida: Trazavuelo no estaba en marcha cuando el avión tocó tierra";

// The watcher loop. Reads while the display loop's latest sample is on short final, and from a contact on until the
// card is complete, deciding on every reading (flight/vigia_toma). A touch-and-go is written to eventos.csv and the
// watcher goes on to the next approach. A contact it did not see is told on the page Toma ("Toma no medida: " and why)
// and nothing is measured; it goes on too. Once the aircraft has stayed on the ground after a contact it saw, it
// captures the rate (Toma), sends "Toma.php" beside the readings and then shows the rate on the page Toma, hands the
// card to the window twice a second as it fills in, and ends with the final card, the request to save it as toma.png,
// and toma.csv. Ends at once when Parar5 is set.
void timer002(const Entregar& entregar);
